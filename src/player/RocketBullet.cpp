/*
 * Looks up a rocket's kind in one table to set the base bullet's damage and size, then the smoke
 * trail that starts at its launch position.
 */
#include "player/RocketBullet.h"

#include "enemies/ParticleEmitter.h"

namespace {

struct RocketKind {
    int damage;
    float halfSize;
    float smokeJitter;
    int smokeCount;
};

// Light, medium, heavy; an unknown kind flies as a light rocket.
const RocketKind kKinds[3] = {
    {8, 0.5f, 0.2f, 35},
    {20, 0.7f, 0.3f, 60},
    {35, 1.0f, 0.4f, 100},
};

const RocketKind& KindOf(int kind)
{
    // Kinds count from 1, entries from 0: kind 3 reads entry 2, while 0 or 4 reads entry 0.
    return kKinds[(kind >= 1 && kind <= 3) ? kind - 1 : 0];
}

}  // namespace

RocketBullet::RocketBullet(Point position_, Point velocity_, unsigned int texture_, int kind, bool drag_)
    : Bullet(position_, velocity_, texture_, 2500, KindOf(kind).damage, drag_, KindOf(kind).halfSize)
{
    // The base is built before this body runs, so its arguments needed their own lookups.
    const RocketKind& k = KindOf(kind);
    trail.reset(new ParticleEmitter("res/img/smoke.tga", position_, Point(0.0f, 0.0f, 0.0f), k.smokeJitter,
                                    0.1f, 0.0f, 0.25f, Point(0.7f, 0.65f, 0.65f), Point(0.15f, 0.1f, 0.05f),
                                    0.9f, 1000.0f, k.smokeCount, true));
}
