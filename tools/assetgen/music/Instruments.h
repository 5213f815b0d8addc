#pragma once
// The sampled instruments of the level modules, synthesised from scratch. Each tune picks its own
// voices from these and shapes them with its own parameters.
#include "music/XmWriter.h"

#include <cstdint>

namespace music {

struct KickShape {
    double seconds = 0.42;
    double baseHz = 44.0;     // where the pitch sweep ends
    double sweepHz = 170.0;   // how far above it the sweep starts
    double sweepRate = 32.0;  // per second
    double decay = 7.5;       // per second
    double drive = 1.8;
    double click = 0.5;       // level of the noise click on the attack
};

// Drums and other unpitched hits (played at C-4).
xm::Instrument Kick(const char* name, const KickShape& shape, uint32_t seed);
xm::Instrument Snare(const char* name, double toneHz, double noiseHz, double decay, double seconds, uint32_t seed);
xm::Instrument Clap(const char* name, uint32_t seed);
xm::Instrument Clank(const char* name, uint32_t seed);               // a struck steel plate
xm::Instrument MetalHat(const char* name, double seconds, double decay, double cutoff, uint32_t seed, uint8_t volume);
xm::Instrument Shaker(const char* name, uint32_t seed);
xm::Instrument Ride(const char* name, uint32_t seed);
xm::Instrument Gong(const char* name, uint32_t seed);
xm::Instrument NoiseCrash(const char* name, double seconds, double decay, double cutoff, uint32_t seed);

// Pitched drums, tuned so that their note is their pitch.
xm::Instrument Timpani(const char* name);
xm::Instrument Tom(const char* name, uint32_t seed);

// Basses, tuned.
xm::Instrument AcidBass(const char* name, double resonance, double drive);
xm::Instrument SubBass(const char* name, double grit);
xm::Instrument PickedBass(const char* name);
xm::Instrument ReeseBass(const char* name);

// Chords: held pads and short stabs.
xm::Instrument DronePad(const char* name, double cutoff, uint32_t seed);
xm::Instrument Strings(const char* name, uint32_t seed);
xm::Instrument SawStab(const char* name, uint32_t seed);
xm::Instrument SquareStab(const char* name);

// Lines: leads and plucks.
xm::Instrument SquareLead(const char* name, double brightness, double square);
xm::Instrument Bell(const char* name);
xm::Instrument Brass(const char* name);
xm::Instrument SyncLead(const char* name);
xm::Instrument Pluck(const char* name, double brightness);
xm::Instrument Harp(const char* name, uint32_t seed);

}  // namespace music
