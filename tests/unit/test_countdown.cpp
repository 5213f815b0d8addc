// The whole-millisecond timers: ordinary frames give what the game always computed, and a frame of
// any length (hours, infinity, not a number) leaves every timer inside the int range and every
// entity that counts down either going on or gone, never stuck half-way.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <random>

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

TEST(Countdown, OrdinaryFramesGiveTheValuesOfPlainTruncation)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> frame(0.0f, 250.0f);
    std::uniform_int_distribution<int> timer(-100000, 100000);
    for (int i = 0; i < 100000; ++i) {
        const int left = timer(rng);
        const float elapsed = frame(rng);
        ASSERT_EQ(countdown::Down(left, elapsed), int(left - elapsed)) << left << " - " << elapsed;
        const double sum = double(left) + double(elapsed);
        ASSERT_EQ(countdown::Up(left, elapsed), int(sum)) << left << " + " << elapsed;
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
        {500, 15.7f, 484, 515},
        {0, 0.0f, 0, 0},
        {-3, 0.5f, -3, -2},                 // toward zero both ways
        {INT_MIN, 1.0f, INT_MIN, INT_MIN + 1},
        {INT_MAX, -1.0f, INT_MAX, INT_MAX - 1},
        {4000, 3e9f, INT_MIN, INT_MAX},
        {4000, FLT_MAX, INT_MIN, INT_MAX},
        {4000, kInf, INT_MIN, INT_MAX},
        {4000, -kInf, INT_MAX, INT_MIN},
        {4000, -1e30f, INT_MAX, INT_MIN},
        {4000, kNaN, INT_MIN, INT_MAX},     // a frame no number tells runs a timer out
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
