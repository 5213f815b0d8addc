#pragma once
// The sampled instruments of the level modules, synthesised from scratch.
#include "music/XmWriter.h"

#include <cstdint>

namespace music {

// 1-based instrument numbers as the patterns use them.
enum InstrumentId : uint8_t {
    kKick = 1, kSnare, kHat, kOpenHat, kCrash, kBass, kLead, kPluck, kPad,
    kInstrumentCount = kPad,
};

struct Timbre {
    double brightness = 0.5;   // 0 dark .. 1 bright: filter cut-offs of bass, lead and pad
    double drive = 0.3;        // 0 clean .. 1 gritty: bass and lead saturation
    double leadSquare = 0.5;   // lead waveform: 0 saw .. 1 square
    double kickPunch = 0.5;    // kick pitch sweep depth
    uint32_t seed = 1;
};

// Every instrument, in InstrumentId order.
std::vector<xm::Instrument> MakeInstruments(const Timbre& timbre);

}  // namespace music
