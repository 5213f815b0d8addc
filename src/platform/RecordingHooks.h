#pragma once
// What a host implementation of the platform layer calls so that games can be recorded and replayed:
// its message queue reports what it delivers and asks for recorded messages, its counter passes
// every reading through here, and its buffer swap tells of every finished frame.
#include <cstdint>

#include "platform/Window.h"

namespace platform::recording {

enum class Mode { Live, Record, Replay };
Mode CurrentMode();

// Record: a message from the desktop is being handed to the game.
void Delivered(const Message& message);

// Replay: the next recorded message before the game's next idle pass, if there is one (its window is
// left null for the caller to fill in). ended is set once the whole recording has been played.
bool NextMessage(Message* message, bool* ended);

// The game found no message waiting: a pass of its loop in which it may draw a frame.
void IdlePass();

// A reading of the counter and its frequency: the live ones, recorded; or the recorded ones.
int64_t Counter(int64_t live);
int64_t Frequency(int64_t live);

// A frame is finished and about to be shown.
void FrameDone();

}  // namespace platform::recording
