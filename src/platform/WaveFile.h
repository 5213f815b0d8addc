#pragma once
// Reading 16-bit PCM wave files (the sound effects) from memory, and changing their pitch.
#include <cstdint>
#include <string_view>
#include <vector>

struct WaveSound {
    int rate = 0;                   // sample frames per second
    std::vector<int16_t> samples;   // one channel (a stereo file's two are averaged)
};

// A RIFF WAVE file whose fmt chunk says 16-bit PCM with one or two channels and whose data chunk is
// there whole. Chunks of other kinds are passed over. False for anything else: a file cut short, a
// header that claims more than the file holds, another encoding.
bool ReadWave(std::string_view bytes, WaveSound* sound);

// The sound played pitch times faster (and so that much higher), at outputRate frames a second,
// by linear interpolation between the file's samples.
std::vector<int16_t> Resampled(const WaveSound& sound, double pitch, int outputRate);
