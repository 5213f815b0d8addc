#pragma once
// What a host (platform/sdl, platform/null) implements beneath the recording layer. The game never
// calls these: it calls the functions of the same names in Window.h, which the recording layer
// (Recording.cpp) implements over these, so that it can keep or replace what the host delivers. A
// host implements every other function of Window.h (and Music.h) itself, and knows nothing of
// recordings.
#include <cstdint>

#include "platform/Window.h"

namespace platform::host {

// Takes the next message off the host's queue: what the desktop sent, what tests posted as the
// desktop would (PostMessage) and the game's own MSG_QUIT (PostQuitMessage). False when none waits.
bool PeekMessage(Message* message);
// Sleeps until a message waits (or a while has passed); at once when one waits already.
void WaitMessage();
// Shows the finished frame of dc's window.
bool SwapBuffers(DeviceContext* dc);
// Sleeps until at least shortestSeconds have passed since the previous call returned.
void PaceFrame(double shortestSeconds);
// The high-resolution counter and its ticks per second.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();
// The window a message taken from a recording goes to: the first window made that still exists,
// null when there is none.
Window* FirstWindow();

}  // namespace platform::host
