#include "player/HomingBullet.h"

#include "base/Countdown.h"
#include "base/Motion.h"
#include "enemies/Enemy.h"
#include "enemies/ParticleEmitter.h"
#include "world/SceneManager.h"

namespace {

// A missile can meet a zero vector (no target while sitting on the world origin, a target exactly under
// it, a zero launch direction); straight ahead keeps it flying instead of filling it with NaN.
Point UnitOr(Point v, Point fallback)
{
    if (!(v.Length() > 0.0f)) return fallback;
    v.Normalize();
    return v;
}

const Point kAhead(0.0f, 1.0f, 0.0f);

}  // namespace

HomingBullet::HomingBullet(Point position_, Point direction, unsigned int texture_, Enemy* target_, int level)
    : Bullet(position_, UnitOr(direction, kAhead), texture_, 4000, level + 5, false, 0.7f), target(target_)
{
    trail.reset(new ParticleEmitter("res/img/homingsmoke.tga", position_, Point(0.0f, 0.0f, 0.0f), 0.05f, 0.1f,
                                    0.0f, 0.1f, Point(1.0f, 0.65f, 0.65f), Point(0.0f, 0.1f, 0.1f), 1.0f,
                                    1500.0f, 30, true));
}

bool HomingBullet::Update(float elapsedMs)
{
    Point d;
    if (target) {
        d = Point(float(int(target->X())) - position.x, float(int(target->Y())) - position.y, 0.0f);
        // The world deletes a destroyed enemy only in a later frame, so this frame may still aim at it.
        if (target->destroyed) target = nullptr;
    } else {
        d = Point(position.x, position.y, 0.0f);
    }
    d = UnitOr(d, kAhead);
    const Point heading = UnitOr(d + velocity, d);

    position = motion::Moved(position, heading, elapsedMs);
    position.y += SceneManager::Instance().scrollSpeed * elapsedMs;

    // The launch velocity fades every frame, so the missile turns ever more squarely onto its target.
    velocity.x = motion::Damped(velocity.x, elapsedMs);
    velocity.y = motion::Damped(velocity.y, elapsedMs);

    UpdateTrail(elapsedMs);
    lifetime = countdown::Down(lifetime, elapsedMs);
    return lifetime > 0;
}
