/*
 * Picks a firing pattern from the gun type's name and fires it on a timer. The constructor settles
 * the pattern once; each Shoot call adds the frame time to that pattern's timer and sends out
 * shots when its limit is passed. The timers belong to the type, so three craft sharing one gun in
 * a 16 ms frame advance it by 48 ms.
 */
#include "world/GunType.h"

#include <cstring>

#include "player/PlasmaBullet.h"
#include "render/Texture.h"
#include "world/SceneManager.h"
#include "world/Volley.h"

GunType::GunType(const char* name_, const char* imagePath, int param1_, float param2_, float param3_,
                 int ringCount_)
    : param1(param1_), param2(param2_), param3(param3_), ringCount(ringCount_)
{
    // Stops one byte short, so the array's last zero still ends a name of 127 characters or more.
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

    // Any ringCount other than -1 keeps a single or burst gun silent.
    if (gunKind == KIND_SINGLE && ringCount == -1) {
        singleTimer += elapsedMs;
        if (singleTimer > 300) {
            // Time beyond the limit is dropped: 290 + 50 = 340 ms fires once and starts again from
            // 0, not 40.
            singleTimer = 0.0f;
            world.AddEnemyShot(new PlasmaBullet(position, direction, ShotTexture(plasmaTexture), 1));
        }
    }

    if (gunKind == KIND_BURST && ringCount == -1) {
        spreadTimer += elapsedMs;
        if (spreadTimer > 300) {
            spreadTimer = 0.0f;
            volley::FireBurst(position, direction, volley::ShotsForSize(shooterSize), shooterSize,
                              ShotTexture(plasma2Texture), 2);
        }
    }

    if (gunKind == KIND_RING) {
        ringTimer += elapsedMs;
        if (ringTimer > 750) {
            ringTimer = 0.0f;
            volley::FireRing(position, ringCount, ShotTexture(plasma2Texture), 2);
        }
    }
}
