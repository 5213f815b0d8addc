#pragma once
// Music playback for the game: tracker modules and looped samples on a software mixer, with the
// numeric status codes the sound manager reports in the log. Every call records the status of its
// own outcome (MusicErr::None on success), which MusicGetError returns until the next call.
// Implemented over SDL2_mixer in platform/sdl/SdlMusic.cpp.

namespace platform {

struct MusicModule;   // a loaded tracker module (XM)
struct MusicSample;   // a loaded sample (OGG, WAV, FLAC), decoded from its file as it plays

// Status codes of the last call. The sound manager turns them into text.
namespace MusicErr {
enum : int {
    None = 0,
    Busy = 1,              // the call is not allowed once the library is initialised
    Uninitialized = 2,     // MusicInit has not succeeded yet (or MusicClose came since)
    Init = 3,              // no output device could be opened
    Allocated = 4,         // the output device is in use
    Play = 5,              // starting playback failed
    OutputFormat = 6,
    Cooperative = 7,
    CreateBuffer = 8,
    FileNotFound = 9,
    FileFormat = 10,       // the file exists but no decoder understands it
    FileBad = 11,          // the file could not be read or decoded completely
    Memory = 12,
    Version = 13,
    InvalidParam = 14,
    NoEax = 15,
    ChannelAlloc = 16,     // every mixing channel is busy
    Record = 17,
    MediaPlayer = 18,
};
}

// Sample modes for MusicLoadSample; they may be or-ed together.
namespace MusicMode {
enum : unsigned {
    LoopOff = 0x00000001u,
    LoopNormal = 0x00000002u,   // the sample repeats endlessly when played
    Bits8 = 0x00000008u,
    Bits16 = 0x00000010u,
    Mono = 0x00000020u,
    Stereo = 0x00000040u,
    Unsigned = 0x00000080u,
    Signed = 0x00000100u,
    NonBlocking = 0x01000000u,  // the load may finish in the background
};
}

constexpr int kAnySlot = -1;      // MusicLoadSample: any free sample slot
constexpr int kFreeChannel = -1;  // MusicPlaySample: any free channel

// The library's version, comparable with the 3.75 the game was written against.
float MusicLibraryVersion();

// Opens the output at mixrate Hz, 16-bit stereo, with maxChannels sample channels.
// Flags are reserved and must be 0. True on success.
bool MusicInit(int mixrate, int maxChannels, unsigned flags);
// The status code of the last call.
int MusicGetError();
// Stops everything and closes the output. Handles still loaded stay valid for freeing.
void MusicClose();

// Loads a tracker module; null on failure. A new module loops when it reaches its end.
MusicModule* MusicLoadModule(const char* path);
// Starts the module from its beginning (one module plays at a time). True on success.
bool MusicPlayModule(MusicModule* module);
// Whether the module starts over at its end (on by default). The mixer fixes the repeat count when
// a module starts, so a change reaches a module already playing only at its next play.
bool MusicSetModuleLooping(MusicModule* module, bool loop);
// Silences the module if it is the one playing. True unless module is null.
bool MusicStopModule(MusicModule* module);
// Stops and releases the module. True unless module is null.
bool MusicFreeModule(MusicModule* module);

// Opens a sample file; only its headers are read here, the sound is decoded while it plays, so a
// file of any length loads at once. slot must be kAnySlot or a slot number >= 0; offset and length
// (bytes into the file, 0 for all of it) are reserved for raw data and must be 0 for files.
// Null on failure.
MusicSample* MusicLoadSample(int slot, const char* path, unsigned mode, int offset, int length);
// Plays the sample from its start on channel (kFreeChannel for any free one), looped when it was
// loaded with LoopNormal. Samples and modules share one stream, so the start silences any other
// music (and an earlier start of the same sample). A channel stays taken while the sample last
// started on it sounds. Returns the channel it plays on, or -1 on failure.
int MusicPlaySample(int channel, MusicSample* sample);
// Silences the channel: the sample stops when this is the channel of its latest start, and the
// channel is free again. True on success (including a channel that was already silent).
bool MusicStopChannel(int channel);
// Stops every channel playing the sample and releases it. Null is ignored.
void MusicFreeSample(MusicSample* sample);

}  // namespace platform
