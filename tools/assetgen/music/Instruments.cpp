#include "music/Instruments.h"

#include "music/Rng.h"

#include <algorithm>
#include <cmath>

namespace music {
namespace {

// Samples are made at four times the tracker's base rate, so a sample played at C-4 with a
// relative note of +24 comes out at exactly the pitch it was made at.
constexpr double kRate = 8363.0 * 4.0;
constexpr int kBaseRelative = 24;
constexpr int kC4 = 49;
constexpr double kPi = 3.14159265358979323846;

double NoteFrequency(int note) { return 261.6255653 * std::pow(2.0, (note - kC4) / 12.0); }

using Buffer = std::vector<double>;

// Band-limited step correction for the naive saw and square.
double Blep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - Blep(phase, dt); }

double Square(double phase, double dt)
{
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += Blep(phase, dt);
    v -= Blep(std::fmod(phase + 0.5, 1.0), dt);
    return v;
}

// Trapezoidal state-variable filter.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    void Run(double x, double cutoff, double q)
    {
        cutoff = std::min(cutoff, kRate * 0.45);
        const double g = std::tan(kPi * cutoff / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

size_t Frames(double seconds) { return size_t(seconds * kRate); }

// Scales to the given peak and rounds into 16 bits.
std::vector<int16_t> ToPcm(const Buffer& b, double peak = 0.92)
{
    double m = 1e-9;
    for (double v : b) m = std::max(m, std::fabs(v));
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) out[i] = int16_t(std::lround(b[i] / m * peak * 32767.0));
    return out;
}

// Blends the end of the loop into the audio just before its start, so that the jump from the
// loop end back to the loop start lands on the signal that was heading there anyway.
void CrossfadeLoop(Buffer& b, size_t loopStart, size_t fade)
{
    const size_t end = b.size();
    for (size_t i = 0; i < fade; ++i) {
        const double w = double(i) / double(fade);
        const double gOut = std::cos(w * kPi / 2), gIn = std::sin(w * kPi / 2);
        b[end - fade + i] = b[end - fade + i] * gOut + b[loopStart - fade + i] * gIn;
    }
}

// The relative note and finetune that make `note` play the pitch `frequency` was made at.
void Tune(xm::Instrument& in, int note, double frequency)
{
    const double semis = 12.0 * std::log2(NoteFrequency(note) / frequency);
    const double rel = kBaseRelative - (note - kC4) + semis;
    const int whole = int(std::lround(rel));
    in.relativeNote = int8_t(whole);
    in.finetune = int8_t(std::clamp(std::lround((rel - whole) * 128.0), -128L, 127L));
}

xm::Instrument Drum(const char* name, const Buffer& b, uint8_t volume, uint8_t pan)
{
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(b);
    in.volume = volume;
    in.panning = pan;
    in.relativeNote = kBaseRelative;
    return in;
}

xm::Instrument Kick(const Timbre& t)
{
    Rng rng(t.seed * 31 + 1);
    Buffer b(Frames(0.42));
    double phase = 0;
    Svf click;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double f = 44.0 + (110.0 + 120.0 * t.kickPunch) * std::exp(-s * 32.0);
        phase += f / kRate;
        const double body = std::sin(2 * kPi * phase) * std::exp(-s * 7.5) * std::min(1.0, s * 2000.0);
        click.Run(rng.Signed(), 3000, 0.7);
        b[i] = std::tanh(1.8 * body) + click.low * 0.5 * std::exp(-s * 400.0);
    }
    return Drum("kick", b, 64, 128);
}

xm::Instrument Snare(const Timbre& t)
{
    Rng rng(t.seed * 31 + 2);
    Buffer b(Frames(0.32));
    Svf noise;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double tone = (std::sin(2 * kPi * 182.0 * s) + 0.5 * std::sin(2 * kPi * 331.0 * s)) * std::exp(-s * 28.0);
        noise.Run(rng.Signed(), 2600, 0.6);
        const double hiss = (noise.band * 1.4 + noise.high * 0.5) * std::exp(-s * 13.0);
        b[i] = std::tanh(0.9 * tone + 1.2 * hiss) * std::min(1.0, s * 3000.0);
    }
    return Drum("snare", b, 56, 128);
}

// Metal from inharmonic square partials under band-passed noise: hats and crash.
Buffer Metal(uint32_t seed, double seconds, double decay, double cutoff)
{
    static const double partials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Rng rng(seed);
    Buffer b(Frames(seconds));
    Svf hp, hp2;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        double metal = 0;
        for (double p : partials) metal += std::fmod(s * p * 1.7, 1.0) < 0.5 ? 1.0 : -1.0;
        hp.Run(metal * 0.12 + rng.Signed() * 0.8, cutoff, 0.8);
        hp2.Run(hp.high, cutoff, 0.7);
        b[i] = hp2.high * std::exp(-s * decay) * std::min(1.0, s * 4000.0);
    }
    return b;
}

