#pragma once
// A trapezoidal state-variable filter: low-, band- and high-pass of one input at once, with a cutoff
// that may move on every sample.
#include "sfx/Signal.h"

#include <algorithm>
#include <cmath>

namespace sfx {

struct Svf {
    double low = 0, band = 0, high = 0;

    // q 0.7 is flat; higher q rings at the cutoff.
    void Run(double x, double cutoff, double q)
    {
        cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
        const double g = std::tan(kPi * cutoff / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }

private:
    double ic1_ = 0, ic2_ = 0;
};

}  // namespace sfx
