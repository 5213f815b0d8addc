// Music playback over SDL2_mixer: modules go to the mixer's one music stream, samples are decoded
// into chunks and played on its channels.
#include "platform/Music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

struct MusicModule {
    Mix_Music* music = nullptr;
    bool loop = true;
};

struct MusicSample {
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
};

namespace {

bool g_open = false;
int g_error = MusicErr::None;
int g_channels = 0;
MusicModule* g_playing = nullptr;   // the module on the music stream, if any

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

// Tells a missing file from an unreadable one before a decoder sees it, and reads its first bytes
// so that a decoding failure can be told apart from a file of a kind we have no decoder for.
int ProbeFile(const char* path, unsigned char magic[4])
{
    std::memset(magic, 0, 4);
    FILE* f = std::fopen(path, "rb");
    if (!f) return (errno == ENOENT || errno == ENOTDIR) ? MusicErr::FileNotFound : MusicErr::FileBad;
    const size_t got = std::fread(magic, 1, 4, f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return MusicErr::FileBad;
    if (got < 4) return MusicErr::FileFormat;
    return MusicErr::None;
}

bool IsKnownSampleFormat(const unsigned char m[4])
{
    return std::memcmp(m, "OggS", 4) == 0 || std::memcmp(m, "RIFF", 4) == 0 ||
           std::memcmp(m, "FORM", 4) == 0 || std::memcmp(m, "fLaC", 4) == 0;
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
    g_channels = 0;
    g_error = MusicErr::None;
}

MusicModule* MusicLoadModule(const char* path)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), nullptr;
    if (!path) return Fail(MusicErr::InvalidParam), nullptr;
    unsigned char magic[4];
    if (int code = ProbeFile(path, magic)) return Fail(code), nullptr;

    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) return Fail(MusicErr::FileBad), nullptr;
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
    if (int code = ProbeFile(path, magic)) return Fail(code), nullptr;

    // Decoded whole at once: the menu tune takes a fraction of a second, so the non-blocking
    // request needs no thread of its own.
    Mix_Chunk* chunk = Mix_LoadWAV(path);
    if (!chunk) return Fail(IsKnownSampleFormat(magic) ? MusicErr::FileBad : MusicErr::FileFormat), nullptr;

    MusicSample* sample = new MusicSample;
    sample->chunk = chunk;
    sample->loop = (mode & MusicMode::LoopNormal) != 0 && (mode & MusicMode::LoopOff) == 0;
    Succeed();
    return sample;
}

int MusicPlaySample(int channel, MusicSample* sample)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), -1;
    if (!sample || channel < kFreeChannel || channel >= g_channels) return Fail(MusicErr::InvalidParam), -1;
    const int played = Mix_PlayChannel(channel, sample->chunk, sample->loop ? -1 : 0);
    if (played < 0) return Fail(channel == kFreeChannel ? MusicErr::ChannelAlloc : MusicErr::Play), -1;
    Succeed();
    return played;
}

bool MusicStopChannel(int channel)
{
    if (!g_open) return Fail(MusicErr::Uninitialized);
    if (channel < 0 || channel >= g_channels) return Fail(MusicErr::InvalidParam);
    Mix_HaltChannel(channel);
    return Succeed();
}

void MusicFreeSample(MusicSample* sample)
{
    if (!sample) {
        Fail(MusicErr::InvalidParam);
        return;
    }
    Mix_FreeChunk(sample->chunk);   // halts every channel still playing it
    delete sample;
    Succeed();
}

}  // namespace platform
