#pragma once
// What the menu and the shop share: an animation phase, a highlighted item that wraps around, and a
// repeat timer that lets a held key act only every kKeyRepeatDelay milliseconds.
#include <cmath>

#include "base/Countdown.h"
#include "sound/EffectPlayer.h"
#include "stages/GameStage.h"

namespace selection {

// The phase runs from 0 to 1 once every 1500 ms.
inline float AdvancePhase(float phase, float elapsedMs)
{
    phase += elapsedMs / 1500.0f;
    if (phase > 1.0f) phase -= 1.0f;
    // One subtraction a frame, however long; but a frame of no length a number can tell (or of
    // more than a float holds) starts the cycle over instead of leaving the phase there for good.
    if (!std::isfinite(phase)) phase = 0.0f;
    return phase;
}

// Truncated sum of timer and elapsed, held inside an int however long a frame took.
inline int AdvanceRepeatTimer(int timer, float elapsedMs)
{
    return countdown::Up(timer, elapsedMs);
}

inline void Previous(int& selected, int maxIndex, int& repeatTimer)
{
    if (repeatTimer <= kKeyRepeatDelay) return;
    if (--selected < 0) selected = maxIndex;
    repeatTimer = 0;
    EffectPlayer::Instance().Play(Sfx::MenuMove);
}

inline void Next(int& selected, int maxIndex, int& repeatTimer)
{
    if (repeatTimer <= kKeyRepeatDelay) return;
    if (++selected > maxIndex) selected = 0;
    repeatTimer = 0;
    EffectPlayer::Instance().Play(Sfx::MenuMove);
}

}  // namespace selection
