#include "world/GunType.h"

#include <cmath>
#include <cstring>

#include "app/Random.h"
#include "player/PlasmaBullet.h"
#include "render/Texture.h"
#include "world/SceneManager.h"

static const double kTwoPi = 6.283185307179586;
// Sizes and ring counts come from the type file; absurd ones must not flood the world with shots.
static const int kMaxShotsPerVolley = 1000;

GunType::GunType(const char* name_, const char* imagePath, int param1_, float param2_, float param3_,
                 int ringCount_)
    : param1(param1_), param2(param2_), param3(param3_), ringCount(ringCount_)
{
    std::strncpy(name, name_ ? name_ : "", sizeof(name) - 1);
    texture = LoadTexture(imagePath);
    ringTimer = 0.0f;
    singleTimer = 0.0f;
    spreadTimer = 0.0f;
    plasmaTexture = LoadTexture("res/img/bullets/plasma.tga");
    plasma2Texture = LoadTexture("res/img/bullets/plasma2.tga");
    if (std::strcmp(name, "Plasma") == 0) gunKind = KIND_SINGLE;
    else if (std::strcmp(name, "Plasma2") == 0) gunKind = KIND_BURST;
    else if (std::strcmp(name, "Nova") == 0) gunKind = KIND_RING;
    else gunKind = KIND_NONE;
}

unsigned int GunType::ShotTexture(unsigned int plasmaFallback) const
{
    return texture ? texture : plasmaFallback;
}

void GunType::Shoot(Point position, Point direction, float shooterSize, float elapsedMs)
{
    SceneManager& world = SceneManager::Instance();

    if (gunKind == KIND_SINGLE && ringCount == -1) {
        singleTimer += elapsedMs;
        if (singleTimer > 300) {
            singleTimer = 0.0f;
            world.AddEnemyShot(new PlasmaBullet(position, direction, ShotTexture(plasmaTexture), 1));
        }
    }

    if (gunKind == KIND_BURST && ringCount == -1) {
        spreadTimer += elapsedMs;
        if (spreadTimer > 300) {
            spreadTimer = 0.0f;
            // The shots start along a short random walk around the shooter, all flying one way.
            for (int i = 0; float(i) < shooterSize && i < kMaxShotsPerVolley; ++i) {
                position.x += SignedUnit(Random()) * shooterSize / 2.5;
                position.y += SignedUnit(Random()) * shooterSize / 2.5;
                world.AddEnemyShot(new PlasmaBullet(position, direction, ShotTexture(plasma2Texture), 2));
            }
        }
    }

    if (gunKind == KIND_RING) {
        ringTimer += elapsedMs;
        if (ringTimer > 750) {
            ringTimer = 0.0f;
            for (int i = 0; i < ringCount && i < kMaxShotsPerVolley; ++i) {
                const double a = (kTwoPi / ringCount) * i;
                world.AddEnemyShot(
                    new PlasmaBullet(position, Point(float(std::sin(a)), float(std::cos(a)), 0.0f), ShotTexture(plasma2Texture), 2));
            }
        }
    }
}
