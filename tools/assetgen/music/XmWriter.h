#pragma once
// A FastTracker 2 extended module (XM, version 0x0104) in memory, and its writer.
#include <cstdint>
#include <string>
#include <vector>

namespace xm {

constexpr uint8_t kKeyOff = 97;   // note value that releases the instrument

struct Cell {
    uint8_t note = 0;         // 1 (C-0) .. 96 (B-7), kKeyOff, 0 for none
    uint8_t instrument = 0;   // 1-based, 0 for none
    uint8_t volume = 0;       // volume column: 0x10 + 0..64 sets the volume, 0 for none
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells;   // rows * channels, row-major

    Pattern(int channelCount, int rowCount = 64) : rows(rowCount), cells(size_t(channelCount) * rowCount) {}
    Cell& At(int row, int channel, int channelCount) { return cells[size_t(row) * channelCount + channel]; }
};

struct EnvelopePoint {
    uint16_t tick;
    uint16_t value;   // 0..64
};

struct Instrument {
    std::string name;
    std::vector<int16_t> data;   // one sample, 16-bit; written delta-encoded
    uint32_t loopStart = 0;      // in sample frames
    uint32_t loopLength = 0;     // 0: no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relativeNote = 0;
    uint8_t panning = 128;
    std::vector<EnvelopePoint> volumeEnvelope;   // empty: no envelope
    int sustainPoint = -1;                       // index into the envelope, -1 for none
    uint16_t fadeout = 0;                        // after key-off
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct Module {
    std::string name;
    int channels = 8;
    int tempo = 6;     // ticks per row
    int bpm = 125;
    int restart = 0;   // order index the song returns to after its last order
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// The file image of the module.
std::vector<uint8_t> Encode(const Module& module);
// Writes the module to path; false when the file could not be written.
bool Write(const Module& module, const std::string& path);
// Seconds the module plays from its first order to its last, before it returns to restart.
double Duration(const Module& module);

}  // namespace xm
