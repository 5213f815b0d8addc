#pragma once
// The two volley shapes of the enemy guns and the boss. A burst starts its shots along a short random
// walk around the shooter, all flying one way; a ring sends its shots out evenly all around.
#include "base/Point.h"
#include "base/Random.h"

#include <cmath>

namespace volley {

const double kTwoPi = 6.283185307179586;

// Shot counts come from type files and the boss's phases; absurd ones must not flood the world.
const int kMaxShots = 1000;

// The next start of a burst: x moves first, then y, each by a signed unit of shooterSize / 2.5.
inline Point BurstStep(Point p, double shooterSize)
{
    p.x += SignedUnit(Random()) * shooterSize / 2.5;
    p.y += SignedUnit(Random()) * shooterSize / 2.5;
    return p;
}

// Direction of shot i of a ring of count: shot 0 flies up the level, the rest follow clockwise.
inline Point RingDirection(int i, int count)
{
    const double a = (kTwoPi / count) * i;
    return Point(float(std::sin(a)), float(std::cos(a)), 0.0f);
}

// One shot per unit of a craft's size, a part unit counting whole (none for a size that isn't one).
int ShotsForSize(float shooterSize);

// Hands the shots of a burst from `from` to the world, each a plasma bullet of this texture and kind.
void FireBurst(Point from, const Point& direction, int shots, double shooterSize, unsigned int texture, int kind);

// Hands the shots of a ring around `from` to the world.
void FireRing(const Point& from, int shots, unsigned int texture, int kind);

}  // namespace volley
