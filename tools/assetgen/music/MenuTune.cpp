#include "music/MenuTune.h"

#include "music/Rng.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace music {
namespace {

constexpr int kRate = 32000;
constexpr double kBpm = 84.0;
constexpr int kBars = 16;
constexpr double kBeat = 60.0 / kBpm;
constexpr double kPi = 3.14159265358979323846;
// Longer than any note's release and the echo of the last notes: what rings past the loop's end
// is folded back over its start, as it would sound when the tune comes round again.
constexpr double kTailSeconds = 6.0;
constexpr int64_t kRunOn = 8192;   // frames encoded past the loop's end

const size_t kLoopFrames = size_t(std::lround(kBars * 4 * kBeat * kRate));

double MidiFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Bus {
    std::vector<float> left, right;
    Bus() : left(kLoopFrames + size_t(kTailSeconds * kRate)), right(left.size()) {}
    void Add(size_t i, double l, double r)
    {
        if (i >= left.size()) return;
        left[i] += float(l);
        right[i] += float(r);
    }
    // Wraps the tail onto the start, so the bus becomes one period of an endless loop.
    void Fold()
    {
        for (size_t i = kLoopFrames; i < left.size(); ++i) {
            left[i % kLoopFrames] += left[i];
            right[i % kLoopFrames] += right[i];
        }
        left.resize(kLoopFrames);
        right.resize(kLoopFrames);
    }
};

struct Mix {
    Bus dry, echo, hall;
    // A voice's sample goes to the dry bus and, in proportion, to the echo and the reverb.
    void Add(size_t i, double l, double r, double echoSend, double hallSend)
    {
        dry.Add(i, l, r);
        echo.Add(i, l * echoSend, r * echoSend);
        hall.Add(i, l * hallSend, r * hallSend);
    }
};

size_t At(double beats) { return size_t(std::lround(beats * kBeat * kRate)); }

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

struct Lowpass {   // trapezoidal state-variable filter, low-pass output
    double ic1 = 0, ic2 = 0;
    double Run(double x, double g, double k)
    {
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return v2;
    }
};

double Coefficient(double cutoff) { return std::tan(kPi * std::min(cutoff, kRate * 0.45) / kRate); }

struct ChordSlot {
    double bar, bars;
    std::vector<int> pad;   // MIDI notes
    int bass;
};

const std::vector<ChordSlot> kChords = {
    {0, 2, {50, 57, 60, 64, 65}, 38},    // Dm9
    {2, 2, {46, 53, 57, 60, 62}, 34},    // Bbmaj7 with the ninth
    {4, 2, {53, 57, 60, 64, 67}, 41},    // Fmaj7 with the ninth
    {6, 2, {48, 55, 62, 64, 67}, 36},    // Cadd9
    {8, 2, {55, 58, 62, 65, 69}, 31},    // Gm9
    {10, 2, {58, 60, 62, 65, 69}, 34},   // Bbmaj7
    {12, 2, {57, 62, 64, 65, 69}, 33},   // Dm over A
    {14, 1, {57, 62, 64, 69}, 33},       // Asus4
    {15, 1, {57, 61, 64, 67}, 33},       // A7, leading back to D minor
};

// Three detuned saws per note, slow attack and release, the filter opening through the chord.
void Pads(Mix& mix, Rng& rng)
{
    const double detune[3] = {-0.0042, 0.0, 0.0047};
    for (const ChordSlot& c : kChords) {
        const size_t start = At(c.bar * 4);
        const double hold = c.bars * 4 * kBeat;
        const double release = 2.4;
        const size_t frames = size_t((hold + release) * kRate);
        for (int note : c.pad) {
            const double f = MidiFrequency(note);
            double phase[3];
            for (double& p : phase) p = (rng.Signed() + 1.0) / 2.0;
            Lowpass lpL, lpR;
            double g = 0;
            for (size_t i = 0; i < frames; ++i) {
                const double t = double(i) / kRate;
                double v[3];
                for (int k = 0; k < 3; ++k) {
                    const double dt = f * (1.0 + detune[k]) / kRate;
                    phase[k] = std::fmod(phase[k] + dt, 1.0);
                    v[k] = 2.0 * phase[k] - 1.0 - Blep(phase[k], dt);
                }
                // The swell is slow: a new coefficient every 32 frames is plenty.
                if (i % 32 == 0) g = Coefficient(700.0 + 1900.0 * std::sin(kPi * std::min(1.0, t / hold)));
                const double l = lpL.Run(v[0] + 0.6 * v[1], g, 1.2);
                const double r = lpR.Run(v[2] + 0.6 * v[1], g, 1.2);
                double env = std::min(1.0, t / 1.4);
                if (t > hold) env *= std::exp(-(t - hold) * 2.2);
                const double a = 0.055 * env;
                mix.Add(start + i, l * a, r * a, 0.0, 0.35);
            }
        }
    }
}

// A soft sine bass under each chord, pulsing on the first beat and the off-beat of the second.
void Bass(Mix& mix)
{
    for (const ChordSlot& c : kChords) {
        for (int bar = 0; bar < int(c.bars); ++bar) {
            for (double beat : {0.0, 1.5, 2.0}) {
                const double length = beat == 2.0 ? 1.9 : (beat == 0.0 ? 1.4 : 0.45);
                const size_t start = At((c.bar + bar) * 4 + beat);
                const double f = MidiFrequency(c.bass + 12);
                const size_t frames = size_t((length + 0.3) * kRate);
                for (size_t i = 0; i < frames; ++i) {
                    const double t = double(i) / kRate;
                    double env = std::min(1.0, t / 0.02);
                    if (t > length) env *= std::exp(-(t - length) * 18.0);
                    const double s = std::sin(2 * kPi * f * t) + 0.18 * std::sin(4 * kPi * f * t);
                    const double a = 0.12 * env * (beat == 1.5 ? 0.7 : 1.0);
                    mix.Add(start + i, s * a, s * a, 0.0, 0.05);
                }
            }
        }
    }
}

// A bell-like FM pluck.
void Pluck(Mix& mix, size_t start, double note, double level, double pan)
{
    const double f = MidiFrequency(note);
    const size_t frames = size_t(1.2 * kRate);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double index = 2.6 * std::exp(-t * 7.0);
        const double s = std::sin(2 * kPi * f * t + index * std::sin(2 * kPi * f * 2.0 * t));
        const double env = std::min(1.0, t / 0.003) * std::exp(-t * 4.5);
        const double a = level * env * s;
        mix.Add(start + i, a * (1.0 - pan), a * pan, 0.45, 0.25);
    }
}

