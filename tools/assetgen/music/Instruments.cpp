/*
 * Synthesises the instruments as 16-bit samples by calculation. A sound is made frame by frame in
 * doubles at kRate, from oscillators or seeded noise shaped by filters and decay curves, and ToPcm
 * then normalises it. Drum wraps a sound that plays once, while Looped marks a tail that repeats.
 * For pitched sounds Tune comes after the wrapping, because it overwrites the relative note that
 * maps the pitch of the sample onto the tracker's notes. The functions share constants and helpers
 * but no state, so they can be called in any order.
 */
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
// Note 1 is C-0, so C-4 is 4 * 12 + 1.
constexpr int kC4 = 49;
constexpr double kPi = 3.14159265358979323846;

// Equal temperament around C-4: note 61 gives 523.25 Hz and note 25 gives 65.41 Hz.
double NoteFrequency(int note) { return 261.6255653 * std::pow(2.0, (note - kC4) / 12.0); }

using Buffer = std::vector<double>;

// Band-limited step correction for the naive saw and square.
double Blep(double t, double dt)
{
    // t is the phase from 0 to 1 and dt its advance per sample. The correction touches the samples
    // within one step of the wrap, running from -1 back to 0 after it and from 0 up to 1 before
    // it.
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

// Subtracting the correction pulls both sides of the jump to 0, which softens the edge that would
// otherwise alias. dt must match the real phase advance, or the correction has the wrong width.
double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - Blep(phase, dt); }

double Square(double phase, double dt)
{
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += Blep(phase, dt);
    // The falling edge lies at phase 0.5; shifting by half a period moves it to the wrap, where
    // Blep expects an edge.
    v -= Blep(std::fmod(phase + 0.5, 1.0), dt);
    return v;
}

// Trapezoidal state-variable filter.
struct Svf {
    // The two integrators carry the signal's history. A filter therefore belongs to one signal and
    // must see its samples in order, once each; low, band and high hold the results of the latest
    // Run.
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    void Run(double x, double cutoff, double q)
    {
        // The tangent below runs off to infinity at half the sample rate, so the cutoff stops
        // short of it, at about 15053 Hz.
        cutoff = std::min(cutoff, kRate * 0.45);
        const double g = std::tan(kPi * cutoff / kRate);
        // A higher q means less damping and a stronger peak at the cutoff.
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
    // The tiny starting value keeps a silent buffer from dividing by zero. Since the loudest
    // sample always ends at the same peak, gain applied before this point changes the tone through
    // tanh but not the final level; the instrument's volume sets that.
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
    // The fade must be no longer than the loop, nor than the audio before loopStart, which it
    // reads. The last blended sample comes almost wholly from the one just before loopStart, so
    // the jump back continues it. Cosine and sine keep the power even while two unrelated signals
    // cross.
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
    // A bass period of 511 frames sounds at 65.46 Hz, slightly above note 25 at 65.41 Hz, so semis
    // is about -0.015. With 24 + 24 that makes 47.985: relative note 48 and finetune -2, in steps
    // of 1/128 semitone.
    const double semis = 12.0 * std::log2(NoteFrequency(note) / frequency);
    const double rel = kBaseRelative - (note - kC4) + semis;
    const int whole = int(std::lround(rel));
    in.relativeNote = int8_t(whole);
    in.finetune = int8_t(std::clamp(std::lround((rel - whole) * 128.0), -128L, 127L));
}

// Wraps a sample that plays once, set to sound as made at C-4. Pitched callers run Tune on the
// result to replace that relative note. Panning 128 is the centre.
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

// Metal from inharmonic square partials under band-passed noise: hats and cymbals.
Buffer Metal(uint32_t seed, double seconds, double decay, double cutoff, double spread = 1.7)
{
    // The frequencies in Hz before spread multiplies them; their ratios are not whole numbers, so
    // no single pitch stands out.
    static const double partials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Rng rng(seed);
    Buffer b(Frames(seconds));
    Svf hp, hp2;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        double metal = 0;
        for (double p : partials) metal += std::fmod(s * p * spread, 1.0) < 0.5 ? 1.0 : -1.0;
        hp.Run(metal * 0.12 + rng.Signed() * 0.8, cutoff, 0.8);
        // The second pass makes the slope below the cutoff steeper and leaves little body under
        // the sizzle.
        hp2.Run(hp.high, cutoff, 0.7);
        // The factor s * 4000 ramps the first quarter of a millisecond, so the sound doesn't start
        // with a step.
        b[i] = hp2.high * std::exp(-s * decay) * std::min(1.0, s * 4000.0);
    }
    return b;
}

