/*
 * Layers of any level are summed into one sound, which Finish filters, fades and scales, so that
 * ToPcm can round it to 16 bits without clipping.
 */
#include "sfx/Signal.h"

#include "sfx/Svf.h"

#include <algorithm>
#include <cmath>

namespace sfx {

constexpr double kPeak = 0.7;

void Mix(Signal& into, const Signal& layer, double gain, double atSeconds)
{
    const size_t at = Frames(atSeconds);
    if (into.size() < at + layer.size()) into.resize(at + layer.size(), 0.0);
    for (size_t i = 0; i < layer.size(); ++i) into[at + i] += gain * layer[i];
}

void FadeOut(Signal& s, double seconds)
{
    const size_t n = std::min(s.size(), Frames(seconds));
    // Counts back from the end: i = 0 is the last sample and gets a gain of exactly 0. An empty
    // signal gives n = 0 and skips the division.
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(n));
}

double Drive(double x, double drive) { return std::tanh(x * drive) / std::tanh(drive); }

void Finish(Signal& s, double fadeSeconds)
{
    // Two passes of a 20 Hz high-pass: what is left has no offset, and no slow swing below hearing.
    Svf first, second;
    for (double& v : s) {
        first.Run(v, 20.0, 0.7071);
        second.Run(first.high, 20.0, 0.7071);
        v = second.high;
    }
    const size_t in = std::min(s.size(), Frames(0.001));
    for (size_t i = 0; i < in; ++i) s[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
    FadeOut(s, fadeSeconds);

    // Measured last, since the filters and fades change the peak; the tiny floor keeps a silent
    // sound from dividing by zero.
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    for (double& v : s) v *= kPeak / peak;
}

std::vector<int16_t> ToPcm(const Signal& s)
{
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(s[i], -1.0, 1.0) * 32767.0));
    return pcm;
}

}  // namespace sfx
