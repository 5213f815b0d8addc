#include "world/GunType.h"

#include <cstring>

#include "player/PlasmaBullet.h"
#include "render/Texture.h"
#include "sound/EffectPlayer.h"
#include "world/SceneManager.h"
#include "world/Volley.h"

namespace {

// The pattern a gun kind fires once its timer has run past its interval.
void FireSingle(GunType& gun, Point position, Point direction, float)
{
    const unsigned int texture = gun.ShotTexture(gun.plasmaTexture);
    SceneManager::Instance().AddEnemyShot(new PlasmaBullet(position, direction, texture, 1));
    EffectPlayer::Instance().Play(Sfx::EnemyShot, position);
}

void FireBurst(GunType& gun, Point position, Point direction, float shooterSize)
{
    volley::FireBurst(position, direction, volley::ShotsForSize(shooterSize), shooterSize,
                      gun.ShotTexture(gun.plasma2Texture), 2);
}

void FireRing(GunType& gun, Point position, Point, float)
{
    volley::FireRing(position, gun.ringCount, gun.ShotTexture(gun.plasma2Texture), 2);
}

// The gun kinds, tested in this order: the record name that makes one, the timer it runs, the
// milliseconds it must run past (strictly) to fire, whether it fires only for a record without a
// ring count (-1), and what it fires. A name found in no row makes a gun that never fires.
struct GunKind {
    const char* name;
    int kind;
    float GunType::*timer;
    float interval;
    bool withoutRingOnly;
    void (*fire)(GunType& gun, Point position, Point direction, float shooterSize);
};

const GunKind kGunKinds[] = {
    {"Plasma", GunType::KIND_SINGLE, &GunType::singleTimer, 300, true, FireSingle},
    {"Plasma2", GunType::KIND_BURST, &GunType::spreadTimer, 300, true, FireBurst},
    {"Nova", GunType::KIND_RING, &GunType::ringTimer, 750, false, FireRing},
};

}  // namespace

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
    gunKind = KIND_NONE;
    for (const GunKind& kind : kGunKinds) {
        if (std::strcmp(name, kind.name) == 0) {
            gunKind = kind.kind;
            break;
        }
    }
}

unsigned int GunType::ShotTexture(unsigned int plasmaFallback) const
{
    return texture ? texture : plasmaFallback;
}

void GunType::Shoot(Point position, Point direction, float shooterSize, float elapsedMs)
{
    for (const GunKind& kind : kGunKinds) {
        if (gunKind != kind.kind || (kind.withoutRingOnly && ringCount != -1)) continue;
        float& timer = this->*kind.timer;
        timer += elapsedMs;
        if (timer > kind.interval) {
            timer = 0.0f;
            kind.fire(*this, position, direction, shooterSize);
        }
    }
}
