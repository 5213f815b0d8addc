#pragma once
// What the menu and the shop share: an animation phase, a highlighted item that wraps around, and a
// repeat timer that lets a held key act only every kKeyRepeatDelay milliseconds.
#include <climits>

#include "stages/GameStage.h"

namespace selection {

// The phase runs from 0 to 1 once every 1500 ms.
inline float AdvancePhase(float phase, float elapsedMs)
{
    phase += elapsedMs / 1500.0f;
    if (phase > 1.0f) phase -= 1.0f;
    return phase;
}

// Truncated sum of timer and elapsed, held inside an int however long a frame took.
inline int AdvanceRepeatTimer(int timer, float elapsedMs)
{
    const double sum = double(timer) + double(elapsedMs);
    if (sum >= double(INT_MAX)) return INT_MAX;
    if (sum <= double(INT_MIN)) return INT_MIN;
    return int(sum);
}

inline void Previous(int& selected, int maxIndex, int& repeatTimer)
{
    if (repeatTimer <= kKeyRepeatDelay) return;
    if (--selected < 0) selected = maxIndex;
    repeatTimer = 0;
}

inline void Next(int& selected, int maxIndex, int& repeatTimer)
{
    if (repeatTimer <= kKeyRepeatDelay) return;
    if (++selected > maxIndex) selected = 0;
    repeatTimer = 0;
}

}  // namespace selection
