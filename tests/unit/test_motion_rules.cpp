// The shared rules of motion and of the enemy volleys, by what they do: a velocity is covered once
// every 35 ms, a damped one loses 8 % of itself every 15 ms of a frame, a burst walks x then y by two
// draws of the generator, and a ring starts up the level and goes round clockwise in even steps.
// (The craft and the boss that fire volleys pin the exact draws of a whole burst.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Motion.h"
#include "base/Random.h"
#include "world/Volley.h"

namespace {

void ExpectPoint(const Point& expected, const Point& got, const char* what)
{
    EXPECT_NEAR(expected.x, got.x, 1e-6) << what;
    EXPECT_NEAR(expected.y, got.y, 1e-6) << what;
    EXPECT_NEAR(expected.z, got.z, 1e-6) << what;
}

}  // namespace

TEST(MotionRules, AVelocityIsCoveredOnceEvery35Ms)
{
    const Point p(1.0f, -2.0f, 0.5f);
    const Point v(0.5f, 3.0f, -1.0f);
    const struct {
        float elapsed;
        Point expected;
    } cases[] = {
        {0.0f, Point(1.0f, -2.0f, 0.5f)},
        {17.5f, Point(1.25f, -0.5f, 0.0f)},
        {35.0f, Point(1.5f, 1.0f, -0.5f)},
        {70.0f, Point(2.0f, 4.0f, -1.5f)},
        {1000.0f / 60.0f, Point(1.0f + 0.5f * 10 / 21, -2.0f + 3.0f * 10 / 21, 0.5f - 10.0f / 21)},
    };
    for (const auto& c : cases) ExpectPoint(c.expected, motion::Moved(p, v, c.elapsed), "moved");
    EXPECT_FLOAT_EQ(motion::Steps(35.0f), 1.0f);
    EXPECT_FLOAT_EQ(motion::Steps(3.5f), 0.1f);
}

TEST(MotionRules, ADampedVelocityLosesEightPercentEvery15Ms)
{
    const struct {
        float v, elapsed, expected;
    } cases[] = {
        {1.0f, 0.0f, 1.0f},
        {1.0f, 15.0f, 0.92f},
        {-2.0f, 7.5f, -1.92f},
        {0.5f, 30.0f, 0.42f},   // the loss grows with the frame, it does not compound within it
        {0.0f, 40.0f, 0.0f},
        {3.0f, 187.5f, 0.0f},   // a frame of 12.5 steps takes it all
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, motion::Damped(c.v, c.elapsed), 1e-6f) << c.v << " over " << c.elapsed;
    // Frame by frame it does compound: two frames of 15 ms leave 0.92 of 0.92.
    EXPECT_NEAR(0.8464f, motion::Damped(motion::Damped(1.0f, 15.0f), 15.0f), 1e-6f);
    // A whole velocity is damped component by component.
    ExpectPoint(Point(0.92f, -1.84f, 0.46f), motion::Damped(Point(1.0f, -2.0f, 0.5f), 15.0f), "damped");
}

TEST(VolleyRules, ABurstStepMovesXByTheFirstDrawAndYByTheSecond)
{
    const float size = 10.0f;   // a step of at most a fifth of the size per axis
    const Point from(-3.0f, 4000.0f, 0.0f);
    int apart = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SeedRandom(seed);
        const int r1 = Random();
        const int r2 = Random();
        const unsigned after = RandomState();

        SeedRandom(seed);
        const Point to = volley::BurstStep(from, size);
        EXPECT_EQ(after, RandomState()) << "two draws a step, no more (seed " << seed << ")";
        const float dx = to.x - from.x, dy = to.y - from.y;
        EXPECT_LE(std::fabs(dx), size / 5 * 1.0001f) << seed;
        EXPECT_LE(std::fabs(dy), size / 5 * 1.0001f) << seed;
        EXPECT_EQ(dx < 0, r1 < 16383) << "x takes the first draw (seed " << seed << ")";
        EXPECT_EQ(dy < 0, r2 < 16383) << "y takes the second draw (seed " << seed << ")";
        EXPECT_EQ(to.z, from.z);
        apart += (r1 < 16383) != (r2 < 16383);
    }
    EXPECT_GT(apart, 100) << "seeds whose two draws fall on different sides tell x from y";

    // A craft of no size still draws, but stays put.
    SeedRandom(9);
    Random();
    Random();
    const unsigned after = RandomState();
    SeedRandom(9);
    ExpectPoint(from, volley::BurstStep(from, 0.0f), "no size");
    EXPECT_EQ(after, RandomState());
}

TEST(VolleyRules, ARingStartsUpTheLevelAndGoesRoundClockwiseInEvenSteps)
{
    const Point four[] = {Point(0, 1, 0), Point(1, 0, 0), Point(0, -1, 0), Point(-1, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        const Point d = volley::RingDirection(i, 4);
        EXPECT_NEAR(four[i].x, d.x, 1e-7) << i;
        EXPECT_NEAR(four[i].y, d.y, 1e-7) << i;
        EXPECT_EQ(0.0f, d.z) << i;
    }
    EXPECT_EQ(0.0f, volley::RingDirection(0, 1).x);
    EXPECT_EQ(1.0f, volley::RingDirection(0, 1).y);

    // Fifteen shots, 24 degrees apart, each turned clockwise from the one before.
    const double step = 24 * 3.14159265358979323846 / 180;
    for (int i = 0; i < 15; ++i) {
        const Point a = volley::RingDirection(i, 15);
        const Point b = volley::RingDirection((i + 1) % 15, 15);
        EXPECT_NEAR(1.0, std::hypot(a.x, a.y), 1e-6) << i;
        EXPECT_NEAR(std::cos(step), a.x * b.x + a.y * b.y, 1e-6) << i;
        EXPECT_NEAR(-std::sin(step), a.x * b.y - a.y * b.x, 1e-6) << i;
    }
}

TEST(VolleyRules, ABurstHasAShotPerUnitOfSizeAPartUnitCountingWhole)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float size;
        int shots;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0}, {-inf, 0}, {-3.0f, 0}, {0.0f, 0}, {1e-45f, 1}, {0.5f, 1},
        {1.0f, 1}, {1.0001f, 2}, {2.5f, 3}, {14.0f, 14}, {999.5f, 1000}, {1000.0f, 1000}, {1e9f, 1000},
        {inf, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shots, volley::ShotsForSize(c.size)) << c.size;
}