xm::Instrument Bass(const Timbre& t)
{
    const int note = 25;   // C-2
    const int period = int(std::lround(kRate / NoteFrequency(note)));
    const double dt = 1.0 / period;
    const size_t attack = Frames(0.55);
    const size_t loop = size_t(period) * 2 * 8;   // whole periods of the sub oscillator too
    Buffer b(attack + loop);
    Svf lp;
    const double base = 260.0 + 520.0 * t.brightness;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double phase = double(i % period) / period;
        const double sub = std::sin(2 * kPi * double(i % (2 * period)) / (2 * period));
        const double osc = 0.6 * Saw(phase, dt) + 0.35 * Square(phase, dt) + 0.5 * sub;
        const double env = s < 0.3 ? std::pow(1.0 - s / 0.3, 2.0) : 0.0;
        lp.Run(osc, base + 2400.0 * env * (0.5 + t.brightness), 1.3);
        b[i] = std::tanh(lp.low * (1.0 + 2.5 * t.drive));
    }
    xm::Instrument in;
    in.name = "bass";
    in.data = ToPcm(b);
    in.loopStart = uint32_t(attack);
    in.loopLength = uint32_t(loop);
    in.volume = 60;
    in.volumeEnvelope = {{0, 64}, {10, 50}, {60, 44}};
    in.sustainPoint = 2;
    in.fadeout = 3000;
    Tune(in, note, kRate / period);
    return in;
}

xm::Instrument Lead(const Timbre& t)
{
    const int note = 61;   // C-5
    const int period = int(std::lround(kRate / NoteFrequency(note)));
    const double dt = 1.0 / period;
    const size_t attack = Frames(0.2);
    const size_t loop = size_t(period) * 2 * 32;
    Buffer b(attack + loop);
    Svf lp;
    const double cutoff = 2200.0 + 4200.0 * t.brightness;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double phase = double(i % period) / period;
        const double sub = std::sin(2 * kPi * double(i % (2 * period)) / (2 * period));
        const double osc = (1.0 - t.leadSquare) * Saw(phase, dt) + t.leadSquare * Square(phase, dt) * 0.8 + 0.25 * sub;
        const double blip = s < 0.12 ? 1.0 - s / 0.12 : 0.0;
        lp.Run(osc, cutoff * (1.0 + blip), 1.1);
        b[i] = std::tanh(lp.low * (1.0 + 1.5 * t.drive));
    }
    xm::Instrument in;
    in.name = "lead";
    in.data = ToPcm(b);
    in.loopStart = uint32_t(attack);
    in.loopLength = uint32_t(loop);
    in.volume = 48;
    in.volumeEnvelope = {{0, 64}, {4, 58}, {18, 46}};
    in.sustainPoint = 2;
    in.fadeout = 1400;
    in.vibratoType = 0;
    in.vibratoSweep = 48;
    in.vibratoDepth = 3;
    in.vibratoRate = 12;
    Tune(in, note, kRate / period);
    return in;
}

xm::Instrument Pluck(const Timbre& t)
{
    const int note = 61;
    const double f = NoteFrequency(note);
    Buffer b(Frames(0.5));
    Svf lp;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        phase = std::fmod(phase + f / kRate, 1.0);
        const double osc = Saw(phase, f / kRate) * 0.6 + Square(phase, f / kRate) * 0.4;
        lp.Run(osc, 500.0 + (2500.0 + 3000.0 * t.brightness) * std::exp(-s * 16.0), 1.6);
        b[i] = lp.low * std::exp(-s * 6.0) * std::min(1.0, s * 2000.0);
    }
    xm::Instrument in;
    in.name = "pluck";
    in.data = ToPcm(b);
    in.volume = 40;
    in.panning = 96;
    Tune(in, note, f);
    return in;
}

xm::Instrument Pad(const Timbre& t)
{
    const int note = kC4;
    const double f = NoteFrequency(note);
    const double detune[] = {-0.0065, 0.0, 0.0071};
    Rng rng(t.seed * 31 + 5);
    double phases[3];
    for (double& p : phases) p = (rng.Signed() + 1.0) / 2.0;
    const size_t start = Frames(0.6), loop = Frames(2.0), fade = Frames(0.35);
    Buffer b(start + loop);
    Svf lp;
    const double cutoff = 900.0 + 1500.0 * t.brightness;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        double osc = 0;
        for (int v = 0; v < 3; ++v) {
            const double fv = f * (1.0 + detune[v]);
            phases[v] = std::fmod(phases[v] + fv / kRate, 1.0);
            osc += Saw(phases[v], fv / kRate);
        }
        osc += 0.6 * std::sin(2 * kPi * f * 0.5 * s);
        // The cut-off breathes once per loop, so the loop point falls on the same breath.
        lp.Run(osc, cutoff * (1.0 + 0.35 * std::sin(2 * kPi * s / 2.0)), 0.9);
        b[i] = lp.low;
    }
    CrossfadeLoop(b, start, fade);
    xm::Instrument in;
    in.name = "pad";
    in.data = ToPcm(b);
    in.loopStart = uint32_t(start);
    in.loopLength = uint32_t(loop);
    in.volume = 34;
    in.volumeEnvelope = {{0, 0}, {28, 60}, {60, 52}};
    in.sustainPoint = 2;
    in.fadeout = 700;
    Tune(in, note, f);
    return in;
}

}  // namespace

std::vector<xm::Instrument> MakeInstruments(const Timbre& t)
{
    std::vector<xm::Instrument> v;
    v.push_back(Kick(t));
    v.push_back(Snare(t));
    v.push_back(Drum("hihat", Metal(t.seed * 31 + 3, 0.09, 55.0, 7000.0), 34, 150));
    v.push_back(Drum("open hihat", Metal(t.seed * 31 + 4, 0.45, 9.0, 6500.0), 30, 150));
    v.push_back(Drum("crash", Metal(t.seed * 31 + 6, 1.6, 2.6, 4200.0), 34, 110));
    v.push_back(Bass(t));
    v.push_back(Lead(t));
    v.push_back(Pluck(t));
    v.push_back(Pad(t));
    return v;
}

}  // namespace music
