/*
 * Fires plasma in a pattern chosen by level and tilted by a sweep counter that moves one step per
 * shot. Fire gates on the cooldown, EmitPattern turns level and sweep into velocities, and Shoot
 * hands each bullet to the scene.
 */
#include "player/PlasmaGun.h"

#include "player/PlasmaBullet.h"
#include "player/Player.h"
#include "render/Texture.h"
#include "sound/EffectPlayer.h"
#include "world/SceneManager.h"

namespace {

// Firing interval set by each level 1..15.
const int kIntervals[15] = {350, 300, 250, 200, 150, 100, 200, 150, 100, 50, 100, 100, 140, 100, 50};

}  // namespace

PlasmaGun::PlasmaGun(Player& owner_, int level_) : Gun(owner_, level_, 300, "res/img/bullets/plasma.tga")
{
    shotTexture2 = LoadTexture("res/img/bullets/plasma2.tga");
}

void PlasmaGun::Shoot(bool heavy, double vx, double vy)
{
    SceneManager::Instance().AddPlayerShot(new PlasmaBullet(owner.position, Point(float(vx), float(vy), 0.0f),
                                                            heavy ? shotTexture2 : shotTexture, heavy ? 2 : 1));
}

void PlasmaGun::Fire()
{
    if (cooldown > 0) return;
    // The interval loaded here is the one the previous shot's level left behind.
    cooldown = reloadTime;

    // At level 0 nothing is fired and reloadTime stays as it was, yet the sweep below still
    // advances.
    if (level >= 1 && level <= kMaxLevel) {
        EmitPattern();
        EffectPlayer::Instance().Play(Sfx::Plasma, owner.position);
        reloadTime = kIntervals[level - 1];
    }

    // The direction flips once sweep reaches 7 or -7, so it swings between those two values.
    sweep += sweepBack ? -1 : 1;
    if (sweep > 6 || sweep < -6) sweepBack = !sweepBack;
}

void PlasmaGun::EmitPattern()
{
    // At p = 7, a is 1.075 and b is -0.675: the right shot tilts forward while the left tilts
    // back.
    const int p = sweep;
    const double a = 0.2 + 0.125 * p;
    const double b = 0.2 - 0.125 * p;
    const double c = 0.125 * p;

    // Levels 13 and up split the forward shot into a diverging light and heavy pair.
    if (level >= 13) {
        Shoot(false, 0.3 + c, 1);
        Shoot(true, -0.3 - c, 1);
    } else if (level >= 11) {
        Shoot(false, c, 1);
    }

    // From level 7 each side fires at both angles, which makes the sideways fire mirror-symmetric.
    if (level >= 7) {
        Shoot(true, 1, a);
        Shoot(true, -1, b);
        Shoot(false, 1, b);
        Shoot(false, -1, a);
    } else {
        Shoot(false, 1, a);
        Shoot(false, -1, b);
    }

    if (level == 12) Shoot(false, c, -1);
    if (level == 13) Shoot(false, 0.2 + c, -1);
    if (level >= 14) Shoot(true, c, -1);
}
