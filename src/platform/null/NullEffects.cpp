// Sound effects without an output: the voices open, the effect files are read and checked as the
// game's own mixer reads them (so that the same files fail with the same statuses), and what starts
// plays silently. No output ever mixes, so EffectsMixedFrames stays at 0.
#include "platform/Effects.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "platform/WaveFile.h"

namespace platform {

// Holds no samples: the pitch count is kept to bound the index given to EffectPlay, and the length
// to answer EffectLengthMs.
struct EffectSound {
    int pitches = 0;
    float lengthMs = 0.0f;
};

namespace {

const int kRate = 32000;
const long long kMaxEffectFileBytes = 16LL << 20;

bool g_open = false;
int g_voices = 0;

}  // namespace

int EffectsOpen(int voices)
{
    // A repeated open succeeds without looking at its argument, and the first voice count stays.
    if (g_open) return EffectErr::None;
    if (voices <= 0 || voices > 256) return EffectErr::InvalidParam;
    g_voices = voices;
    g_open = true;
    return EffectErr::None;
}

void EffectsClose()
{
    // Sounds already loaded outlive the close and still need EffectFree.
    g_open = false;
    g_voices = 0;
}

EffectSound* EffectLoad(const char* path, const float* pitches, int pitchCount, int* error)
{
    int ignored = 0;
    int& status = error ? *error : ignored;
    if (!g_open) return status = EffectErr::NotOpen, nullptr;
    if (!path || !pitches || pitchCount < 1 || pitchCount > kMaxEffectPitches) return status = EffectErr::InvalidParam, nullptr;
    // Both bounds are exclusive, so exactly 0.25 or 4 fails, and the negated test refuses NaN as
    // well.
    for (int i = 0; i < pitchCount; ++i)
        if (!(pitches[i] > 0.25f && pitches[i] < 4.0f)) return status = EffectErr::InvalidParam, nullptr;

    FileCheck check;
    std::FILE* file = OpenRegularFile(path, kMaxEffectFileBytes, &check);
    if (!file) {
        // A file over the size limit is reported as a bad format, not as unreadable.
        status = check.refusal == FileRefusal::Missing    ? EffectErr::FileNotFound
                 : check.refusal == FileRefusal::TooLarge ? EffectErr::FileFormat
                                                          : EffectErr::FileUnreadable;
        return nullptr;
    }
    std::string bytes;
    ReadToEnd(file, size_t(kMaxEffectFileBytes), bytes);
    // The error flag must be fetched before fclose, after which the stream may not be touched.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return status = EffectErr::FileUnreadable, nullptr;
    WaveSound wave;
    if (!ReadWave(bytes, &wave)) return status = EffectErr::FileFormat, nullptr;

    EffectSound* sound = new (std::nothrow) EffectSound;
    if (!sound) return status = EffectErr::Memory, nullptr;
    sound->pitches = pitchCount;
    // This is the length at the file's own speed, whatever pitches were asked for: 16000 samples
    // at 32000 Hz make 500 ms. ReadWave refuses rates below 1000, so the divisor is never zero.
    sound->lengthMs = float(double(wave.samples.size()) * 1000.0 / wave.rate);
    status = EffectErr::None;
    return sound;
}

void EffectFree(EffectSound* sound)
{
    delete sound;
}

float EffectLengthMs(const EffectSound* sound)
{
    return sound ? sound->lengthMs : 0.0f;
}

int EffectPlay(int voice, const EffectSound* sound, int pitch, float volume, float pan)
{
    if (!g_open) return EffectErr::NotOpen;
    // Here pitch is an index into the list given to EffectLoad, not a factor: a sound loaded with
    // three pitches takes 0 to 2. Volume has no upper limit, and NaN fails the negated
    // comparisons.
    if (voice < 0 || voice >= g_voices || !sound || pitch < 0 || pitch >= sound->pitches || !(volume >= 0.0f) ||
        !(pan >= -1.0f && pan <= 1.0f))
        return EffectErr::InvalidParam;
    return EffectErr::None;
}

void EffectsHold(bool) {}

void EffectsSetMasterVolume(float) {}

int64_t EffectsMixedFrames()
{
    return 0;
}

int EffectsBufferFrames()
{
    return 0;
}

int EffectsOutputRate()
{
    return g_open ? kRate : 0;
}

}  // namespace platform
