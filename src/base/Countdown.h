#pragma once
// The game's timers in whole milliseconds: a frame's elapsed time (a float) is taken off or added on
// and the result truncated toward zero into an int. A frame of any length, however absurd (hours,
// infinity, not a number), must leave such a timer inside the int range: beyond it the timer stops
// at the end it ran to, and a frame of no length at all counts as one that ran the timer out.
#include <climits>

namespace countdown {

// value truncated toward zero, held inside int; not a number gives nanGives.
inline int Truncate(double value, int nanGives = INT_MIN)
{
    if (value != value) return nanGives;
    if (value <= double(INT_MIN)) return INT_MIN;
    if (value >= double(INT_MAX)) return INT_MAX;
    return int(value);
}

// Milliseconds left after a frame. The difference is taken in float, as it always was, so that
// ordinary frames give the very same values.
inline int Down(int left, float elapsedMs)
{
    return Truncate(float(left) - elapsedMs, INT_MIN);
}

// Milliseconds run after a frame, for a timer that counts up to a delay (summed in double).
inline int Up(int timer, float elapsedMs)
{
    return Truncate(double(timer) + double(elapsedMs), INT_MAX);
}

}  // namespace countdown
