#pragma once
// How the world's moving things follow a frame's elapsed milliseconds. The ship, shots and fragments
// cover their velocity once every 35 ms; a damped velocity loses 8 % of itself every 15 ms. Everything
// is float arithmetic in this one order, so every caller gets the very same bits for the same frame.
#include "base/Point.h"

namespace motion {

// A frame's elapsed time in steps of 35 ms.
inline float Steps(float elapsedMs) { return elapsedMs / 35; }

// Where a position moves in a frame at this velocity.
inline Point Moved(const Point& position, const Point& velocity, float elapsedMs)
{
    return position + velocity * Steps(elapsedMs);
}

// One damped velocity component after a frame.
inline float Damped(float v, float elapsedMs) { return v - v * 0.08f * (elapsedMs / 15); }

// A whole damped velocity after a frame, each component on its own.
inline Point Damped(const Point& v, float elapsedMs)
{
    return Point(Damped(v.x, elapsedMs), Damped(v.y, elapsedMs), Damped(v.z, elapsedMs));
}

}  // namespace motion
