// Music playback over SDL2_mixer. Modules and samples alike play on the mixer's one music stream,
// which decodes as it plays: a sample file of any length starts at once and takes little memory.
// The sample channels are kept here: a channel is taken while the sample last started on it still
// sounds, and the stream carries the piece of the latest start (one piece of music at a time).
#include "platform/Music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/RegularFile.h"

namespace platform {

struct MusicModule {
    Mix_Music* music = nullptr;
    bool loop = true;
};

struct MusicSample {
    Mix_Music* music = nullptr;   // read from its file while it plays
    bool loop = false;
};

namespace {

bool g_open = false;
int g_error = MusicErr::None;
int g_channels = 0;
MusicModule* g_playing = nullptr;        // the module on the music stream, if any
MusicSample* g_playingSample = nullptr;  // or the sample on it
int g_sampleChannel = -1;                // the channel of that sample's latest start
std::vector<MusicSample*> g_channelSample;   // per channel: the sample last started there, if any

bool Fail(int code)
{
    g_error = code;
    return false;
}

bool Succeed()
{
    g_error = MusicErr::None;
    return true;
}

// Opens a music file for its decoder, telling a missing file from an unreadable one, and reads its
// first bytes so that a decoding failure can be told apart from a file of a kind we have no decoder
// for. Only a regular file is opened: the mixer would block on a FIFO before the window appears. On
// success rw is the open file, rewound, for the decoder to own.
int OpenMusicFile(const char* path, unsigned char magic[4], SDL_RWops*& rw)
{
    std::memset(magic, 0, 4);
    rw = nullptr;
    FileCheck check;
    FILE* f = OpenRegularFile(path, kNoSizeLimit, &check);
    if (!f) return check.refusal == FileRefusal::Missing ? MusicErr::FileNotFound : MusicErr::FileBad;
    const size_t got = std::fread(magic, 1, 4, f);
    const bool readError = std::ferror(f) != 0;
    if (readError || got < 4 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return readError || got == 4 ? MusicErr::FileBad : MusicErr::FileFormat;
    }
    rw = SDL_RWFromFP(f, SDL_TRUE);
    if (!rw) {
        std::fclose(f);
        return MusicErr::FileBad;
    }
    return MusicErr::None;
}

bool IsKnownSampleFormat(const unsigned char m[4])
{
    return std::memcmp(m, "OggS", 4) == 0 || std::memcmp(m, "RIFF", 4) == 0 ||
           std::memcmp(m, "FORM", 4) == 0 || std::memcmp(m, "fLaC", 4) == 0 || std::memcmp(m, "ID3", 3) == 0;
}

// Whether channel is taken: the sample last started there still sounds on the stream.
bool ChannelBusy(int channel)
{
    MusicSample* sample = g_channelSample[size_t(channel)];
    return sample && sample == g_playingSample && Mix_PlayingMusic();
}

// The stream no longer carries the sample (halted, or another piece took it).
void ForgetPlayingSample()
{
    g_playingSample = nullptr;
    g_sampleChannel = -1;
}

}  // namespace

float MusicLibraryVersion()
{
    // Any SDL_mixer 2 offers what the game needs of its music library: looped XM modules and
    // looped Ogg Vorbis samples with status codes. Older mixers report a version below that.
    const SDL_version* v = Mix_Linked_Version();
    if (v && v->major >= 2) return 3.75f;
    return v ? static_cast<float>(v->major) + static_cast<float>(v->minor) / 100.0f : 0.0f;
}

bool MusicInit(int mixrate, int maxChannels, unsigned flags)
{
    if (g_open) return Fail(MusicErr::Busy);
    if (mixrate <= 0 || maxChannels < 0 || flags != 0) return Fail(MusicErr::InvalidParam);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(MusicErr::Init);
    Mix_Init(MIX_INIT_MOD | MIX_INIT_OGG);
    if (Mix_OpenAudio(mixrate, AUDIO_S16SYS, 2, 1024) != 0) {
        const bool busy = std::strstr(SDL_GetError(), "busy") != nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Fail(busy ? MusicErr::Allocated : MusicErr::Init);
    }
    g_channels = Mix_AllocateChannels(maxChannels);
    g_channelSample.assign(size_t(g_channels), nullptr);
    g_open = true;
    return Succeed();
}

int MusicGetError()
{
    return g_error;
}

void MusicClose()
{
    if (!g_open) {
        g_error = MusicErr::Uninitialized;
        return;
    }
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
    g_playing = nullptr;
    ForgetPlayingSample();
    g_channelSample.clear();
    g_channels = 0;
    g_error = MusicErr::None;
}

MusicModule* MusicLoadModule(const char* path)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), nullptr;
    if (!path) return Fail(MusicErr::InvalidParam), nullptr;
    unsigned char magic[4];
    SDL_RWops* rw = nullptr;
    if (int code = OpenMusicFile(path, magic, rw)) return Fail(code), nullptr;

    // Only tracker modules: a stray OGG or MP3 under a module's name is the wrong file.
    Mix_Music* music = Mix_LoadMUSType_RW(rw, MUS_MOD, 1);
    if (!music) return Fail(MusicErr::FileFormat), nullptr;

    MusicModule* module = new MusicModule;
    module->music = music;
    Succeed();
    return module;
}

