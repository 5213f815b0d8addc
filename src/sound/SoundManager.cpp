/*
 * Holds one piece of music, a module or a sample, and starts or stops it by the music setting.
 * Loading either kind first frees both, then goes through ApplyMusicSetting, the one place that
 * starts playback, so a new piece obeys the setting from the outset. The module and sample
 * pointers, null when nothing of that kind is held, are the state these steps share, and their
 * null checks turn a failed load into silence.
 */
#include "sound/SoundManager.h"

#include "base/LogManager.h"
#include "base/Settings.h"
#include "platform/Music.h"

namespace {

// The position in the table is the status code: 0 gives "No errors", 9 "File not found". An entry
// inserted or moved shifts the text of those after it.
const char* const kErrorTexts[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
    "This command failed because FSOUND_Init was not called",
    "Error initializing output device.",
    "The output device is already in use and cannot be reused.",
    "Playing the sound failed.",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware.",
    "Error creating hardware sound buffer.",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory ",
    "The version number of this file format is not supported",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output.",
    "Failed to allocate a new channel",
    "Recording not supported on this device",
    "Required Mediaplayer codec is not installed",
};

const unsigned kErrorTextCount = sizeof kErrorTexts / sizeof kErrorTexts[0];

// Sample loads: any free slot, looped, 16-bit signed, and allowed to finish in the background.
const unsigned kSampleMode = platform::MusicMode::LoopNormal | platform::MusicMode::Bits16 |
                             platform::MusicMode::Signed | platform::MusicMode::NonBlocking;
// Stops the build if the combined flags ever differ from the value the menu tune is loaded with.
static_assert(kSampleMode == 0x1000112u, "sample mode of the menu tune");

const char* CurrentErrorText()
{
    return FmodErrorText(platform::MusicGetError());
}

}  // namespace

const char* FmodErrorText(int code)
{
    // The conversion lets one comparison cover both ends: -1 becomes a huge number and fails the
    // same test as 19.
    const unsigned index = static_cast<unsigned>(code);
    return index < kErrorTextCount ? kErrorTexts[index] : "Unknown error";
}

SoundManager& SoundManager::Instance()
{
    static SoundManager instance;
    return instance;
}

SoundManager::SoundManager()
{
    if (platform::MusicLibraryVersion() < 3.75f) LOG(ERROR, "FMod error: %s", CurrentErrorText());
    if (!platform::MusicInit(32000, 64, 0)) LOG(ERROR, "FMod error: %s", CurrentErrorText());
}

SoundManager::~SoundManager()
{
    // Both releases call into the library, so they come before it is closed.
    ReleaseModule();
    ReleaseSample();
    platform::MusicClose();
}

void SoundManager::ApplyMusicSetting()
{
    if (Settings::Instance().bMusic) {
        if (module) {
            platform::MusicPlayModule(module);
            platform::MusicSetModuleLooping(module, true);
        }
        if (sample) channel = platform::MusicPlaySample(platform::kFreeChannel, sample);
    } else {
        // Stopping keeps the piece loaded, so switching the music on again needs no file.
        if (module) platform::MusicStopModule(module);
        if (sample) platform::MusicStopChannel(channel);
    }
}

void SoundManager::PlaySong(const char* path)
{
    ReleaseSample();
    ReleaseModule();
    module = platform::MusicLoadModule(path);
    // Logged before the setting is applied, so that the status of the load is not hidden by that
    // of the start.
    LOG(ERROR, "FMod error: %s", CurrentErrorText());
    ApplyMusicSetting();
    LOG(ERROR, "FMod error: %s", CurrentErrorText());
}

void SoundManager::PlaySample(const char* path)
{
    ReleaseModule();
    ReleaseSample();
    sample = platform::MusicLoadSample(platform::kAnySlot, path, kSampleMode, 0, 0);
    LOG(ERROR, "FMod error: %s", CurrentErrorText());
    ApplyMusicSetting();
    LOG(ERROR, "FMod error: %s", CurrentErrorText());
}

void SoundManager::ReleaseSample()
{
    if (!sample) return;
    // The channel is stopped before the sample it plays is freed; the null afterwards makes a
    // second release do nothing.
    platform::MusicStopChannel(channel);
    platform::MusicFreeSample(sample);
    sample = nullptr;
}

void SoundManager::ReleaseModule()
{
    if (!module) return;
    platform::MusicStopModule(module);
    platform::MusicFreeModule(module);
    module = nullptr;
}
