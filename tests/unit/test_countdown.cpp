// The whole-millisecond timers: ordinary frames truncate toward zero, a frame of no length changes
// nothing, and a frame of any length (hours, infinity, not a number) leaves every timer inside the
// int range and every entity that counts down either going on or gone, never stuck half-way.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>

#include "base/Countdown.h"
#include "player/HomingBullet.h"
#include "player/PlasmaBullet.h"
#include "player/RocketGun.h"
#include "stages/SelectionList.h"
#include "test_world_fixture.h"

using namespace worldtest;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Frames no clock should give, but which a stalled or broken one might.
const float kAbsurdFrames[] = {3e9f, 1e30f, FLT_MAX, kInf, kNaN};

TEST(Countdown, OrdinaryFramesTruncateTowardZero)
{
    struct Case {
        int left;
        float elapsed;
        int down, up;
    };
    const Case cases[] = {
        {500, 15.7f, 484, 515},             // 484.3 and 515.7
        {10, 16.6f, -6, 26},                // -6.6 goes up to -6
        {-10, 16.6f, -26, 6},
        {3, 1000.0f / 60.0f, -13, 19},
        {0, 0.4f, 0, 0},                    // less than a millisecond: no change either way
        {100, 100.0f, 0, 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countdown::Down(c.left, c.elapsed), c.down) << c.left << " - " << c.elapsed;
        EXPECT_EQ(countdown::Up(c.left, c.elapsed), c.up) << c.left << " + " << c.elapsed;
    }
}

TEST(Countdown, AFrameOfNoLengthLeavesATimerAsItWas)
{
    struct Case {
        int left;
        int down;
    };
    // Beyond 2^24 the difference, taken in float, holds only the nearest float.
    const Case cases[] = {{0, 0}, {500, 500}, {-7, -7}, {16777216, 16777216}, {16777217, 16777216},
                          {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const Case& c : cases) {
        for (const float none : {0.0f, -0.0f}) {
            EXPECT_EQ(countdown::Down(c.left, none), c.down) << c.left << " - " << none;
            EXPECT_EQ(countdown::Up(c.left, none), c.left) << c.left << " + " << none;
        }
    }
}

TEST(Countdown, AnyFrameStaysInsideTheIntRange)
{
    struct Case {
        int left;
        float elapsed;
        int down, up;
    };
    const Case cases[] = {
        {-3, 0.5f, -3, -2},                 // toward zero both ways
        {INT_MIN, 1.0f, INT_MIN, INT_MIN + 1},
        {INT_MAX, -1.0f, INT_MAX, INT_MAX - 1},
        {4000, 3e9f, INT_MIN, INT_MAX},
        {4000, FLT_MAX, INT_MIN, INT_MAX},
        {4000, kInf, INT_MIN, INT_MAX},
        {4000, -kInf, INT_MAX, INT_MIN},
        {4000, -1e30f, INT_MAX, INT_MIN},
        {4000, kNaN, INT_MIN, INT_MAX},     // a frame no number tells runs a timer out
        {-4000, kNaN, INT_MIN, INT_MAX},
        {INT_MIN, kNaN, INT_MIN, INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countdown::Down(c.left, c.elapsed), c.down) << c.left << " - " << c.elapsed;
        EXPECT_EQ(countdown::Up(c.left, c.elapsed), c.up) << c.left << " + " << c.elapsed;
    }
}

class AbsurdFrames : public WorldTest {};

TEST_F(AbsurdFrames, GunsAreReadyAndShotsAndExplosionsAreGone)
{
    const auto start = std::chrono::steady_clock::now();
    for (const float elapsed : kAbsurdFrames) {
        SCOPED_TRACE(elapsed);
        RocketGun gun(Ship(), 1);
        gun.cooldown = 700;
        gun.Update(elapsed);
        EXPECT_EQ(gun.cooldown, 0);

        PlasmaBullet shot(Point(), Point(0, 1, 0), 0, 1);
        EXPECT_FALSE(shot.Update(elapsed));
        EXPECT_EQ(shot.lifetime, INT_MIN);

        HomingBullet missile(Point(), Point(0.3f, -0.4f, 0), 0, nullptr, 3);
        EXPECT_FALSE(missile.Update(elapsed));
        EXPECT_EQ(missile.lifetime, INT_MIN);

        Explosion explosion(Point(), 2);
        EXPECT_FALSE(explosion.Update(elapsed));
        EXPECT_EQ(explosion.life, INT_MIN);
        EXPECT_EQ(explosion.flash, INT_MIN);
    }
    // A missile's trail emits for the length of the frame, but never more than its ring can hold
    // many times over.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(AbsurdMenuFrames, KeysRepeatAgainAndThePhaseStaysANumber)
{
    for (const float elapsed : kAbsurdFrames) {
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(selection::AdvanceRepeatTimer(0, elapsed), INT_MAX);
        const float phase = selection::AdvancePhase(0.25f, elapsed);
        EXPECT_TRUE(std::isfinite(phase)) << phase;
        EXPECT_GE(phase, 0.0f);
        EXPECT_TRUE(std::isfinite(selection::AdvancePhase(phase, 16.0f)));
    }
    // Past what a float holds the cycle starts over.
    EXPECT_EQ(selection::AdvancePhase(0.25f, kInf), 0.0f);
    EXPECT_EQ(selection::AdvancePhase(0.25f, kNaN), 0.0f);
    // Ordinary frames: one subtraction at the end of the cycle, as ever.
    EXPECT_EQ(selection::AdvancePhase(0.99f, 30.0f), 0.99f + 30.0f / 1500.0f - 1.0f);
    EXPECT_EQ(selection::AdvancePhase(0.5f, 15.0f), 0.5f + 15.0f / 1500.0f);
}

}  // namespace