// Sixteenths up and down the chord, an octave above the pad; quiet in the first bars.
void Arpeggio(Mix& mix)
{
    static const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (const ChordSlot& c : kChords) {
        const int steps = int(c.bars * 16);
        for (int s = 0; s < steps; ++s) {
            const double bar = c.bar + s / 16.0;
            const int idx = order[s % 8] % int(c.pad.size());
            const double accent = s % 4 == 0 ? 1.0 : 0.7;
            const double build = bar < 2 ? 0.5 + 0.25 * bar : 1.0;
            Pluck(mix, At(bar * 4), c.pad[idx] + 12, 0.085 * accent * build, s % 2 ? 0.32 : 0.68);
        }
    }
}

// The melody of the second half, a soft triangle with a little vibrato.
void Melody(Mix& mix)
{
    struct Note { double beat, beats; int note; };
    static const Note notes[] = {
        {32, 2, 74}, {34, 1, 77}, {35, 1, 79}, {36, 3, 81}, {39, 1, 79},
        {40, 2, 77}, {42, 1, 74}, {43, 1, 72}, {44, 4, 74},
        {48, 2, 69}, {50, 1, 72}, {51, 1, 74}, {52, 2, 77}, {54, 2, 76},
        {56, 2, 74}, {58, 2, 76}, {60, 3, 73},
    };
    for (const Note& n : notes) {
        const double length = n.beats * kBeat * 0.92;
        const size_t start = At(n.beat);
        const double f = MidiFrequency(n.note);
        const size_t frames = size_t((length + 0.6) * kRate);
        double phase = 0;
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / kRate;
            const double vibrato = 1.0 + 0.004 * std::sin(2 * kPi * 5.0 * t) * std::min(1.0, t / 0.6);
            phase = std::fmod(phase + f * vibrato / kRate, 1.0);
            const double tri = 4.0 * std::fabs(phase - 0.5) - 1.0;
            double env = std::min(1.0, t / 0.06);
            if (t > length) env *= std::exp(-(t - length) * 9.0);
            const double a = 0.075 * env * tri;
            mix.Add(start + i, a * 0.55, a * 0.45, 0.35, 0.4);
        }
    }
}

