#pragma once
// Sound effects: short sounds read whole into memory when they load, each in a few pitches made
// then, played on a fixed pool of voices that mix over the music on the audio output's own thread.
// A call that fails returns its status (EffectErr) and leaves everything as it was.
// Implemented over SDL2_mixer in platform/sdl/SdlEffects.cpp.
#include <cstdint>

namespace platform {

struct EffectSound;   // a loaded effect, in every pitch it was loaded with

namespace EffectErr {
enum : int {
    None = 0,
    NoDevice = 1,      // no audio output could be opened
    NotOpen = 2,       // EffectsOpen has not succeeded (or EffectsClose came since)
    FileNotFound = 3,
    FileUnreadable = 4,
    FileFormat = 5,    // not a whole 16-bit PCM wave file (truncated, garbage, another encoding)
    Memory = 6,
    InvalidParam = 7,
};
}

// The most pitches one effect is loaded in.
constexpr int kMaxEffectPitches = 8;

// Opens voices voices on the audio output: the music's output when it is open already, else an output
// of the same kind. Opening again while open is a success that changes nothing.
int EffectsOpen(int voices);
// Silences every voice and gives the output back when these opened it. Loaded effects stay valid for
// EffectFree.
void EffectsClose();

// Reads the wave file at path and makes one copy of it at each of the pitches (1 the file's own,
// 1.05 a little higher and shorter), ready to play. Null on failure, with the status in *error.
EffectSound* EffectLoad(const char* path, const float* pitches, int pitchCount, int* error);
// Stops the voices playing the sound and releases it. Null is ignored.
void EffectFree(EffectSound* sound);
// The length in milliseconds of the effect at its file's own pitch.
float EffectLengthMs(const EffectSound* sound);

// Starts pitch number pitch of the sound on voice, in place of whatever the voice was playing, at
// volume 0..1 (times the master volume), panned from -1 (left) through 0 (both sides alike) to 1.
int EffectPlay(int voice, const EffectSound* sound, int pitch, float volume, float pan);
// Holds every voice where its sound stands (true), or lets them all go on (false). A start on a held
// voice plays at once.
void EffectsHold(bool hold);
// Scales every voice, playing or not: 0 silence, 1 the volumes as given.
void EffectsSetMasterVolume(float volume);

// Sample frames the output has mixed since it opened: where in the output a sound started now
// begins, give or take one mixing buffer (EffectsBufferFrames).
int64_t EffectsMixedFrames();
int EffectsBufferFrames();
int EffectsOutputRate();

}  // namespace platform