// A looped instrument: the attack, then whole periods held until the key is released.
xm::Instrument Looped(const char* name, const Buffer& b, size_t loopStart, uint8_t volume)
{
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(b);
    in.loopStart = uint32_t(loopStart);
    // The loop runs to the end of the buffer. The caller has to make that stretch repeat cleanly,
    // by whole periods or by CrossfadeLoop.
    in.loopLength = uint32_t(b.size() - loopStart);
    in.volume = volume;
    return in;
}

// Several saws spread around f, with phases of their own.
struct Ensemble {
    // One phase and one frequency ratio per voice. Next advances all of them, so it must be called
    // once per frame.
    std::vector<double> phases, ratios;
    Ensemble(int voices, double spread, Rng& rng)
    {
        for (int v = 0; v < voices; ++v) {
            phases.push_back((rng.Signed() + 1.0) / 2.0);
            // Spaces the ratios evenly from 1 - spread to 1 + spread: three voices at 0.0068 give
            // 0.9932, 1 and 1.0068. A single voice stays at 1 and avoids the division by zero.
            ratios.push_back(1.0 + spread * (voices == 1 ? 0.0 : 2.0 * v / (voices - 1) - 1.0));
        }
    }
    double Next(double f)
    {
        double sum = 0;
        for (size_t v = 0; v < phases.size(); ++v) {
            const double dt = f * ratios[v] / kRate;
            phases[v] = std::fmod(phases[v] + dt, 1.0);
            sum += Saw(phases[v], dt);
        }
        // Saws with unrelated phases add up in power, so the square root keeps the level about the
        // same for any number of voices.
        return sum / std::sqrt(double(phases.size()));
    }
};

}  // namespace

// --------------------------------------------------------------------------- drums

xm::Instrument Kick(const char* name, const KickShape& k, uint32_t seed)
{
    Rng rng(seed);
    Buffer b(Frames(k.seconds));
    double phase = 0;
    Svf click;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double f = k.baseHz + k.sweepHz * std::exp(-s * k.sweepRate);
        // The phase is summed up step by step because the frequency changes; multiplying the
        // current frequency by the time would bend the pitch wrongly.
        phase += f / kRate;
        const double body = std::sin(2 * kPi * phase) * std::exp(-s * k.decay) * std::min(1.0, s * 2000.0);
        click.Run(rng.Signed(), 3000, 0.7);
        // Fades the last 25 milliseconds to zero, so a long decay doesn't end in a click.
        const double tail = std::min(1.0, (k.seconds - s) * 40.0);
        b[i] = (std::tanh(k.drive * body) + click.low * k.click * std::exp(-s * 400.0)) * tail;
    }
    return Drum(name, b, 64, 128);
}

xm::Instrument Snare(const char* name, double toneHz, double noiseHz, double decay, double seconds, uint32_t seed)
{
    Rng rng(seed);
    Buffer b(Frames(seconds));
    Svf noise;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        // Two sines at an inharmonic 1.82 to 1 give the drum's body. It dies at a fixed rate, so
        // the decay argument shapes the rattle alone.
        const double tone = (std::sin(2 * kPi * toneHz * s) + 0.5 * std::sin(2 * kPi * toneHz * 1.82 * s)) * std::exp(-s * 28.0);
        noise.Run(rng.Signed(), noiseHz, 0.6);
        const double hiss = (noise.band * 1.4 + noise.high * 0.5) * std::exp(-s * decay);
        // Body and noise share one tanh, which presses them together at the strike. The last
        // factor fades the final 20 milliseconds.
        b[i] = std::tanh(0.9 * tone + 1.2 * hiss) * std::min(1.0, s * 3000.0) * std::min(1.0, (seconds - s) * 50.0);
    }
    return Drum(name, b, 56, 128);
}

// Three quick slaps and a short room tail.
xm::Instrument Clap(const char* name, uint32_t seed)
{
    Rng rng(seed);
    Buffer b(Frames(0.36));
    Svf bp, hp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        // The slaps start at 0, 9.5 and 19 milliseconds. Taking the maximum, not the sum, keeps
        // overlapping slaps at the same height. By 28 milliseconds the third has fallen to about
        // 0.18, and the tail takes over at 0.55.
        double env = 0;
        for (int burst = 0; burst < 3; ++burst) {
            const double t = s - burst * 0.0095;
            if (t >= 0) env = std::max(env, std::exp(-t * 190.0));
        }
        if (s > 0.028) env = std::max(env, 0.55 * std::exp(-(s - 0.028) * 17.0));
        bp.Run(rng.Signed(), 1150, 1.3);
        hp.Run(bp.band, 600, 0.7);
        b[i] = std::tanh(2.0 * hp.high * env) * std::min(1.0, s * 3000.0);
    }
    return Drum(name, b, 58, 128);
}

