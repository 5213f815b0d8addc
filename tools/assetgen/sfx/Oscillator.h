#pragma once
// One oscillator: a phase that runs at a frequency that may change on every sample, read out as a
// sine (optionally phase-modulated), a triangle, or a band-limited saw or square.
#include "sfx/Signal.h"

#include <cmath>

namespace sfx {

class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}

    // modulation shifts the phase, in cycles: another oscillator here makes FM.
    double Sine(double hz, double modulation = 0.0)
    {
        Step(hz);
        return std::sin(2.0 * kPi * (phase_ + modulation));
    }
    double Triangle(double hz)
    {
        Step(hz);
        return 1.0 - 4.0 * std::fabs(phase_ - 0.5);
    }
    double Saw(double hz)
    {
        Step(hz);
        return 2.0 * phase_ - 1.0 - Blep(phase_);
    }
    double Square(double hz, double width = 0.5)
    {
        Step(hz);
        double v = phase_ < width ? 1.0 : -1.0;
        v += Blep(phase_);
        v -= Blep(std::fmod(phase_ + 1.0 - width, 1.0));
        return v;
    }

private:
    void Step(double hz)
    {
        dt_ = hz / kRate;
        phase_ += dt_;
        phase_ -= std::floor(phase_);
    }
    // The correction that takes the alias out of a step at phase 0.
    double Blep(double t) const
    {
        if (t < dt_) {
            t /= dt_;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt_) {
            t = (t - 1.0) / dt_;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    double phase_;
    double dt_ = 0.0;
};

}  // namespace sfx
