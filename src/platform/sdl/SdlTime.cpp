#include "platform/Window.h"

#include <SDL.h>

namespace platform {

int64_t QueryPerformanceCounter()
{
    return int64_t(SDL_GetPerformanceCounter());
}

int64_t QueryPerformanceFrequency()
{
    return int64_t(SDL_GetPerformanceFrequency());
}

}  // namespace platform
