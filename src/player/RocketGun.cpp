#include "player/RocketGun.h"

#include "player/Player.h"
#include "player/RocketBullet.h"
#include "sound/EffectPlayer.h"
#include "world/SceneManager.h"

namespace {

// One entry of a volley; a paired entry launches (vx, vy) and then (-vx, vy).
struct Rocket {
    int kind;
    float vx;
    float vy;
    bool paired;
};

struct Volley {
    int size;
    Rocket rockets[5];
};

// Levels 1..15. Rockets nearer the middle are a little faster, giving bigger volleys an arrow shape.
const Volley kVolleys[15] = {
    {1, {{1, 0.0f, 1.0f, false}}},
    {1, {{1, 0.1f, 1.0f, true}}},
    {2, {{1, 0.0f, 1.02f, false}, {1, 0.15f, 1.0f, true}}},
    {2, {{1, 0.1f, 1.02f, true}, {1, 0.2f, 1.0f, true}}},
    {1, {{2, 0.0f, 1.0f, false}}},
    {2, {{2, 0.0f, 1.02f, false}, {1, 0.15f, 1.0f, true}}},
    {1, {{2, 0.1f, 1.0f, true}}},
    {2, {{2, 0.1f, 1.02f, true}, {1, 0.2f, 1.0f, true}}},
    {3, {{2, 0.1f, 1.04f, true}, {1, 0.2f, 1.02f, true}, {1, 0.3f, 1.0f, true}}},
    {1, {{3, 0.0f, 1.0f, false}}},
    {3, {{3, 0.0f, 1.04f, false}, {1, 0.2f, 1.02f, true}, {1, 0.3f, 1.0f, true}}},
    {2, {{3, 0.0f, 1.02f, false}, {2, 0.225f, 1.0f, true}}},
    {3, {{3, 0.0f, 1.04f, false}, {2, 0.225f, 1.02f, true}, {2, 0.325f, 1.0f, true}}},
    {3, {{3, 0.0f, 1.04f, false}, {3, 0.275f, 1.02f, true}, {1, 0.4f, 1.0f, true}}},
    {5,
     {{3, 0.0f, 1.08f, false},
      {3, 0.1f, 1.06f, true},
      {2, 0.25f, 1.04f, true},
      {1, 0.5f, 1.02f, true},
      {1, 0.6f, 1.0f, true}}},
};

void Launch(const Point& from, unsigned int texture, int kind, float vx, float vy)
{
    // Only angled rockets get drag: it straightens them into parallel tracks.
    SceneManager::Instance().AddPlayerShot(
        new RocketBullet(from, Point(vx, vy, 0.0f), texture, kind, vx != 0.0f));
}

}  // namespace

RocketGun::RocketGun(Player& owner_, int level_) : Gun(owner_, level_, 750, "res/img/bullets/rocket.tga") {}

void RocketGun::Fire()
{
    if (cooldown > 0) return;
    cooldown = reloadTime;
    if (level < 1 || level > kMaxLevel) return;

    EffectPlayer::Instance().Play(Sfx::Rocket, owner.position);
    const Volley& volley = kVolleys[level - 1];
    for (int i = 0; i < volley.size; ++i) {
        const Rocket& r = volley.rockets[i];
        Launch(owner.position, shotTexture, r.kind, r.vx, r.vy);
        if (r.paired) Launch(owner.position, shotTexture, r.kind, -r.vx, r.vy);
    }
}