// Light drums from the fifth bar: a soft kick, a shaker on the eighths, a distant snare.
void Drums(Mix& mix, Rng& rng)
{
    for (int bar = 4; bar < kBars; ++bar) {
        for (double beat : {0.0, 2.0, bar % 2 ? 3.5 : -1.0}) {
            if (beat < 0) continue;
            const size_t start = At(bar * 4 + beat);
            double phase = 0;
            for (size_t i = 0; i < size_t(0.35 * kRate); ++i) {
                const double t = double(i) / kRate;
                phase += (42.0 + 90.0 * std::exp(-t * 28.0)) / kRate;
                const double s = std::sin(2 * kPi * phase) * std::exp(-t * 9.0) * std::min(1.0, t / 0.002);
                mix.Add(start + i, s * 0.26, s * 0.26, 0.0, 0.02);
            }
        }
        for (int e = 0; e < 8; ++e) {
            const size_t start = At(bar * 4 + e * 0.5);
            Lowpass lp;
            double previous = 0;
            const double level = e % 2 ? 0.09 : 0.055;
            for (size_t i = 0; i < size_t(0.09 * kRate); ++i) {
                const double t = double(i) / kRate;
                const double n = rng.Signed();
                const double high = n - previous;   // first difference: only the hiss
                previous = n;
                const double s = lp.Run(high, Coefficient(9000.0), 1.0) * std::exp(-t * 45.0);
                mix.Add(start + i, s * level * 0.8, s * level * 1.2, 0.0, 0.15);
            }
        }
        for (double beat : {1.0, 3.0}) {
            const size_t start = At(bar * 4 + beat);
            Lowpass lp;
            for (size_t i = 0; i < size_t(0.25 * kRate); ++i) {
                const double t = double(i) / kRate;
                const double noise = lp.Run(rng.Signed(), Coefficient(3200.0), 0.8);
                const double tone = std::sin(2 * kPi * 210.0 * t) * std::exp(-t * 30.0);
                const double s = (noise * std::exp(-t * 16.0) * 1.4 + tone * 0.5) * std::min(1.0, t / 0.001);
                mix.Add(start + i, s * 0.07, s * 0.07, 0.1, 0.6);
            }
        }
    }
}

// Runs an effect over the looping input until it has settled, and keeps one period of its
// output: what the effect puts out while the tune goes round and round.
template <typename Effect>
void Periodic(const Bus& in, Bus& out, Effect effect)
{
    out.left.assign(kLoopFrames, 0.0f);
    out.right.assign(kLoopFrames, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < kLoopFrames; ++i) {
            double l = in.left[i], r = in.right[i];
            effect(l, r);
            if (pass == 1) {
                out.left[i] = float(l);
                out.right[i] = float(r);
            }
        }
    }
}

// A dotted-eighth echo that bounces between the sides.
struct PingPong {
    std::vector<double> left, right;
    size_t pos = 0;
    PingPong() : left(size_t(0.75 * kBeat * kRate)), right(left.size()) {}
    void operator()(double& l, double& r)
    {
        const double dl = left[pos], dr = right[pos];
        left[pos] = r * 0.7 + dr * 0.45;
        right[pos] = l * 0.7 + dl * 0.45;
        pos = (pos + 1) % left.size();
        l = dl;
        r = dr;
    }
};