// Frequency modulation at an inharmonic ratio rings like struck steel.
xm::Instrument Clank(const char* name, uint32_t seed)
{
    Rng rng(seed);
    Buffer b(Frames(0.55));
    Svf noise;
    // Separate phases, in cycles, for the carrier at 370 Hz and the modulator at 2.76 times that,
    // about 1021 Hz.
    double pc = 0, pm = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        pm += 2.76 * 370.0 / kRate;
        // The modulation falls from 5.8 towards 0.8, so the strike is bright and rough and the
        // ring after it plainer.
        const double index = 5.0 * std::exp(-s * 22.0) + 0.8;
        pc += 370.0 / kRate;
        const double ring = std::sin(2 * kPi * pc + index * std::sin(2 * kPi * pm)) * std::exp(-s * 8.5);
        const double high = 0.4 * std::sin(2 * kPi * 1187.0 * s) * std::exp(-s * 16.0);
        noise.Run(rng.Signed(), 2200, 0.8);
        b[i] = std::tanh(1.4 * (ring + high + noise.band * 0.9 * std::exp(-s * 45.0))) * std::min(1.0, s * 3000.0);
    }
    return Drum(name, b, 52, 128);
}

// Seconds and decay make the difference between a closed and an open hat; the recipe is the same.
// It sits a little to the right.
xm::Instrument MetalHat(const char* name, double seconds, double decay, double cutoff, uint32_t seed, uint8_t volume)
{
    return Drum(name, Metal(seed, seconds, decay, cutoff), volume, 150);
}

// Soft noise that swells in before it dies: a shaker, not a stick.
xm::Instrument Shaker(const char* name, uint32_t seed)
{
    Rng rng(seed);
    Buffer b(Frames(0.16));
    Svf bp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        bp.Run(rng.Signed(), 6800, 1.1);
        // Rises for 18 milliseconds to 1 and decays from there, so the two halves meet without a
        // step.
        const double env = s < 0.018 ? s / 0.018 : std::exp(-(s - 0.018) * 32.0);
        b[i] = bp.band * env;
    }
    return Drum(name, b, 34, 96);
}

// A ride: the metal of a hat with a bell that sings on.
xm::Instrument Ride(const char* name, uint32_t seed)
{
    // A wider spread than the hat's moves the partials up, and the slow decay lets them ring for
    // the full 1.1 seconds.
    Buffer b = Metal(seed, 1.1, 4.0, 5200.0, 2.3);
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double bell = (std::sin(2 * kPi * 2130.0 * s) + 0.6 * std::sin(2 * kPi * 3290.0 * s)) * std::exp(-s * 5.0);
        b[i] = b[i] * 0.8 + bell * 0.12;
    }
    return Drum(name, b, 30, 170);
}

// Low inharmonic partials, slowly dying and slightly bending: a gong struck in the dark.
xm::Instrument Gong(const char* name, uint32_t seed)
{
    // Each row holds a frequency in Hz, a level and a decay rate. Higher partials are weaker and
    // die sooner, so the sound darkens as it rings.
    static const double partials[][3] = {{98.0, 1.0, 1.1}, {151.3, 0.8, 1.6}, {207.9, 0.6, 1.9}, {263.2, 0.5, 2.6},
                                         {341.7, 0.35, 3.1}, {452.4, 0.25, 3.8}, {618.0, 0.15, 5.0}};
    Rng rng(seed);
    Buffer b(Frames(2.6));
    Svf lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        double v = 0;
        // The bend starts the partials one percent flat and lets them drift up to pitch.
        for (const auto& p : partials) v += p[1] * std::sin(2 * kPi * p[0] * s * (1.0 - 0.01 * std::exp(-s * 2.0))) * std::exp(-s * p[2]);
        lp.Run(rng.Signed(), 900, 0.7);
        const double swell = std::min(1.0, s * 60.0);
        b[i] = std::tanh(1.3 * v * swell + lp.low * 0.6 * std::exp(-s * 30.0));
    }
    // The lowest partial still has about 6 percent of its level after 2.6 seconds, so the last
    // fifth of a second is faded out to avoid a click.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= std::min(1.0, (b.size() - i) / (kRate * 0.2));
    return Drum(name, b, 40, 128);
}