bool MusicPlayModule(MusicModule* module)
{
    if (!g_open) return Fail(MusicErr::Uninitialized);
    if (!module) return Fail(MusicErr::InvalidParam);
    if (Mix_PlayMusic(module->music, module->loop ? -1 : 1) != 0) return Fail(MusicErr::Play);
    g_playing = module;
    ForgetPlayingSample();   // the module took the stream
    return Succeed();
}

bool MusicSetModuleLooping(MusicModule* module, bool loop)
{
    if (!module) return Fail(MusicErr::InvalidParam);
    module->loop = loop;
    return Succeed();
}

bool MusicStopModule(MusicModule* module)
{
    if (!module) return Fail(MusicErr::InvalidParam);
    if (g_open && g_playing == module) {
        Mix_HaltMusic();
        g_playing = nullptr;
    }
    return Succeed();
}

bool MusicFreeModule(MusicModule* module)
{
    if (!module) return Fail(MusicErr::InvalidParam);
    if (g_playing == module) g_playing = nullptr;
    Mix_FreeMusic(module->music);   // halts it first if it is playing
    delete module;
    return Succeed();
}

MusicSample* MusicLoadSample(int slot, const char* path, unsigned mode, int offset, int length)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), nullptr;
    if (!path || slot < kAnySlot || offset != 0 || length != 0) return Fail(MusicErr::InvalidParam), nullptr;
    unsigned char magic[4];
    SDL_RWops* rw = nullptr;
    if (int code = OpenMusicFile(path, magic, rw)) return Fail(code), nullptr;

    // Only the headers are read now; the sound is decoded as it plays, so the non-blocking request
    // returns at once for a tune of any length and needs no thread of its own.
    if (!IsKnownSampleFormat(magic)) {
        SDL_RWclose(rw);
        return Fail(MusicErr::FileFormat), nullptr;
    }
    Mix_Music* music = Mix_LoadMUSType_RW(rw, MUS_NONE, 1);
    if (!music) return Fail(MusicErr::FileBad), nullptr;

    MusicSample* sample = new MusicSample;
    sample->music = music;
    sample->loop = (mode & MusicMode::LoopNormal) != 0 && (mode & MusicMode::LoopOff) == 0;
    Succeed();
    return sample;
}

int MusicPlaySample(int channel, MusicSample* sample)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), -1;
    if (!sample || channel < kFreeChannel || channel >= g_channels) return Fail(MusicErr::InvalidParam), -1;
    int played = channel;
    if (played == kFreeChannel) {
        for (played = 0; played < g_channels && ChannelBusy(played); ++played) {}
        if (played == g_channels) return Fail(MusicErr::ChannelAlloc), -1;
    }
    // From its beginning, in place of whatever the stream carried.
    if (Mix_PlayMusic(sample->music, sample->loop ? -1 : 1) != 0) return Fail(MusicErr::Play), -1;
    g_playing = nullptr;
    g_playingSample = sample;
    g_sampleChannel = played;
    g_channelSample[size_t(played)] = sample;
    Succeed();
    return played;
}

bool MusicStopChannel(int channel)
{
    if (!g_open) return Fail(MusicErr::Uninitialized);
    if (channel < 0 || channel >= g_channels) return Fail(MusicErr::InvalidParam);
    // The sample falls silent only when this is where it last started; a module is never touched.
    if (g_playingSample && g_sampleChannel == channel) {
        Mix_HaltMusic();
        ForgetPlayingSample();
    }
    g_channelSample[size_t(channel)] = nullptr;
    return Succeed();
}

void MusicFreeSample(MusicSample* sample)
{
    if (!sample) {
        Fail(MusicErr::InvalidParam);
        return;
    }
    for (MusicSample*& owner : g_channelSample)
        if (owner == sample) owner = nullptr;
    if (g_playingSample == sample) ForgetPlayingSample();
    Mix_FreeMusic(sample->music);   // halts it first if it is playing
    delete sample;
    Succeed();
}

}  // namespace platform
