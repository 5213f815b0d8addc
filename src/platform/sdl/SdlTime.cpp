// The high-resolution counter over SDL's.
#include "platform/Host.h"

#include <SDL.h>

namespace platform::host {

int64_t QueryPerformanceCounter()
{
    return int64_t(SDL_GetPerformanceCounter());
}

int64_t QueryPerformanceFrequency()
{
    return int64_t(SDL_GetPerformanceFrequency());
}

}  // namespace platform::host