// A cymbal that is mostly noise: seconds and decay make it a splash or a crash.
xm::Instrument NoiseCrash(const char* name, double seconds, double decay, double cutoff, uint32_t seed)
{
    Rng rng(seed);
    // The next seed gives the metal layer a noise different from the hiss below, so the two don't
    // simply add up as one. Its slower decay leaves the metal ringing after the hiss.
    Buffer metal = Metal(seed + 1, seconds, decay * 0.75, cutoff * 1.7, 2.9);
    Svf hp;
    for (size_t i = 0; i < metal.size(); ++i) {
        const double s = i / kRate;
        hp.Run(rng.Signed(), cutoff, 0.7);
        metal[i] = (0.6 * metal[i] + 0.5 * hp.high * std::exp(-s * decay)) * std::min(1.0, (seconds - s) * 20.0);
    }
    return Drum(name, metal, 32, 90);
}

// --------------------------------------------------------------------------- pitched drums

xm::Instrument Timpani(const char* name)
{
    const int note = 37;   // C-3
    const double f = NoteFrequency(note);
    // Each row holds a ratio to the main pitch, a level and a decay rate. The mode at 1.0 is the
    // loudest and lasts longest, which is why the drum has a clear pitch.
    static const double modes[][3] = {{1.0, 1.0, 2.6}, {1.504, 0.55, 3.4}, {1.742, 0.3, 4.5}, {2.0, 0.35, 4.0}, {2.245, 0.18, 6.0}};
    Buffer b(Frames(1.5));
    Rng rng(41);
    Svf mallet;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        // The pitch starts 2.5 percent high, as if the stroke tightened the skin, and settles
        // within a fraction of a second.
        const double bend = 1.0 + 0.025 * std::exp(-s * 12.0);
        double v = 0;
        for (const auto& m : modes) v += m[1] * std::sin(2 * kPi * f * m[0] * bend * s) * std::exp(-s * m[2]);
        mallet.Run(rng.Signed(), 700, 0.8);
        b[i] = std::tanh(1.2 * v + mallet.low * 1.2 * std::exp(-s * 60.0)) * std::min(1.0, s * 1500.0) *
               std::min(1.0, (1.5 - s) * 8.0);
    }
    xm::Instrument in = Drum(name, b, 56, 128);
    // Made at note 37, so it needs a relative note of 36 where Drum had set 24.
    Tune(in, note, f);
    return in;
}

xm::Instrument Tom(const char* name, uint32_t seed)
{
    const int note = 34;
    const double f = NoteFrequency(note);
    Rng rng(seed);
    Buffer b(Frames(0.7));
    double phase = 0;
    Svf noise;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        // The pitch falls from 1.6 times the note to the note itself, here from 176 Hz to 110 Hz,
        // summed as a phase because it changes all the time.
        phase += f * (1.0 + 0.6 * std::exp(-s * 18.0)) / kRate;
        noise.Run(rng.Signed(), 500, 0.9);
        b[i] = std::tanh(1.6 * std::sin(2 * kPi * phase) * std::exp(-s * 6.0) + noise.band * 0.5 * std::exp(-s * 40.0)) *
               std::min(1.0, s * 2000.0) * std::min(1.0, (0.7 - s) * 20.0);
    }
    xm::Instrument in = Drum(name, b, 56, 110);
    Tune(in, note, f);
    return in;
}

// --------------------------------------------------------------------------- basses

namespace {

constexpr int kBassNote = 25;   // C-2: basses are made there

// Whole periods of a waveform at the bass note, so a loop of them repeats without a seam.
int BassPeriod() { return int(std::lround(kRate / NoteFrequency(kBassNote))); }

// Gives a looped bass its envelope, release and tuning. A period is a whole number of frames, 511
// where 511.45 would be exact, so the tuning uses the pitch the loop really has. Sustain point 2
// is the third point, where the level waits for the key to be released. Callers may replace the
// envelope afterwards.
xm::Instrument TunedBass(xm::Instrument in, int period)
{
    in.volumeEnvelope = {{0, 64}, {10, 50}, {60, 44}};
    in.sustainPoint = 2;
    in.fadeout = 3000;
    Tune(in, kBassNote, kRate / period);
    return in;
}

}  // namespace

// A saw through a resonant filter that snaps shut: the squelch of a driving line.
xm::Instrument AcidBass(const char* name, double resonance, double drive)
{
    const int period = BassPeriod();
    const double dt = 1.0 / period;
    const size_t attack = Frames(0.4);
    // The tail is 16 whole periods, so the phase at its end matches the phase at its start
    // wherever the attack happens to stop. No crossfade is needed.
    Buffer b(attack + size_t(period) * 16);
    Svf lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = std::min(i, attack) / kRate;   // the loop holds the filter where the attack left it
        const double phase = double(i % period) / period;
        // The cutoff falls from 3420 Hz to about 238 Hz over the attack; resonance sets how
        // sharply that sweep whistles.
        lp.Run(Saw(phase, dt), 220.0 + 3200.0 * std::exp(-s * 13.0), resonance);
        b[i] = std::tanh(lp.low * drive);
    }
    return TunedBass(Looped(name, b, attack, 54), period);
}

