/*
 * Turns successive counter readings into frame times in milliseconds and keeps them in a ring from
 * which the frame rate is averaged.
 */
#include "base/TimeManager.h"

#include "platform/Window.h"

TimeManager& TimeManager::Instance()
{
    static TimeManager instance(platform::QueryPerformanceCounter, platform::QueryPerformanceFrequency());
    return instance;
}

TimeManager::TimeManager(Counter counter_, int64_t frequency_)
    : counter(counter_), lastCounter(0), frequency(frequency_), sampleIndex(0)
{
    lastCounter = counter();
}

TimeManager::~TimeManager() {}

float TimeManager::GetElapsed()
{
    const int64_t previous = lastCounter;
    lastCounter = counter();
    // The difference of the full readings is scaled, so long uptimes lose no precision.
    const float elapsed = float(double(lastCounter - previous) * 1000.0 / double(frequency));
    samples[sampleIndex] = elapsed;
    // Wrapping at 30 makes the next reading overwrite the oldest one.
    if (++sampleIndex == kSampleCount) sampleIndex = 0;
    return elapsed;
}

void TimeManager::Restart()
{
    lastCounter = counter();
}

float TimeManager::GetFps()
{
    float sum = 0.0f;
    for (int i = 0; i < kSampleCount; ++i) sum += samples[i];
    // Thirty frames of 20 ms sum to 600, a mean of 20, giving 50 a second.
    return float(1000.0 / (sum / 30.0));
}
