// The high-resolution counter: the system's steady clock, in nanoseconds.
#include "platform/Host.h"

#include <chrono>

namespace platform::host {

int64_t QueryPerformanceCounter()
{
    return int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
}

int64_t QueryPerformanceFrequency()
{
    return 1000000000;
}

}  // namespace platform::host