// A sine with a little grit, felt more than heard.
xm::Instrument SubBass(const char* name, double grit)
{
    const int period = BassPeriod();
    // The attack is six whole periods. At its end the third harmonic, already down to about 0.015,
    // passes through zero, so dropping it there leaves no step.
    const size_t attack = size_t(period) * 6;
    Buffer b(attack + size_t(period) * 8);
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double x = 2 * kPi * double(i % period) / period;
        const double knock = i < attack ? 0.6 * std::exp(-s * 40.0) : 0.0;   // ends on a period's start
        b[i] = std::tanh((1.0 + grit) * (std::sin(x) + 0.18 * std::sin(2 * x) + knock * std::sin(3 * x)));
    }
    xm::Instrument in = TunedBass(Looped(name, b, attack, 46), period);
    // Replaces the envelope from TunedBass with a slower one. It also has three points, so sustain
    // point 2 still names the last.
    in.volumeEnvelope = {{0, 64}, {20, 56}, {80, 50}};
    return in;
}

// Saw and pulse through a filter that closes quickly, and a level that falls: a picked string.
xm::Instrument PickedBass(const char* name)
{
    const int period = BassPeriod();
    const double dt = 1.0 / period;
    const size_t attack = Frames(0.5);
    Buffer b(attack + size_t(period) * 16);
    Svf lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = std::min(i, attack) / kRate;
        const double phase = double(i % period) / period;
        // A pulse that is high for 30 percent of the period. Its falling edge lies at 0.3, and
        // adding 0.7 moves that to the wrap for Blep.
        const double pulse = (phase < 0.3 ? 1.0 : -1.0) + Blep(phase, dt) - Blep(std::fmod(phase + 0.7, 1.0), dt);
        lp.Run(0.7 * Saw(phase, dt) + 0.4 * pulse, 420.0 + 2600.0 * std::exp(-s * 22.0), 0.9);
        b[i] = std::tanh(1.4 * lp.low);
    }
    xm::Instrument in = TunedBass(Looped(name, b, attack, 60), period);
    in.volumeEnvelope = {{0, 64}, {6, 50}, {30, 36}, {90, 30}};
    // This envelope has a fourth point, so the sustain moves on to it; at 2 the level would stay
    // at 36 and never reach 30.
    in.sustainPoint = 3;
    return in;
}

// Two saws a hair apart, beating slowly, over a sub: the growl of a fast line.
xm::Instrument ReeseBass(const char* name)
{
    const double f = NoteFrequency(kBassNote);
    const double beat = 0.9;   // Hz between the two saws
    // The loop lasts one beat of the two saws, about 1.11 seconds, after which they stand to each
    // other as before. The note itself doesn't fit a whole number of times, which is what the
    // crossfade covers.
    const size_t start = Frames(0.25), loop = Frames(1.0 / beat), fade = Frames(0.12);
    Buffer b(start + loop);
    Svf lp;
    double p1 = 0, p2 = 0.37, sub = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        // The saws lie 0.45 Hz below and above the note, so the pair still sounds at the note's
        // pitch.
        p1 = std::fmod(p1 + (f - beat / 2) / kRate, 1.0);
        p2 = std::fmod(p2 + (f + beat / 2) / kRate, 1.0);
        sub = std::fmod(sub + f / kRate, 1.0);
        const double saws = Saw(p1, f / kRate) + Saw(p2, f / kRate);
        lp.Run(saws, 650.0 + 500.0 * std::exp(-s * 10.0), 1.2);
        b[i] = std::tanh(1.6 * lp.low + 0.7 * std::sin(2 * kPi * sub));
    }
    CrossfadeLoop(b, start, fade);
    xm::Instrument in = Looped(name, b, start, 62);
    in.volumeEnvelope = {{0, 64}, {10, 56}, {60, 50}};
    in.sustainPoint = 2;
    in.fadeout = 2600;
    // The phases run freely without a rounded period, so the sample has the note's exact pitch and
    // the finetune comes out as 0.
    Tune(in, kBassNote, f);
    return in;
}

// --------------------------------------------------------------------------- chords