// A small hall: parallel damped combs into series all-passes, per side with spread lengths.
struct Hall {
    struct Comb {
        std::vector<double> line;
        size_t pos = 0;
        double store = 0;
        double Run(double x)
        {
            const double y = line[pos];
            store = y * 0.75 + store * 0.25;
            line[pos] = x + store * 0.84;
            pos = (pos + 1) % line.size();
            return y;
        }
    };
    struct AllPass {
        std::vector<double> line;
        size_t pos = 0;
        double Run(double x)
        {
            const double b = line[pos];
            line[pos] = x + b * 0.5;
            pos = (pos + 1) % line.size();
            return b - x;
        }
    };
    std::vector<Comb> combs[2];
    std::vector<AllPass> passes[2];
    Hall()
    {
        static const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491};
        static const int passLengths[] = {556, 441, 341};
        for (int side = 0; side < 2; ++side) {
            const int spread = side * 23;
            for (int n : combLengths) combs[side].push_back({std::vector<double>(size_t((n + spread) * kRate / 44100)), 0, 0});
            for (int n : passLengths) passes[side].push_back({std::vector<double>(size_t((n + spread) * kRate / 44100)), 0});
        }
    }
    double Side(int side, double x)
    {
        double y = 0;
        for (Comb& c : combs[side]) y += c.Run(x * 0.05);
        for (AllPass& a : passes[side]) y = a.Run(y);
        return y;
    }
    void operator()(double& l, double& r)
    {
        const double mono = (l + r) * 0.5;
        l = Side(0, mono);
        r = Side(1, mono);
    }
};

std::vector<float> Render()
{
    Mix mix;
    Rng rng(8125);
    Pads(mix, rng);
    Bass(mix);
    Arpeggio(mix);
    Melody(mix);
    Drums(mix, rng);
    mix.dry.Fold();
    mix.echo.Fold();
    mix.hall.Fold();

    Bus echoed, hall;
    Periodic(mix.echo, echoed, PingPong());
    for (size_t i = 0; i < kLoopFrames; ++i) {
        mix.hall.left[i] += echoed.left[i] * 0.3f;
        mix.hall.right[i] += echoed.right[i] * 0.3f;
    }
    Periodic(mix.hall, hall, Hall());

    std::vector<float> out(kLoopFrames * 2);
    double peak = 1e-9;
    for (size_t i = 0; i < kLoopFrames; ++i) {
        out[2 * i] = mix.dry.left[i] + echoed.left[i] * 0.6f + hall.left[i];
        out[2 * i + 1] = mix.dry.right[i] + echoed.right[i] * 0.6f + hall.right[i];
        peak = std::max({peak, std::fabs(double(out[2 * i])), std::fabs(double(out[2 * i + 1]))});
    }
    // About -3 dB at the loudest moment, which puts the tune as loud as the level modules.
    const float gain = float(0.71 / peak);
    for (float& v : out) v *= gain;
    return out;
}

bool WritePages(ogg_stream_state& os, FILE* f, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, size_t(page.header_len), f) != size_t(page.header_len)) return false;
        if (std::fwrite(page.body, 1, size_t(page.body_len), f) != size_t(page.body_len)) return false;
    }
    return true;
}

bool Encode(const std::vector<float>& pcm, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.5f) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Kaldrex menu");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4b414c44);   // a fixed serial keeps the file the same from build to build

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    bool ok = WritePages(os, f, true);

    // The encoder is fed the start of the loop again after its end, and the stream is cut at
    // the loop length by the granule position of its last packet. Without that run-on the last
    // block would be coded against silence and the loop would tick where end meets start.
    const int64_t loop = int64_t(pcm.size() / 2);
    const int64_t frames = loop + kRunOn;
    const int64_t chunk = 4096;
    bool ended = false;
    for (int64_t done = 0; !ended && ok;) {
        const int64_t n = std::min(chunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (int64_t i = 0; i < n; ++i) {
                const size_t frame = size_t((done + i) % loop);
                buffer[0][i] = pcm[2 * frame];
                buffer[1][i] = pcm[2 * frame + 1];
            }
        }
        vorbis_analysis_wrote(&vd, int(n));   // 0 marks the end of the stream
        while (!ended && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (!ended && vorbis_bitrate_flushpacket(&vd, &packet)) {
                if (packet.granulepos >= loop) {
                    packet.granulepos = loop;
                    packet.e_o_s = 1;
                    ended = true;
                }
                ogg_stream_packetin(&os, &packet);
                ok = WritePages(os, f, ended) && ok;
            }
        }
        if (n == 0) break;
        done += n;
    }
    ok = ended && ok;

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteMenuTune(const std::string& path)
{
    if (Encode(Render(), path)) return true;
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace music
