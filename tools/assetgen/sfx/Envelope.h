#pragma once
// Shapes over time, t in seconds from the start of a sound: loudness envelopes and pitch sweeps.
#include "sfx/Signal.h"

#include <cmath>

namespace sfx {

// 1 falling by e every 1/rate seconds.
inline double Decay(double t, double rate) { return std::exp(-t * rate); }

// 0 rising to 1 over seconds along a half cosine, 1 after.
inline double Attack(double t, double seconds)
{
    return t >= seconds ? 1.0 : 0.5 - 0.5 * std::cos(kPi * t / seconds);
}

// A struck sound: a soft attack, then a decay.
inline double Strike(double t, double attack, double rate) { return Attack(t, attack) * Decay(t, rate); }

// A pitch that falls (or rises) from `from` towards `to`, closing by e every 1/rate seconds.
inline double Glide(double t, double from, double to, double rate) { return to + (from - to) * std::exp(-t * rate); }

// A pitch moving evenly in octaves from `from` to `to` over seconds, then held.
inline double Sweep(double t, double from, double to, double seconds)
{
    return from * std::pow(to / from, t >= seconds ? 1.0 : t / seconds);
}

}  // namespace sfx