xm::Instrument DronePad(const char* name, double cutoff, uint32_t seed)
{
    const int note = kC4;
    const double f = NoteFrequency(note);
    Rng rng(seed);
    Ensemble saws(3, 0.0068, rng);
    // The fade reads half a second of audio before the loop, so the start has to be at least that
    // long.
    const size_t start = Frames(0.6), loop = Frames(4.0), fade = Frames(0.5);
    Buffer b(start + loop);
    Svf lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        // The sine an octave below puts weight under the three detuned saws.
        const double osc = saws.Next(f) + 0.8 * std::sin(2 * kPi * f * 0.5 * s);
        // The cut-off breathes once per loop, so the loop point falls on the same breath.
        lp.Run(osc, cutoff * (1.0 + 0.45 * std::sin(2 * kPi * s / 4.0)), 1.4);
        b[i] = lp.low;
    }
    CrossfadeLoop(b, start, fade);
    xm::Instrument in = Looped(name, b, start, 40);
    // The level climbs from 0, so the pad swells in, and the low fadeout lets it linger after
    // release and overlap the next chord.
    in.volumeEnvelope = {{0, 0}, {40, 60}, {90, 54}};
    in.sustainPoint = 2;
    in.fadeout = 500;
    Tune(in, note, f);
    return in;
}

// Many bowed saws, each with its own slow vibrato.
xm::Instrument Strings(const char* name, uint32_t seed)
{
    const int note = kC4;
    const double f = NoteFrequency(note);
    Rng rng(seed);
    constexpr int kVoices = 7;
    double phases[kVoices], rates[kVoices], wobble[kVoices];
    // Scatters the starting phases and vibrato angles so the voices don't move as one. The ratios
    // run evenly from 0.991 to 1.009.
    for (int v = 0; v < kVoices; ++v) {
        phases[v] = (rng.Signed() + 1.0) / 2.0;
        rates[v] = 1.0 + 0.009 * (2.0 * v / (kVoices - 1) - 1.0);
        wobble[v] = (rng.Signed() + 1.0) * kPi;
    }
    const size_t start = Frames(0.5), loop = Frames(2.0), fade = Frames(0.4);
    Buffer b(start + loop);
    Svf lp, hp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        double osc = 0;
        for (int v = 0; v < kVoices; ++v) {
            // Vibrato rates of whole cycles per loop keep the loop seamless.
            const double fv = f * rates[v] * (1.0 + 0.0035 * std::sin(2 * kPi * (5.0 + v * 0.5) * s + wobble[v]));
            // The vibrato changes the frequency all the time, so the phase is summed from frame to
            // frame. The rates run from 5 to 8 Hz in half steps, which makes 10 to 16 full swings
            // in the two-second loop.
            phases[v] = std::fmod(phases[v] + fv / kRate, 1.0);
            osc += Saw(phases[v], fv / kRate);
        }
        lp.Run(osc, 3400.0, 0.8);
        // Takes out the rumble below the strings, so they leave room for the bass.
        hp.Run(lp.low, 180.0, 0.7);
        b[i] = hp.high;
    }
    CrossfadeLoop(b, start, fade);
    xm::Instrument in = Looped(name, b, start, 36);
    in.volumeEnvelope = {{0, 0}, {16, 60}, {50, 56}};
    in.sustainPoint = 2;
    in.fadeout = 900;
    Tune(in, note, f);
    return in;
}

// A short burst of detuned saws with a falling filter: the off-beat chord of a dance track.
xm::Instrument SawStab(const char* name, uint32_t seed)
{
    const int note = kC4;
    const double f = NoteFrequency(note);
    Rng rng(seed);
    // Five saws spread over 1.1 percent to either side, wider than the pad's: rough rather than
    // smooth.
    Ensemble saws(5, 0.011, rng);
    Buffer b(Frames(0.42));
    Svf lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        lp.Run(saws.Next(f), 700.0 + 5200.0 * std::exp(-s * 11.0), 1.5);
        // The decay is in the sample itself, so the stab ends on its own without a loop or a
        // release.
        b[i] = lp.low * std::exp(-s * 6.5) * std::min(1.0, s * 1500.0);
    }
    xm::Instrument in = Drum(name, b, 44, 128);
    Tune(in, note, f);
    return in;
}

