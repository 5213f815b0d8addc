// The frame timer against a counter the test moves by hand.
#include "base/TimeManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int64_t now = 0;
int64_t FakeCounter() { return now; }

const int64_t kFrequency = 10000000;   // 10 MHz, as desktop performance counters commonly run
const int64_t kPerMs = kFrequency / 1000;

}  // namespace

TEST(FrameTimer, FirstReadingMeasuresFromConstruction)
{
    now = 5000000;
    TimeManager timer(FakeCounter, kFrequency);
    now += 250 * kPerMs;
    EXPECT_EQ(250.0f, timer.GetElapsed());
    now += 16 * kPerMs;
    EXPECT_EQ(16.0f, timer.GetElapsed());
}

TEST(FrameTimer, SameTickGivesZero)
{
    now = 123;
    TimeManager timer(FakeCounter, kFrequency);
    EXPECT_EQ(0.0f, timer.GetElapsed());
    now += 7;
    EXPECT_FLOAT_EQ(0.0007f, timer.GetElapsed());
    EXPECT_EQ(0.0f, timer.GetElapsed());
}

TEST(FrameTimer, SteadyFramesGiveTheirRate)
{
    struct Case {
        int64_t frequency;
        int64_t countsPerFrame;
        float elapsed;
        float fps;
    };
    const Case cases[] = {
        {kFrequency, 20 * kPerMs, 20.0f, 50.0f},
        {1000000000, 25000000, 25.0f, 40.0f},   // a nanosecond clock
        {3579545, 3579545, 1000.0f, 1.0f},      // the old ACPI timer rate, one frame a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        now = 0;
        TimeManager timer(FakeCounter, c.frequency);
        for (int i = 0; i < 45; ++i) {
            now += c.countsPerFrame;
            EXPECT_EQ(c.elapsed, timer.GetElapsed());
        }
        EXPECT_FLOAT_EQ(c.fps, timer.GetFps());
    }
}

TEST(FrameTimer, UnfilledSlotsCountAsZero)
{
    now = 0;
    TimeManager timer(FakeCounter, kFrequency);
    now += 30 * kPerMs;
    timer.GetElapsed();
    EXPECT_FLOAT_EQ(1000.0f, timer.GetFps());   // 30 ms spread over 30 slots: 1 ms a frame
}

TEST(FrameTimer, RingHoldsTheLastThirtyReadings)
{
    now = 0;
    TimeManager timer(FakeCounter, kFrequency);
    // Slot 0 holds a 100 ms reading, slots 1 to 29 hold 10 ms each.
    now += 100 * kPerMs;
    timer.GetElapsed();
    for (int i = 1; i < 30; ++i) {
        now += 10 * kPerMs;
        timer.GetElapsed();
    }
    EXPECT_FLOAT_EQ(1000.0f / 13.0f, timer.GetFps());   // (100 + 29 * 10) / 30 = 13 ms

    // The 31st reading replaces the 100 ms one in slot 0, not any other.
    now += 10 * kPerMs;
    timer.GetElapsed();
    EXPECT_FLOAT_EQ(100.0f, timer.GetFps());

    // And the 32nd replaces slot 1.
    now += 40 * kPerMs;
    timer.GetElapsed();
    EXPECT_FLOAT_EQ(1000.0f / 11.0f, timer.GetFps());
}

TEST(FrameTimer, LongPauseIsNotClamped)
{
    now = 0;
    TimeManager timer(FakeCounter, kFrequency);
    now += int64_t(10) * 60 * 1000 * kPerMs;   // ten minutes minimised
    EXPECT_EQ(600000.0f, timer.GetElapsed());
    EXPECT_FLOAT_EQ(0.05f, timer.GetFps());   // 600000 ms over 30 slots
}

TEST(FrameTimer, ExactAfterDaysOfUptime)
{
    // Readings near 2^62 no longer fit a double exactly; the difference must be taken first.
    struct Case {
        int64_t start;
        int64_t step;
        float elapsed;
    };
    const Case cases[] = {
        {(int64_t(1) << 62) + 1, 3, float(3 * 1000.0 / double(kFrequency))},
        {(int64_t(1) << 62) + 1, 20 * kPerMs, 20.0f},
        {INT64_MAX - 20 * kPerMs, 20 * kPerMs, 20.0f},
        {int64_t(86400) * 30 * kFrequency + 7, 16 * kPerMs + 6, float((16 * kPerMs + 6) * 1000.0 / double(kFrequency))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        now = c.start;
        TimeManager timer(FakeCounter, kFrequency);
        now += c.step;
        EXPECT_EQ(c.elapsed, timer.GetElapsed());
    }
}
