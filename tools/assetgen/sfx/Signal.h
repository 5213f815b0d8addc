#pragma once
// A sound as the effects are made: mono samples at 44100 Hz, floating point until it is finished.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<double>;

inline size_t Frames(double seconds) { return size_t(seconds * kRate + 0.5); }

// seconds of sound, sample(t) called once per sample in order, t in seconds from the start.
template <class Sample>
Signal Render(double seconds, Sample&& sample)
{
    Signal s(Frames(seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = sample(double(i) / kRate);
    return s;
}

// Adds layer times gain into `into`, starting atSeconds in; `into` grows to hold it.
void Mix(Signal& into, const Signal& layer, double gain, double atSeconds = 0.0);

// Rounds off the last seconds of s along a half cosine, so that it ends on silence: every layer that
// is cut short before it has died away ends this way.
void FadeOut(Signal& s, double seconds);

// Soft saturation: drive above 1 squeezes the loud parts and thickens the sound.
double Drive(double x, double drive);

// Makes a designed sound a finished effect: takes out any offset and rumble below hearing, rounds off
// the first millisecond and the last fadeSeconds so that it starts and ends on silence, and scales it
// to peak at 0.7 of full scale (-3 dBFS).
void Finish(Signal& s, double fadeSeconds);

// The finished sound in 16 bits.
std::vector<int16_t> ToPcm(const Signal& s);

}  // namespace sfx