xm::Instrument SquareStab(const char* name)
{
    const int note = kC4;
    const double f = NoteFrequency(note);
    Buffer b(Frames(0.3));
    Svf lp;
    double p1 = 0, p2 = 0.25;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        p1 = std::fmod(p1 + f / kRate, 1.0);
        // The second square lies just above the octave, 2.004 instead of 2, and drifts against the
        // first by about one cycle a second, which keeps the tone from sounding static.
        p2 = std::fmod(p2 + 2.004 * f / kRate, 1.0);
        lp.Run(Square(p1, f / kRate) + 0.45 * Square(p2, 2 * f / kRate), 900.0 + 3800.0 * std::exp(-s * 20.0), 1.2);
        b[i] = lp.low * std::exp(-s * 10.0) * std::min(1.0, s * 2000.0);
    }
    xm::Instrument in = Drum(name, b, 40, 128);
    Tune(in, note, f);
    return in;
}

// --------------------------------------------------------------------------- lines

namespace {

constexpr int kLineNote = 61;   // C-5: leads and plucks are made there

// The counterpart of TunedBass for the lines, with a vibrato that comes in gradually over the
// sweep. Brass and SyncLead overwrite some of these settings, so they do that after this call.
xm::Instrument TunedLead(xm::Instrument in, int period)
{
    in.volumeEnvelope = {{0, 64}, {4, 58}, {18, 46}};
    in.sustainPoint = 2;
    in.fadeout = 1400;
    in.vibratoSweep = 48;
    in.vibratoDepth = 3;
    in.vibratoRate = 12;
    Tune(in, kLineNote, kRate / period);
    return in;
}

// 63.93 frames round to 64. The error is larger in proportion than it could be for a bass, and
// TunedLead corrects it with a finetune of 2.
int LinePeriod() { return int(std::lround(kRate / NoteFrequency(kLineNote))); }

}  // namespace

xm::Instrument SquareLead(const char* name, double brightness, double square)
{
    const int period = LinePeriod();
    const double dt = 1.0 / period;
    const size_t attack = Frames(0.2);
    Buffer b(attack + size_t(period) * 64);
    Svf lp;
    // Brightness 0 to 1 moves the resting cutoff from 2200 to 6400 Hz.
    const double cutoff = 2200.0 + 4200.0 * brightness;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        const double phase = double(i % period) / period;
        // The sub-octave takes two periods per cycle, so the loop must hold an even number of
        // periods; its 64 make 32 full cycles.
        const double sub = std::sin(2 * kPi * double(i % (2 * period)) / (2 * period));
        const double osc = (1.0 - square) * Saw(phase, dt) + square * Square(phase, dt) * 0.8 + 0.25 * sub;
        // The cutoff starts doubled and is back to normal after 120 milliseconds, well before the
        // loop begins at 200, so the loop doesn't repeat any of the sweep.
        const double blip = s < 0.12 ? 1.0 - s / 0.12 : 0.0;
        lp.Run(osc, cutoff * (1.0 + blip), 1.1);
        b[i] = std::tanh(lp.low * 1.6);
    }
    return TunedLead(Looped(name, b, attack, 48), period);
}

// Two-operator frequency modulation at 3.5: a cold, ringing bell.
xm::Instrument Bell(const char* name)
{
    const double f = NoteFrequency(kLineNote);
    Buffer b(Frames(1.8));
    double pc = 0, pm = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        pc += f / kRate;
        pm += 3.5 * f / kRate;
        // The modulation falls from 3.1 to 0.5: a bright strike that turns into a nearly pure
        // tone.
        const double index = 2.6 * std::exp(-s * 3.0) + 0.5;
        const double tone = std::sin(2 * kPi * pc + index * std::sin(2 * kPi * pm));
        // A quiet octave below that decays more slowly than the bell itself, so it is what remains
        // at the end.
        const double hum = 0.35 * std::sin(2 * kPi * pc * 0.5) * std::exp(-s * 1.2);
        b[i] = (tone * std::exp(-s * 2.1) + hum) * std::min(1.0, s * 3000.0) * std::min(1.0, (1.8 - s) * 10.0);
    }
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(b);
    in.volume = 50;
    // A flat envelope, since the sample brings its own decay. It holds at the last point until the
    // key is released, and then the fadeout starts.
    in.volumeEnvelope = {{0, 64}, {100, 64}};
    in.sustainPoint = 1;
    in.fadeout = 700;
    Tune(in, kLineNote, f);
    return in;
}

