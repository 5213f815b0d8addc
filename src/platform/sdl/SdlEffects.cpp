// Sound effects over SDL2_mixer's chunks and channels. The music plays on the mixer's music stream
// and keeps its channel numbers to itself, so the mixer's channels 0..voices-1 are the effects'
// voices. Each effect is read and converted to the output's format once, at load, in every pitch
// asked for; a start is then a channel, a volume and a pan, mixed on SDL's audio thread.
#include "platform/Effects.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "platform/WaveFile.h"

namespace platform {

struct EffectSound {
    std::vector<std::vector<int16_t>> pcm;   // per pitch: interleaved in the output's channels
    std::vector<Mix_Chunk*> chunks;          // per pitch, over pcm (which they do not own)
    float lengthMs = 0.0f;
};

namespace {

// The music opens its output this way (32000 Hz, 16-bit stereo, 1024-frame buffers); an output the
// effects open themselves is the same, so that the music can join it later.
const int kRate = 32000;
const int kBufferFrames = 1024;
// No effect file is anywhere near this long (a minute and more of 16-bit stereo sound).
const long long kMaxEffectFileBytes = 16LL << 20;

bool g_open = false;
bool g_ownsOutput = false;   // the effects opened the output, not the music
int g_voices = 0;
int g_rate = 0;
int g_channels = 0;
float g_master = 1.0f;
std::vector<float> g_voiceVolume;
std::vector<const EffectSound*> g_voiceSound;
std::atomic<int64_t> g_mixedFrames{0};
std::atomic<int> g_bufferFrames{kBufferFrames};

// Whether the mixer's output is still open: the music may have closed it at the program's end.
bool OutputOpen()
{
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

// After the music and every voice are mixed: counts what the output has been given.
void CountMixed(void*, Uint8*, int bytes)
{
    const int frame = 2 * g_channels;
    if (frame <= 0) return;
    g_bufferFrames.store(bytes / frame, std::memory_order_relaxed);
    g_mixedFrames.fetch_add(bytes / frame, std::memory_order_relaxed);
}

int MixVolume(float volume)
{
    const float v = std::clamp(volume * g_master, 0.0f, 1.0f);
    return int(std::lround(v * MIX_MAX_VOLUME));
}

// The file's whole bytes, or the status of why not.
int ReadEffectFile(const char* path, std::string& bytes)
{
    FileCheck check;
    std::FILE* file = OpenRegularFile(path, kMaxEffectFileBytes, &check);
    if (!file) {
        if (check.refusal == FileRefusal::Missing) return EffectErr::FileNotFound;
        if (check.refusal == FileRefusal::TooLarge) return EffectErr::FileFormat;
        return EffectErr::FileUnreadable;
    }
    ReadToEnd(file, size_t(kMaxEffectFileBytes), bytes);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? EffectErr::FileUnreadable : EffectErr::None;
}

}  // namespace

int EffectsOpen(int voices)
{
    if (g_open) return EffectErr::None;
    if (voices <= 0 || voices > 256) return EffectErr::InvalidParam;

    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        // Nobody plays yet: an output of the music's own kind, exactly as asked (SDL converts for a
        // device that differs), so that the music's opening later finds it as it would have made it.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return EffectErr::NoDevice;
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return EffectErr::NoDevice;
        }
        g_ownsOutput = true;
        Mix_QuerySpec(&rate, &format, &channels);
    }
    if (format != AUDIO_S16SYS || channels < 1 || rate <= 0) {
        EffectsClose();
        return EffectErr::NoDevice;
    }
    if (Mix_AllocateChannels(-1) < voices) Mix_AllocateChannels(voices);
    g_rate = rate;
    g_channels = channels;
    g_voices = voices;
    g_voiceVolume.assign(size_t(voices), 0.0f);
    g_voiceSound.assign(size_t(voices), nullptr);
    g_mixedFrames.store(0);
    Mix_SetPostMix(CountMixed, nullptr);
    g_open = true;
    return EffectErr::None;
}

void EffectsClose()
{
    if (g_open && OutputOpen()) {
        for (int v = 0; v < g_voices; ++v) Mix_HaltChannel(v);
        Mix_SetPostMix(nullptr, nullptr);
    }
    if (g_ownsOutput && OutputOpen()) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_open = g_ownsOutput = false;
    g_voices = 0;
    g_voiceVolume.clear();
    g_voiceSound.clear();
}

