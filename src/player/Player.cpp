#include "player/Player.h"

#include <GL/glew.h>

#include "base/Countdown.h"
#include "base/Motion.h"
#include "base/Settings.h"
#include "enemies/Explosion.h"
#include "enemies/ParticleEmitter.h"
#include "player/HomingGun.h"
#include "player/PlasmaGun.h"
#include "player/RocketGun.h"
#include "render/Square.h"
#include "render/Texture.h"
#include "sound/EffectPlayer.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

// Soft play area: outside it the ship is pushed back at the steering rate.
const float kEdgeX = 32.0f;
const float kBehindCamera = -21.0f;
const float kAheadOfCamera = 27.0f;

}  // namespace

Player::Player()
{
    wantLeft = wantRight = wantUp = wantDown = wantFire = false;
    velocity = Point(0.0f, 0.0f, 0.0f);
    position = Point(0.0f, 0.0f, 0.0f);

    // Harder settings make the ship weaker and larger, so it is hit more easily.
    switch (Settings::Instance().iDifficulty) {
    case 0:
        maxHull = 100.0f;
        maxShield = 150.0f;
        radius = 1.9f;
        break;
    case 2:
        maxHull = 20.0f;
        maxShield = 20.0f;
        radius = 3.1f;
        break;
    default:
        maxHull = 50.0f;
        maxShield = 50.0f;
        radius = 2.3f;
        break;
    }
    hull = maxHull;
    shield = maxShield;

    texture = LoadTexture("res/img/ship.tga");
    // The flame lives in the ship's own frame, so its origin never moves.
    exhaust.reset(new ParticleEmitter("res/img/fire.tga", Point(0.035f, -0.9f, 0.1f), Point(0.0f, -2.0f, 0.0f),
                                      0.5f, 1.5f, 0.5f, 0.15f, Point(1.0f, 1.0f, 1.0f), Point(0.0f, 0.0f, 0.0f),
                                      0.6f, 500.0f, 6, false));

    rocketGun.reset(new RocketGun(*this, 0));
    plasmaGun.reset(new PlasmaGun(*this, 0));
    homingGun.reset(new HomingGun(*this, 0));
    dead = false;
}

Player::~Player() {}

void Player::Update(float elapsedMs, bool nearLevelEnd)
{
    SceneManager& world = SceneManager::Instance();

    // Regeneration goes on even after the ship is lost.
    shield += elapsedMs / 400.0;
    if (shield > maxShield) shield = maxShield;

    // A request and the push-back can both apply and then cancel.
    if (wantLeft || position.x > kEdgeX) velocity.x -= elapsedMs / 250.0;
    if (wantRight || position.x < -kEdgeX) velocity.x += elapsedMs / 250.0;

    const float scroll = Camera::Instance().scroll;
    if (wantUp || position.y - scroll < kBehindCamera) velocity.y += elapsedMs / 250.0;
    if (wantDown || position.y - scroll > kAheadOfCamera) velocity.y -= elapsedMs / 250.0;

    if ((wantFire || Settings::Instance().bAutofire) && !dead) {
        rocketGun->Fire();
        plasmaGun->Fire();
        homingGun->Fire();
    }

    if (velocity.x < -1.0f) velocity.x = -1.0f;
    if (velocity.x > 1.0f) velocity.x = 1.0f;
    if (velocity.y < -1.0f) velocity.y = -1.0f;
    if (velocity.y > 1.0f) velocity.y = 1.0f;

    position = motion::Moved(position, velocity, elapsedMs);
    velocity = motion::Damped(velocity, elapsedMs);

    // Near the end of the level the ship slows to let the boss fight stay on screen.
    if (nearLevelEnd)
        position.y += world.scrollSpeed * elapsedMs / 3.5;
    else
        position.y += world.scrollSpeed * elapsedMs;

    wantLeft = wantRight = wantUp = wantDown = wantFire = false;

    exhaust->Update(elapsedMs);

    rocketGun->Update(elapsedMs);
    plasmaGun->Update(elapsedMs);
    homingGun->Update(elapsedMs);

    // Where the ground reaches the flight plane, or there is no ground at all, the ship scrapes.
    const float h = world.GetTerrainHeight(int(position.x), int(position.y));
    if (h >= 0) {
        Damage(countdown::Truncate(elapsedMs, 0));
        world.AddExplosion(new Explosion(Point(position.x, position.y, 0.0f), 2.0f));
    }

    if (dead) world.AddExplosion(new Explosion(Point(position.x, position.y, 0.0f), 2.0f));
}

void Player::Draw()
{
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    // Bank up to 60 degrees while moving across.
    glRotatef(velocity.x * 60.0f, 0.0f, 1.0f, 0.0f);

    glBindTexture(GL_TEXTURE_2D, texture);
    DrawSquare(radius);

    exhaust->Draw();

    // A warm light just ahead of the ship, in its banked frame, lights everything drawn after it.
    const GLfloat warm[4] = {1.0f, 0.9f, 0.7f, 1.0f};
    const GLfloat ahead[4] = {0.0f, 20.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, warm);
    glLightfv(GL_LIGHT0, GL_AMBIENT, warm);
    glLightfv(GL_LIGHT0, GL_POSITION, ahead);
    glLightfv(GL_LIGHT1, GL_POSITION, ahead);

    glPopMatrix();
}

void Player::Damage(int amount)
{
    shield -= amount;
    if (shield < 0) {
        hull += shield;
        shield = 0;
    }
    if (hull <= 0 && !dead) EffectPlayer::Instance().Play(Sfx::ShipDestroyed, position);
    if (hull <= 0) dead = true;
}

Gun* Player::GunAt(int gun) const
{
    switch (gun) {
    case GUN_ROCKET: return rocketGun.get();
    case GUN_PLASMA: return plasmaGun.get();
    case GUN_HOMING: return homingGun.get();
    default: return nullptr;
    }
}

int Player::GetGunLevel(int gun) const
{
    const Gun* g = GunAt(gun);
    return g ? g->level : 0;
}

void Player::SetGunLevel(int gun, int level)
{
    Gun* g = GunAt(gun);
    if (!g) return;
    if (level < 0) level = 0;
    if (level > Gun::kMaxLevel) level = Gun::kMaxLevel;
    g->level = level;
}
