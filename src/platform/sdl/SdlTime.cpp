/*
 * Passes SDL's counter and frequency through the recording hooks, which answer with recorded
 * values in a replay.
 */
#include "platform/RecordingHooks.h"
#include "platform/Window.h"

#include <SDL.h>

namespace platform {

int64_t QueryPerformanceCounter()
{
    return recording::Counter(int64_t(SDL_GetPerformanceCounter()));
}

int64_t QueryPerformanceFrequency()
{
    // Recorded ticks give true seconds only with their own recorded frequency.
    return recording::Frequency(int64_t(SDL_GetPerformanceFrequency()));
}

}  // namespace platform
