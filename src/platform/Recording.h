#pragma once
// Recorded games. A game depends only on its seed, its settings, the messages the desktop delivers
// and the readings of the high-resolution counter; a recording keeps all of these, so that the game
// can be shown again frame for frame. The recording is a layer between the host and the game: it
// implements the message queue's taking, the counter, the buffer swap and the frame pacing of
// Window.h over the host's own (Host.h), so that it keeps what the host delivers or plays a recording
// back in place of the desktop. Nothing above this layer knows the difference, and no host needs to.
//
// The file is text, one record a line:
//   kaldrex-recording 1           the format and its version
//   seed S                        the calendar time the game was seeded with
//   frequency F                   counter ticks per second
//   setting NAME VALUE            a setting the game started with (any number of them)
//   m MESSAGE WPARAM LPARAM       a message from the desktop, delivered to the game
//   c TICKS                       a counter reading, TICKS after the previous one
//   p [N]                         the game found no message waiting (N times in a row; default 1)
//   f TICKS                       shorthand for "p" followed by "c TICKS": one ordinary frame
//   end                           the end of the game; a recording without it is incomplete
// Lines starting with '#' and blank lines are ignored, so a test or a person can write one by hand.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RecordedSetting {
    std::string name;
    int value = 0;
};

const int kRecordingVersion = 1;

// Starts writing a recording of this run to path. False, with a reason, when the file can't be made.
bool StartRecording(const char* path, const std::vector<RecordedSetting>& settings, std::string* error);

// Reads the recording at path, checks all of it and makes this run play it back: its settings are
// returned, the desktop's own messages are ignored but for the window's close button and Escape, and
// when the recording ends the game is told to quit. fast: the frames follow each other as fast as they are
// drawn, rather than at the pace they were recorded at. False, with a reason, for a missing,
// truncated, corrupted or newer recording.
bool StartReplay(const char* path, bool fast, std::vector<RecordedSetting>* settings, std::string* error);

// Ends the recording being written or played, if any, and goes back to the desktop's own messages and
// counter. False, with a reason, when a recording being written could not be written whole.
bool FinishRecording(std::string* error);

// The calendar time in seconds, for seeding the game's generator: the recorded one in a replay.
uint32_t CalendarTime();

// A word of a recording as the one line that refuses it quotes it: a short piece of it, with
// whatever would upset a terminal shown as '?'.
std::string QuoteRecordedWord(const std::string& word);

// Something to do with every finished frame just before it is shown (frame numbers count from 0).
using FrameObserver = void (*)(int frame);
void SetFrameObserver(FrameObserver observer);

}  // namespace platform
