// The shared rules of motion and of the enemy volleys give, bit for bit, what each class computed
// when it wrote the rule out for itself. The expressions below are those classes' own, kept as the
// reference: the ship's time bases went through double, the shots' and the camera's did not, the
// camera multiplied in another order, and the guns and the boss each walked their own loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/Motion.h"
#include "base/Random.h"
#include "world/Volley.h"

namespace {

uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Floats to feed the rules: ordinary frame times and speeds, every kind of float by its bit
// pattern (tiny, huge, negative, infinite, not a number), and the edges named one by one.
std::vector<float> Samples(float typicalHigh)
{
    std::vector<float> out = {0.0f,     -0.0f, 1e-45f, 1.0f, 15.0f, 16.0f, 1000.0f / 60.0f, 35.0f, 1e30f, -1e30f,
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 gen(20261218);
    std::uniform_real_distribution<float> typical(-typicalHigh, typicalHigh);
    std::uniform_int_distribution<uint32_t> pattern;
    for (int i = 0; i < 20000; ++i) {
        out.push_back(typical(gen));
        const uint32_t b = pattern(gen);
        float f;
        std::memcpy(&f, &b, sizeof f);
        out.push_back(f);
    }
    return out;
}

void ExpectSameBits(const Point& expected, const Point& got, float v, float e)
{
    ASSERT_EQ(Bits(expected.x), Bits(got.x)) << "v " << v << " elapsed " << e;
    ASSERT_EQ(Bits(expected.y), Bits(got.y)) << "v " << v << " elapsed " << e;
    ASSERT_EQ(Bits(expected.z), Bits(got.z)) << "v " << v << " elapsed " << e;
}

}  // namespace

TEST(MotionRules, TravelAndDampingGiveEachClassItsOwnBits)
{
    const std::vector<float> elapsed = Samples(200.0f);
    const std::vector<float> values = Samples(5.0f);
    std::mt19937 pick(7);
    std::uniform_int_distribution<size_t> index(0, values.size() - 1);
    for (size_t k = 0; k < elapsed.size(); ++k) {
        const float e = elapsed[k];
        const Point p(values[index(pick)], values[index(pick)], values[index(pick)]);
        const Point v(values[index(pick)], values[index(pick)], values[index(pick)]);

        // The ship: position and damping through double time bases, on whole points.
        ExpectSameBits(p + v * float(e / 35.0), motion::Moved(p, v, e), v.x, e);
        ExpectSameBits(v - (v * 0.08f) * float(e / 15.0), motion::Damped(v, e), v.x, e);
        // Shots and fragments: the time base in float.
        ExpectSameBits(p + v * (e / 35), motion::Moved(p, v, e), v.x, e);
        // A dragged rocket's or a homing missile's component, decayed in place.
        float dragged = v.x;
        dragged -= dragged * 0.08f * (e / 15);
        ASSERT_EQ(Bits(dragged), Bits(motion::Damped(v.x, e))) << "v " << v.x << " elapsed " << e;
        // The camera's lift: the elapsed factor first.
        const float lift = v.y;
        ASSERT_EQ(Bits(lift - (e / 15.0f) * (lift * 0.08f)), Bits(motion::Damped(lift, e)))
            << "lift " << lift << " elapsed " << e;
    }
}

TEST(VolleyRules, BurstStepsDrawAndMoveAsTheGunsAndTheBossDid)
{
    const std::vector<float> sizes = Samples(40.0f);
    for (size_t k = 0; k < sizes.size(); k += 7) {
        const float size = sizes[k];
        const unsigned seed = unsigned(k) * 2654435761u;

        // Several steps in a row, as a volley walks: each step starts where the last one ended.
        SeedRandom(seed);
        Point expected(float(k % 61) - 30.0f, 4000.0f + float(k % 13), 0.0f);
        std::vector<Point> reference;
        for (int i = 0; i < 5; ++i) {
            expected.x += SignedUnit(Random()) * size / 2.5;
            expected.y += SignedUnit(Random()) * size / 2.5;
            reference.push_back(expected);
        }
        const unsigned after = RandomState();

        SeedRandom(seed);
        Point walked(float(k % 61) - 30.0f, 4000.0f + float(k % 13), 0.0f);
        for (int i = 0; i < 5; ++i) {
            walked = volley::BurstStep(walked, size);
            ExpectSameBits(reference[size_t(i)], walked, size, float(i));
        }
        EXPECT_EQ(after, RandomState()) << "two draws a step, no more";
    }
}

TEST(VolleyRules, RingDirectionsMatchTheRingLoopsForEveryCountTheGamesCanFire)
{
    const double twoPi = 6.283185307179586;
    for (int count = 1; count <= volley::kMaxShots; ++count) {
        for (int i = 0; i < count; ++i) {
            const double a = (twoPi / count) * i;
            const Point expected(float(std::sin(a)), float(std::cos(a)), 0.0f);
            ExpectSameBits(expected, volley::RingDirection(i, count), float(count), float(i));
        }
    }
    // Counts beyond the cap still spread their first thousand shots over the whole count.
    for (int count : {1001, 4096, 2147483647}) {
        for (int i : {0, 1, 999}) {
            const double a = (twoPi / count) * i;
            ExpectSameBits(Point(float(std::sin(a)), float(std::cos(a)), 0.0f), volley::RingDirection(i, count),
                           float(count), float(i));
        }
    }
}

TEST(VolleyRules, ABurstHasAShotPerUnitOfSizeAsTheGunLoopCountedThem)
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
    for (const Case& c : cases) {
        EXPECT_EQ(c.shots, volley::ShotsForSize(c.size)) << c.size;
        int looped = 0;
        for (int i = 0; float(i) < c.size && i < 1000; ++i) ++looped;
        EXPECT_EQ(looped, volley::ShotsForSize(c.size)) << c.size;
    }
}
