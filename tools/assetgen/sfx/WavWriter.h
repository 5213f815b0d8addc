#pragma once
// A RIFF WAVE file of 16-bit mono PCM at 44100 Hz, with a fmt and a data chunk and nothing else.
#include <cstdint>
#include <string>
#include <vector>

namespace wav {

// The file image of the samples.
std::vector<uint8_t> Encode(const std::vector<int16_t>& samples);
// Writes the samples to path; false when the file could not be written.
bool Write(const std::vector<int16_t>& samples, const std::string& path);

}  // namespace wav
