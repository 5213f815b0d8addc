/*
 * Builds the whole file in memory, header first and low byte first, then writes it in one call.
 */
#include "sfx/WavWriter.h"

#include <cstdio>

namespace wav {
namespace {

constexpr uint32_t kRate = 44100;
constexpr unsigned kChannels = 1;
constexpr unsigned kBytesPerSample = 2;

struct Bytes {
    std::vector<uint8_t> out;
    void U8(unsigned v) { out.push_back(uint8_t(v)); }
    void U16(unsigned v) { U8(v & 0xff); U8((v >> 8) & 0xff); }
    void U32(uint32_t v) { U16(v & 0xffff); U16(v >> 16); }
    void Tag(const char* four) { out.insert(out.end(), four, four + 4); }
};

}  // namespace

std::vector<uint8_t> Encode(const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * kBytesPerSample);
    Bytes b;
    b.Tag("RIFF");
    // Counts what follows this field: WAVE, the fmt chunk and the data chunk, so 100 samples give
    // 4 + 24 + 208 = 236.
    b.U32(4 + (8 + 16) + (8 + dataBytes));
    b.Tag("WAVE");
    b.Tag("fmt ");
    b.U32(16);
    b.U16(1);   // PCM
    b.U16(kChannels);
    b.U32(kRate);
    b.U32(kRate * kChannels * kBytesPerSample);
    b.U16(kChannels * kBytesPerSample);
    b.U16(8 * kBytesPerSample);
    b.Tag("data");
    b.U32(dataBytes);
    // The cast keeps the two's complement bits: -2 is stored as FE FF.
    for (int16_t v : samples) b.U16(uint16_t(v));
    return b.out;
}

bool Write(const std::vector<int16_t>& samples, const std::string& path)
{
    const std::vector<uint8_t> bytes = Encode(samples);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes the buffer and can fail too; it comes first so that a short write still
    // closes the file.
    return std::fclose(f) == 0 && ok;
}

}  // namespace wav
