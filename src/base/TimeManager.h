#pragma once
// Frame timing from the high-resolution counter, with the last 30 frame times for the frame-rate read-out.
#include <array>
#include <cstdint>

class TimeManager {
public:
    using Counter = int64_t (*)();

    static TimeManager& Instance();

    // The counter and its frequency can be supplied, so that tests control time.
    TimeManager(Counter counter, int64_t frequency);
    virtual ~TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    float GetElapsed();   // milliseconds since the previous reading, recorded in the ring
    float GetFps();       // frames per second over the 30 recorded frame times
    // The next reading counts from now, and nothing is recorded in the ring: for time the game spent
    // away (minimised), which is no frame's time.
    void Restart();

    static const int kSampleCount = 30;

private:
    Counter counter;
    int64_t lastCounter;
    int64_t frequency;
    std::array<float, kSampleCount> samples{};
    int sampleIndex;
};
