// Music without an output: every call checks its arguments and the music files as the game's own
// mixer does and reports the same status codes, and what it starts plays silently. A file is only
// opened, never decoded, so any regular file under a music name loads.
#include "platform/Music.h"

#include <cstdio>
#include <vector>

#include "platform/RegularFile.h"

namespace platform {

struct MusicModule {
    bool loop = true;
};

struct MusicSample {
    bool loop = false;
};

namespace {

bool g_open = false;
int g_error = MusicErr::None;
MusicModule* g_playing = nullptr;          // the module on the silent stream, if any
MusicSample* g_playingSample = nullptr;    // or the sample on it
int g_sampleChannel = -1;                  // the channel of that sample's latest start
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

// MusicErr::None when path names a regular file that can be opened.
int CheckMusicFile(const char* path)
{
    FileCheck check;
    std::FILE* f = OpenRegularFile(path, kNoSizeLimit, &check);
    if (!f) return check.refusal == FileRefusal::Missing ? MusicErr::FileNotFound : MusicErr::FileBad;
    std::fclose(f);
    return MusicErr::None;
}

int Channels()
{
    return int(g_channelSample.size());
}

// A channel is taken while the sample last started there is the one the stream carries: nothing
// silent ever ends by itself.
bool ChannelBusy(int channel)
{
    MusicSample* sample = g_channelSample[size_t(channel)];
    return sample && sample == g_playingSample;
}

void ForgetPlayingSample()
{
    g_playingSample = nullptr;
    g_sampleChannel = -1;
}

}  // namespace

float MusicLibraryVersion()
{
    return 3.75f;
}

bool MusicInit(int mixrate, int maxChannels, unsigned flags)
{
    if (g_open) return Fail(MusicErr::Busy);
    if (mixrate <= 0 || maxChannels < 0 || flags != 0) return Fail(MusicErr::InvalidParam);
    g_channelSample.assign(size_t(maxChannels), nullptr);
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
    g_open = false;
    g_playing = nullptr;
    ForgetPlayingSample();
    g_channelSample.clear();
    g_error = MusicErr::None;
}

MusicModule* MusicLoadModule(const char* path)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), nullptr;
    if (!path) return Fail(MusicErr::InvalidParam), nullptr;
    if (int code = CheckMusicFile(path)) return Fail(code), nullptr;
    Succeed();
    return new MusicModule;
}

bool MusicPlayModule(MusicModule* module)
{
    if (!g_open) return Fail(MusicErr::Uninitialized);
    if (!module) return Fail(MusicErr::InvalidParam);
    g_playing = module;
    ForgetPlayingSample();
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
    if (g_playing == module) g_playing = nullptr;
    return Succeed();
}

bool MusicFreeModule(MusicModule* module)
{
    if (!module) return Fail(MusicErr::InvalidParam);
    if (g_playing == module) g_playing = nullptr;
    delete module;
    return Succeed();
}

MusicSample* MusicLoadSample(int slot, const char* path, unsigned mode, int offset, int length)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), nullptr;
    if (!path || slot < kAnySlot || offset != 0 || length != 0) return Fail(MusicErr::InvalidParam), nullptr;
    if (int code = CheckMusicFile(path)) return Fail(code), nullptr;
    MusicSample* sample = new MusicSample;
    sample->loop = (mode & MusicMode::LoopNormal) != 0 && (mode & MusicMode::LoopOff) == 0;
    Succeed();
    return sample;
}

int MusicPlaySample(int channel, MusicSample* sample)
{
    if (!g_open) return Fail(MusicErr::Uninitialized), -1;
    if (!sample || channel < kFreeChannel || channel >= Channels()) return Fail(MusicErr::InvalidParam), -1;
    int played = channel;
    if (played == kFreeChannel) {
        for (played = 0; played < Channels() && ChannelBusy(played); ++played) {}
        if (played == Channels()) return Fail(MusicErr::ChannelAlloc), -1;
    }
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
    if (channel < 0 || channel >= Channels()) return Fail(MusicErr::InvalidParam);
    if (g_playingSample && g_sampleChannel == channel) ForgetPlayingSample();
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
    delete sample;
    Succeed();
}

}  // namespace platform