EffectSound* EffectLoad(const char* path, const float* pitches, int pitchCount, int* error)
{
    int ignored = 0;
    int& status = error ? *error : ignored;
    if (!g_open) return status = EffectErr::NotOpen, nullptr;
    if (!path || !pitches || pitchCount < 1 || pitchCount > kMaxEffectPitches) return status = EffectErr::InvalidParam, nullptr;
    for (int i = 0; i < pitchCount; ++i)
        if (!(pitches[i] > 0.25f && pitches[i] < 4.0f)) return status = EffectErr::InvalidParam, nullptr;

    std::string bytes;
    if ((status = ReadEffectFile(path, bytes)) != EffectErr::None) return nullptr;
    WaveSound wave;
    if (!ReadWave(bytes, &wave)) return status = EffectErr::FileFormat, nullptr;

    EffectSound* sound = new (std::nothrow) EffectSound;
    if (!sound) return status = EffectErr::Memory, nullptr;
    sound->lengthMs = float(double(wave.samples.size()) * 1000.0 / wave.rate);
    for (int i = 0; i < pitchCount; ++i) {
        const std::vector<int16_t> mono = Resampled(wave, pitches[i], g_rate);
        std::vector<int16_t> pcm(mono.size() * size_t(g_channels));
        for (size_t f = 0; f < mono.size(); ++f)
            for (int c = 0; c < g_channels; ++c) pcm[f * size_t(g_channels) + size_t(c)] = mono[f];
        sound->pcm.push_back(std::move(pcm));
    }
    for (std::vector<int16_t>& pcm : sound->pcm) {
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()), Uint32(pcm.size() * 2));
        if (!chunk) {
            EffectFree(sound);
            return status = EffectErr::Memory, nullptr;
        }
        sound->chunks.push_back(chunk);
    }
    status = EffectErr::None;
    return sound;
}

void EffectFree(EffectSound* sound)
{
    if (!sound) return;
    const bool output = OutputOpen();
    for (int v = 0; v < g_voices; ++v)
        if (g_voiceSound[size_t(v)] == sound) {
            if (output) Mix_HaltChannel(v);
            g_voiceSound[size_t(v)] = nullptr;
        }
    // A chunk over samples of ours: its free releases the chunk alone, and stops it where it plays.
    for (Mix_Chunk* chunk : sound->chunks) {
        if (output) Mix_FreeChunk(chunk);
        else SDL_free(chunk);
    }
    delete sound;
}

float EffectLengthMs(const EffectSound* sound)
{
    return sound ? sound->lengthMs : 0.0f;
}

int EffectPlay(int voice, const EffectSound* sound, int pitch, float volume, float pan)
{
    if (!g_open || !OutputOpen()) return EffectErr::NotOpen;
    if (voice < 0 || voice >= g_voices || !sound || pitch < 0 || size_t(pitch) >= sound->chunks.size() ||
        !(volume >= 0.0f) || !(pan >= -1.0f && pan <= 1.0f))
        return EffectErr::InvalidParam;
    // A halt drops the voice's pan (the mixer forgets a channel's effects when its sound ends), so the
    // pan is set on the silent voice, and the start is mixed panned from its first buffer on.
    const float left = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float right = pan < 0.0f ? 1.0f + pan : 1.0f;
    Mix_HaltChannel(voice);
    g_voiceVolume[size_t(voice)] = volume;
    g_voiceSound[size_t(voice)] = sound;
    Mix_Volume(voice, MixVolume(volume));
    Mix_SetPanning(voice, Uint8(std::lround(left * 255)), Uint8(std::lround(right * 255)));
    const bool started = Mix_PlayChannel(voice, sound->chunks[size_t(pitch)], 0) == voice;
    return started ? EffectErr::None : EffectErr::InvalidParam;
}

void EffectsHold(bool hold)
{
    if (!g_open || !OutputOpen()) return;
    for (int v = 0; v < g_voices; ++v) {
        if (hold) Mix_Pause(v);
        else Mix_Resume(v);
    }
}

void EffectsSetMasterVolume(float volume)
{
    g_master = std::clamp(volume, 0.0f, 1.0f);
    if (!g_open || !OutputOpen()) return;
    for (int v = 0; v < g_voices; ++v) Mix_Volume(v, MixVolume(g_voiceVolume[size_t(v)]));
}

int64_t EffectsMixedFrames()
{
    return g_mixedFrames.load(std::memory_order_relaxed);
}

int EffectsBufferFrames()
{
    return g_bufferFrames.load(std::memory_order_relaxed);
}

int EffectsOutputRate()
{
    return g_rate;
}

}  // namespace platform