// A saw whose filter opens as the player blows into it.
xm::Instrument Brass(const char* name)
{
    const int period = LinePeriod();
    const double dt = 1.0 / period;
    const size_t attack = Frames(0.3);
    Buffer b(attack + size_t(period) * 64);
    Svf lp;
    for (size_t i = 0; i < b.size(); ++i) {
        // Time stops at the end of the attack, so swell and cutoff stay constant through the loop.
        const double s = std::min(i, attack) / kRate;
        const double phase = double(i % period) / period;
        const double swell = 1.0 - std::exp(-s * 16.0);
        // The filter opens towards 4100 Hz, and from 120 milliseconds on it eases back by up to
        // 900, arriving near 3170 Hz when the loop starts.
        const double cutoff = 500.0 + 3600.0 * swell - 900.0 * std::max(0.0, s - 0.12) / 0.18;
        lp.Run(Saw(phase, dt) + 0.3 * Square(phase, dt), cutoff, 0.9);
        // The level begins at 0.15 and is full after about 14 milliseconds, a soft but not silent
        // start.
        b[i] = std::tanh(1.5 * lp.low) * std::min(1.0, s * 60.0 + 0.15);
    }
    xm::Instrument in = TunedLead(Looped(name, b, attack, 50), period);
    // Starts below full level and rises, unlike the envelope from TunedLead, so the note speaks
    // with a push.
    in.volumeEnvelope = {{0, 40}, {5, 64}, {20, 54}};
    in.vibratoSweep = 80;
    in.vibratoDepth = 4;
    in.vibratoRate = 10;
    return in;
}

// A saw reset by a master oscillator: the tearing edge of a fast lead.
xm::Instrument SyncLead(const char* name)
{
    const int period = LinePeriod();
    const size_t attack = Frames(0.25);
    Buffer b(attack + size_t(period) * 64);
    Svf lp, hp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = std::min(i, attack) / kRate;
        const double master = double(i % period) / period;
        // The slave runs 3.1 times as fast as the master at first and slows towards 2.2, which
        // moves the tear through the harmonics while the pitch stays that of the master.
        const double ratio = 2.2 + 0.9 * std::exp(-s * 9.0);
        // Computed from the master's phase alone, the slave restarts with every period, so the
        // periods in the loop match once the ratio is held.
        const double slave = std::fmod(master * ratio, 1.0);
        // The level halves over the period, which makes the jump at the reset smaller.
        const double v = (2.0 * slave - 1.0) * (1.0 - 0.5 * master);
        lp.Run(v, 4800.0, 0.8);
        hp.Run(lp.low, 240.0, 0.7);
        b[i] = std::tanh(1.8 * hp.high);
    }
    xm::Instrument in = TunedLead(Looped(name, b, attack, 44), period);
    in.vibratoSweep = 24;
    in.vibratoDepth = 5;
    in.vibratoRate = 16;
    return in;
}

xm::Instrument Pluck(const char* name, double brightness)
{
    const double f = NoteFrequency(kLineNote);
    Buffer b(Frames(0.5));
    Svf lp;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double s = i / kRate;
        phase = std::fmod(phase + f / kRate, 1.0);
        const double osc = Saw(phase, f / kRate) * 0.6 + Square(phase, f / kRate) * 0.4;
        // The cutoff starts at 3000 to 6000 Hz depending on brightness and closes towards 500, so
        // the pluck dulls as it fades.
        lp.Run(osc, 500.0 + (2500.0 + 3000.0 * brightness) * std::exp(-s * 16.0), 1.6);
        b[i] = lp.low * std::exp(-s * 6.0) * std::min(1.0, s * 2000.0);
    }
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(b);
    in.volume = 40;
    in.panning = 96;
    Tune(in, kLineNote, f);
    return in;
}

// A plucked string from a delay line that averages itself quiet.
xm::Instrument Harp(const char* name, uint32_t seed)
{
    const int delay = int(kRate / NoteFrequency(kLineNote));
    Rng rng(seed);
    std::vector<double> line(static_cast<size_t>(delay));
    Svf lp;
    // Fills the line with softened noise, the string's state at the moment it is plucked. The
    // filter takes off the harshest part before the string starts to ring.
    for (double& v : line) {
        lp.Run(rng.Signed(), 3500, 0.7);
        v = lp.low;
    }
    Buffer b(Frames(1.3));
    size_t at = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const size_t next = (at + 1) % line.size();
        const double out = line[at];
        // Averaging neighbours weakens high frequencies most on each trip round the line, so the
        // tone mellows as it dies; the factor 0.9985 takes a little from all of them.
        line[at] = 0.5 * (line[at] + line[next]) * 0.9985;
        at = next;
        // Fades the last 50 milliseconds, since the string may still be sounding when the buffer
        // ends.
        b[i] = out * std::min(1.0, (b.size() - i) / (kRate * 0.05));
    }
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(b);
    in.volume = 46;
    in.panning = 160;
    Tune(in, kLineNote, kRate / (delay + 0.5));
    return in;
}

}  // namespace music
