#pragma once
// The game's timers in whole milliseconds: a frame's elapsed time (a float) is taken off or added on
// and the result truncated toward zero into an int. A frame of any length, however absurd (hours,
// infinity), leaves such a timer inside the int range: beyond it the timer stops at the end it ran
// to. A frame of no length (0 or -0) leaves a timer as it was, except that a countdown beyond 2^24 ms
// (about 4.7 hours) comes back as the nearest value a float holds. A frame whose length is not a
// number runs a timer out: a countdown to INT_MIN, a timer counting up to INT_MAX.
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
