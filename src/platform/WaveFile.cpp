/*
 * Turns the bytes of a wave file into mono 16-bit samples, and resamples such a sound to another
 * pitch and output rate. ReadWave checks the outer header, then walks the chunks until a valid
 * format has been followed by sample data, and writes to the caller's sound only once both have
 * passed. Resampled works from that result and returns a new list, leaving its input alone. No
 * state is kept between calls.
 */
#include "platform/WaveFile.h"

#include <cmath>
#include <cstring>

namespace {

// Assembles the value low byte first, so neither the host's byte order nor the alignment of p
// matters. The caller must have made sure that four bytes are there.
uint32_t Le32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint16_t Le16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(b[0] | b[1] << 8);
}

// Rates a sound card or a file of ours could have; anything else is a broken header.
const uint32_t kLowestRate = 1000;
const uint32_t kHighestRate = 384000;

}  // namespace

bool ReadWave(std::string_view bytes, WaveSound* sound)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size counts everything after its own field; a file shorter than that was cut short.
    const uint64_t riffEnd = uint64_t(Le32(bytes.data() + 4)) + 8;
    if (riffEnd > bytes.size()) return false;

    int channels = 0;
    uint32_t rate = 0;
    size_t at = 12;
    while (at + 8 <= riffEnd) {
        const char* chunk = bytes.data() + at;
        const uint64_t size = Le32(chunk + 4);
        const uint64_t body = at + 8;
        // Both are 64-bit, so a claimed size near 4 GiB cannot wrap round and slip under riffEnd.
        if (body + size > riffEnd) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return false;
            const uint16_t format = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = Le32(chunk + 12);
            const uint16_t blockAlign = Le16(chunk + 20);
            const uint16_t bits = Le16(chunk + 22);
            if (format != 1 || bits != 16 || (channels != 1 && channels != 2) || blockAlign != 2 * channels ||
                rate < kLowestRate || rate > kHighestRate)
                return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels == 0) return false;   // the format comes first
            const size_t frame = size_t(2 * channels);
            if (size % frame != 0) return false;
            const size_t frames = size_t(size) / frame;
            if (frames == 0) return false;
            sound->rate = int(rate);
            sound->samples.resize(frames);
            const char* p = bytes.data() + body;
            for (size_t i = 0; i < frames; ++i, p += frame) {
                int v = int16_t(Le16(p));
                // The sum is made in int, where two loud samples cannot overflow. Halving rounds
                // toward zero: -3 and 0 give -1.
                if (channels == 2) v = (v + int16_t(Le16(p + 2))) / 2;
                sound->samples[i] = int16_t(v);
            }
            return true;
        }
        // Chunks are padded to an even length.
        at = size_t(body + size + (size & 1));
    }
    return false;
}

std::vector<int16_t> Resampled(const WaveSound& sound, double pitch, int outputRate)
{
    std::vector<int16_t> out;
    const size_t n = sound.samples.size();
    // Written as a negation so that a NaN pitch is refused too.
    if (n == 0 || !(pitch > 0) || outputRate <= 0 || sound.rate <= 0) return out;
    const double step = double(sound.rate) * pitch / double(outputRate);
    // Five samples at a step of 2 give 4 / 2 + 1 = 3 output samples, read at positions 0, 2 and 4.
    const size_t length = size_t(double(n - 1) / step) + 1;
    out.resize(length);
    for (size_t i = 0; i < length; ++i) {
        const double position = double(i) * step;
        const size_t k = size_t(position);
        const double t = position - double(k);
        const double a = sound.samples[k];
        // The last sample has no right-hand neighbour to read.
        const double b = k + 1 < n ? sound.samples[k + 1] : 0.0;
        out[i] = int16_t(std::lround(a + (b - a) * t));
    }
    return out;
}
