// The game's 15-bit generator: its range, its reach and its repeatability.
#include "base/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draws(unsigned int seed, int count)
{
    SeedRandom(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) draws.push_back(Random());
    return draws;
}

}  // namespace

TEST(RandomGenerator, EveryValueFromZeroTo32767AndNoOther)
{
    for (unsigned int seed : {0u, 1u, 1766000000u}) {   // the last one a calendar time, as at start-up
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        std::vector<int> seen(kRandomMax + 1, 0);
        int lowest = kRandomMax, highest = 0, outside = 0;
        for (int i = 0; i < 1000000; ++i) {
            const int r = Random();
            if (r < 0 || r > kRandomMax) {
                ++outside;
                continue;
            }
            ++seen[r];
            if (r < lowest) lowest = r;
            if (r > highest) highest = r;
        }
        EXPECT_EQ(0, outside);
        EXPECT_EQ(0, lowest);
        EXPECT_EQ(kRandomMax, highest);
        // About 30 draws of each value; a generator stuck on part of the range shows as gaps.
        int missing = 0;
        for (int count : seen) missing += count == 0;
        EXPECT_EQ(0, missing);
    }
}

TEST(RandomGenerator, SameSeedSameSequence)
{
    const std::vector<int> first = Draws(4242, 100);
    Random();   // drawing on in between must not matter to a reseeded run
    EXPECT_EQ(first, Draws(4242, 100));
    EXPECT_NE(first, Draws(4243, 100));
    EXPECT_NE(Draws(0, 100), Draws(1, 100));
}

TEST(RandomGenerator, SequenceDoesNotRepeatSoon)
{
    // The first 100 draws never come back as a block within the next 10^6.
    const std::vector<int> head = Draws(7, 100);
    int repeats = 0;
    std::vector<int> window(head);
    for (int i = 0; i < 1000000; ++i) {
        window.erase(window.begin());
        window.push_back(Random());
        repeats += window == head;
    }
    EXPECT_EQ(0, repeats);
}

TEST(RandomGenerator, SignedUnitSpansAboutMinusHalfToHalf)
{
    EXPECT_NEAR(-0.49998, SignedUnit(0), 1e-5);
    EXPECT_EQ(0.0, SignedUnit(16383));
    EXPECT_NEAR(0.50002, SignedUnit(kRandomMax), 1e-5);
    EXPECT_LT(SignedUnit(16382), 0.0);
    EXPECT_GT(SignedUnit(16384), 0.0);
}
