#pragma once
// Noise from the generator's own seeded Rng: white, held (steps at a rate: grit and crunch),
// smooth (a slow wandering value: rumble and flutter), and crackle (sparse clicks: debris).
#include "music/Rng.h"
#include "sfx/Signal.h"

#include <cmath>
#include <cstdint>

namespace sfx {

class Noise {
public:
    explicit Noise(uint32_t seed) : rng_(seed) {}

    double White() { return rng_.Signed(); }

    // A new random value hz times a second, held in between.
    double Held(double hz)
    {
        hold_ -= hz / kRate;
        if (hold_ <= 0.0) {
            hold_ += 1.0;
            held_ = rng_.Signed();
        }
        return held_;
    }

    // Random values hz times a second, joined by cosine ramps.
    double Smooth(double hz)
    {
        ramp_ += hz / kRate;
        if (ramp_ >= 1.0) {
            ramp_ -= 1.0;
            from_ = to_;
            to_ = rng_.Signed();
        }
        const double w = 0.5 - 0.5 * std::cos(kPi * ramp_);
        return from_ + (to_ - from_) * w;
    }

    // A click of random sign, on average perSecond times a second, else 0.
    double Crackle(double perSecond)
    {
        if (!rng_.Chance(perSecond / kRate)) return 0.0;
        return rng_.Signed() < 0.0 ? -1.0 : 1.0;
    }

private:
    Rng rng_;
    double hold_ = 0.0, held_ = 0.0;
    double ramp_ = 1.0, from_ = 0.0, to_ = 0.0;
};

}  // namespace sfx
