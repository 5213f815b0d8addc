/*
 * Checks how a particle emitter fills, moves, ages and reuses its fixed ring of slots. The cases
 * set the emitter's fields directly, call Update with chosen frame times and read back flat
 * arrays, in which a slot takes three floats of positions and colours and two of texExtents. Where
 * chance plays a part, a case seeds the shared generator, lets the emitter draw, then seeds it
 * again with the same number and repeats the draws, so their order and number are pinned along
 * with the results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Random.h"
#include "enemies/ParticleEmitter.h"
#include "world/SceneManager.h"

namespace {

// An emitter with the knobs the tests turn; everything else neutral.
std::unique_ptr<ParticleEmitter> MakeEmitter(float rate, int count, float drift = 0.0f, bool followScroll = false,
                                             float lifetime = 1000.0f)
{
    // The zero direction and speeds leave only drift, scroll and parking to change a position, so
    // a case can turn one of these on and see it alone.
    return std::unique_ptr<ParticleEmitter>(
        new ParticleEmitter("res/img/smoke.tga", Point(1.0f, 2.0f, 3.0f), Point(0.0f, 0.0f, 0.0f), 0.0f, drift,
                            0.0f, rate, Point(0.5f, 0.5f, 0.5f), Point(0.2f, 0.2f, 0.2f), 1.0f, lifetime, count,
                            followScroll));
}

class ParticleEmitterTest : public ::testing::Test {};

}  // namespace

TEST_F(ParticleEmitterTest, FreshEmitterStacksEverySlotAtTheOriginInItsOwnColour)
{
    SeedRandom(4242);
    auto e = MakeEmitter(0.1f, 5);
    SeedRandom(4242);
    for (int i = 0; i < 5; ++i) {
        // Three draws per slot, in slot order, red before green before blue.
        const float r = 0.5f + SignedUnit(Random()) * 0.2f;
        const float g = 0.5f + SignedUnit(Random()) * 0.2f;
        const float b = 0.5f + SignedUnit(Random()) * 0.2f;
        EXPECT_FLOAT_EQ(e->colours[i * 3 + 0], r) << "slot " << i;
        EXPECT_FLOAT_EQ(e->colours[i * 3 + 1], g) << "slot " << i;
        EXPECT_FLOAT_EQ(e->colours[i * 3 + 2], b) << "slot " << i;
        EXPECT_EQ(e->positions[i * 3 + 0], 1.0f);
        EXPECT_EQ(e->positions[i * 3 + 1], 2.0f);
        EXPECT_EQ(e->positions[i * 3 + 2], 3.0f);
        EXPECT_EQ(e->texExtents[i * 2 + 0], 1.0f);
        EXPECT_EQ(e->texExtents[i * 2 + 1], 1.0f);
        EXPECT_EQ(e->particles[i].life, 0.0f);
    }
    // Construction gives birth to nothing: life is zero in each slot and the first birth will go
    // to slot 0.
    EXPECT_EQ(e->nextSlot, 0);
    EXPECT_EQ(e->halfSize, 0.5f);
}

TEST_F(ParticleEmitterTest, EmitsTheTruncatedRateEachUpdateWithoutCarryingTheFraction)
{
    // The births of one update are rate times elapsed, cut to a whole number. At 0.15 and 16.7 ms
    // that is 2 a time, so seven updates reach slot 14, where carrying the fraction would reach
    // 17. The ring of 1000 is large enough that nextSlot never wraps here.
    struct Case {
        float rate;
        float elapsed;
        int perUpdate;
    } cases[] = {
        {0.1f, 8.0f, 0},    // 0.8 is lost every time, never adds up to a particle
        {0.1f, 15.0f, 1},
        {0.15f, 16.7f, 2},  // the ship's exhaust at 60 Hz: 2.505
        {0.25f, 3.9f, 0},
        {0.3f, 16.7f, 5},
    };
    for (const Case& c : cases) {
        auto e = MakeEmitter(c.rate, 1000);
        for (int u = 1; u <= 7; ++u) {
            e->Update(c.elapsed);
            EXPECT_EQ(e->nextSlot, u * c.perUpdate) << "rate " << c.rate << " elapsed " << c.elapsed;
        }
    }
}

TEST_F(ParticleEmitterTest, RingOfSixWithThreePerUpdateOverwritesEverySlotEverySecondUpdate)
{
    auto e = MakeEmitter(0.2f, 6);   // 0.2 x 15 ms = 3 per update
    for (int u = 0; u < 6; ++u) {
        e->Update(15.0f);
        const int fresh = (u % 2 == 0) ? 0 : 3;   // first half of the ring, then the second
        for (int i = 0; i < 6; ++i) {
            const bool isFresh = i >= fresh && i < fresh + 3;
            // Only a slot born in this very update has its full 1000 ms, because ageing runs
            // before the births. A slot filled one update earlier already stands at 985.
            EXPECT_EQ(e->particles[i].life == 1000.0f, isFresh) << "update " << u << " slot " << i;
            if (isFresh) {
                EXPECT_EQ(e->positions[i * 3 + 0], 1.0f);
            }
        }
        EXPECT_EQ(e->nextSlot, (u % 2 == 0) ? 3 : 0);
    }
}

TEST_F(ParticleEmitterTest, ParticlesWhoseLifeRunsOutAreParkedFarToTheSide)
{
    struct Case {
        float life;
        float elapsed;
        bool parked;
    } cases[] = {
        {15.0f, 15.0f, true},   // exactly zero left
        {14.0f, 15.0f, true},
        {15.5f, 15.0f, false},
        {0.0f, 0.0f, true},     // an unborn slot on a zero-length frame
    };
    for (const Case& c : cases) {
        // With a rate of zero no birth can overwrite the slot under test.
        auto e = MakeEmitter(0.0f, 1);
        e->positions[0] = 5.0f;
        e->particles[0].life = c.life;
        e->Update(c.elapsed);
        EXPECT_EQ(e->positions[0], c.parked ? -100.0f : 5.0f) << "life " << c.life << " elapsed " << c.elapsed;
        // Life is not clamped: 14 ms less a frame of 15 leaves -1.
        EXPECT_EQ(e->particles[0].life, c.life - c.elapsed);
    }
}

TEST_F(ParticleEmitterTest, FollowScrollCarriesParticlesAlongWithTheWorld)
{
    // Scroll is in units per millisecond, so 15 ms at 0.02 carry a particle up by 0.3. These slots
    // are unborn, and their y is carried all the same.
    SceneManager::Instance().scrollSpeed = 0.02f;
    for (bool follow : {true, false}) {
        auto e = MakeEmitter(0.0f, 3, 0.0f, follow);
        e->Update(15.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(e->positions[i * 3 + 1], 2.0f + (follow ? 0.3f : 0.0f), 1e-6) << "follow " << follow;
    }
}

TEST_F(ParticleEmitterTest, UpdateMovesByVelocityAndRandomWalkThenEmitsWithOneDrawEach)
{
    SceneManager::Instance().scrollSpeed = 0.0f;
    ParticleEmitter e("res/img/fire.tga", Point(0.5f, -0.5f, 0.25f), Point(0.0f, -2.0f, 0.0f), 0.5f, 1.5f, 0.5f,
                      0.15f, Point(1, 1, 1), Point(0, 0, 0), 0.6f, 500.0f, 3, false);
    // The z part of 7 must have no effect, and the multiples 0, 1 and 2 give each slot a velocity
    // of its own.
    const Point v0(0.95f, -1.9f, 7.0f);
    for (int i = 0; i < 3; ++i) {
        e.particles[i].velocity = v0 * float(i);
        e.particles[i].life = 100.0f;
    }

    const float t = 10.0f;   // 1.5 particles: one is born
    SeedRandom(777);
    e.Update(t);

    SeedRandom(777);
    for (int i = 0; i < 3; ++i) {
        // Slot 0 is drawn for as well, although a birth replaces it afterwards. Skipping it before
        // these two draws would shift the sequence for the slots that follow.
        const float j1 = SignedUnit(Random()) * 1.5f;
        const float j2 = SignedUnit(Random()) * 1.5f;
        const Point v = v0 * float(i);
        float x = 0.5f, y = -0.5f;
        // For slot 1 the velocity alone adds 0.95 x 10 / 95 = 0.1 to x and takes 0.2 from y; the
        // random walk comes on top.
        x += v.x * (t / 95);
        y += v.y * (t / 95);
        x += j1 * (t / 75);
        y += j2 * (t / 75);
        if (i == 0) continue;   // overwritten by the new particle below
        EXPECT_FLOAT_EQ(e.positions[i * 3 + 0], x) << "slot " << i;
        EXPECT_FLOAT_EQ(e.positions[i * 3 + 1], y) << "slot " << i;
        EXPECT_EQ(e.positions[i * 3 + 2], 0.25f) << "z never moves";
        EXPECT_EQ(e.particles[i].life, 90.0f);
    }
    // The birth takes its single draw after the walk of all three slots, so this is the seventh
    // draw since seeding.
    const float side = SignedUnit(Random()) * 0.5f;
    EXPECT_EQ(e.positions[0], 0.5f);
    EXPECT_EQ(e.positions[1], -0.5f);
    EXPECT_FLOAT_EQ(e.particles[0].velocity.x, side);
    EXPECT_FLOAT_EQ(e.particles[0].velocity.y, -1.0f);
    EXPECT_EQ(e.particles[0].life, 500.0f);
    EXPECT_EQ(e.nextSlot, 1);
}

TEST_F(ParticleEmitterTest, ManyParticlesInOneUpdateWrapTheRing)
{
    auto e = MakeEmitter(1.0f, 4);
    e->Update(10.0f);   // ten births into four slots
    EXPECT_EQ(e->nextSlot, 10 % 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e->particles[i].life, 1000.0f);
}

TEST_F(ParticleEmitterTest, EmitterWithoutSlotsStaysHarmless)
{
    // Fifty births fall due in this update, but with no slot to hold them nextSlot must stay put.
    // A negative count is stored as zero.
    for (int count : {0, -3}) {
        auto e = MakeEmitter(1.0f, count);
        e->Update(50.0f);
        e->Draw();
        EXPECT_EQ(e->count, 0);
        EXPECT_EQ(e->nextSlot, 0);
    }
}
