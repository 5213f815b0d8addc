/*
 * Hands bursts and rings of plasma bullets to the scene manager, with one sound per volley.
 */
#include "world/Volley.h"

#include "player/PlasmaBullet.h"
#include "sound/EffectPlayer.h"
#include "world/SceneManager.h"

namespace volley {

int ShotsForSize(float shooterSize)
{
    // Counting up turns 2.5 into 3, gives 0 for a negative or NaN size and ends at kMaxShots for
    // an infinite one.
    int shots = 0;
    while (shots < kMaxShots && float(shots) < shooterSize) ++shots;
    return shots;
}

void FireBurst(Point from, const Point& direction, int shots, double shooterSize, unsigned int texture, int kind)
{
    SceneManager& world = SceneManager::Instance();
    if (shots > 0) EffectPlayer::Instance().Play(Sfx::EnemyBurst, from);
    for (int i = 0; i < shots && i < kMaxShots; ++i) {
        // Steps accumulate: each shot starts one step from the previous, the first one step from
        // the shooter.
        from = BurstStep(from, shooterSize);
        world.AddEnemyShot(new PlasmaBullet(from, direction, texture, kind));
    }
}

void FireRing(const Point& from, int shots, unsigned int texture, int kind)
{
    SceneManager& world = SceneManager::Instance();
    if (shots > 0) EffectPlayer::Instance().Play(Sfx::EnemyRing, from);
    // Four shots fly along +y, +x, -y, -x.
    for (int i = 0; i < shots && i < kMaxShots; ++i)
        world.AddEnemyShot(new PlasmaBullet(from, RingDirection(i, shots), texture, kind));
}

}  // namespace volley
