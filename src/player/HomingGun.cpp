/*
 * Fire launches one missile per elapsed cooldown at a randomly drawn visible enemy, or without a
 * target when none is visible. At level 0 the cooldown still reloads but nothing is launched.
 */
#include "player/HomingGun.h"

#include "base/Random.h"
#include "player/HomingBullet.h"
#include "player/Player.h"
#include "sound/EffectPlayer.h"
#include "world/SceneManager.h"

HomingGun::HomingGun(Player& owner_, int level_) : Gun(owner_, level_, 1500, "res/img/bullets/homing.tga") {}

int HomingGun::TargetIndex(int r, int count)
{
    // Dividing by kRandomMax + 1 keeps the index below count: r = 16384 with count 3 gives 1. The
    // 64-bit product cannot overflow.
    return int((long long)r * count / (kRandomMax + 1));
}

void HomingGun::Fire()
{
    if (cooldown > 0) return;
    // Higher levels reload faster, from the very next shot on.
    cooldown = reloadTime - 75 * level;

    SceneManager& world = SceneManager::Instance();
    world.GetVisibleEnemies(candidates);
    if (level >= 1 && level <= kMaxLevel) {
        Enemy* target = nullptr;
        if (!candidates.empty()) target = candidates[TargetIndex(Random(), int(candidates.size()))];
        const float a = float(SignedUnit(Random()));
        const float b = float(SignedUnit(Random()));
        // The second draw is the sideways component.
        world.AddPlayerShot(new HomingBullet(owner.position, Point(b, a, 0.0f), shotTexture, target, level));
        EffectPlayer::Instance().Play(Sfx::Homing, owner.position);
    }
    // Enemies may be deleted before the next shot, so no pointers are kept.
    candidates.clear();
}
