// Feeds arbitrary bytes to the wave reader every effect file goes through, and what it accepts to the
// resampler that makes the effect's pitches. An accepted sound has a rate a file can have and at
// least one sample, each from the file's data; its resampled copies are as long as the pitch says.
#include "platform/WaveFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WaveSound sound;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!ReadWave(bytes, &sound)) return 0;
    if (sound.rate < 1000 || sound.rate > 384000 || sound.samples.empty()) std::abort();
    // Two bytes a sample at the least (a stereo file's pairs become one), within the file.
    if (sound.samples.size() * 2 > size) std::abort();

    for (const double pitch : {0.9, 1.0, 1.1}) {
        const double expected = double(sound.samples.size() - 1) * 32000.0 / (sound.rate * pitch) + 1;
        const std::vector<int16_t> out = Resampled(sound, pitch, 32000);
        if (std::fabs(double(out.size()) - expected) > 1.5) std::abort();
    }
    return 0;
}
