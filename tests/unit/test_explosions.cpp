// Explosions: fragment count, the camera kick, whole-millisecond countdowns, fragment flight.
#include "enemies/Fragment.h"
#include "enemies/ParticleEmitter.h"
#include "test_world_fixture.h"

using namespace worldtest;

namespace {

// Builds Explosion and Fragment objects directly, without the world fixture. An explosion makes
// its linked list of fragments and lifts the shared camera on construction; its Update then counts
// life and flash down in whole milliseconds and returns false once life is used up. A fragment
// draws its velocity from the shared random generator and takes its smoke emitter along as it
// flies, so tests of exact velocities must seed first.
int CountFragments(const Explosion& e)
{
    int n = 0;
    for (const Fragment* f = e.fragments; f; f = f->next) ++n;
    return n;
}

TEST(Explosions, FragmentCountIsCeilOfTwiceTheSize)
{
    // Twice the size, rounded up: 0.51 gives 1.02 and so 2, 2.2 gives 4.4 and so 5. Negative sizes
    // give none.
    struct Case { float size; int fragments; } cases[] = {
        {0, 0}, {-3, 0}, {0.5f, 1}, {0.51f, 2}, {2, 4}, {2.2f, 5}, {14, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The camera is one shared object, so the lift of an earlier case must not count towards
        // this one.
        Camera::Instance().eyeShift.z = 0;
        Explosion e(Point(1, 2, 0), c.size);
        EXPECT_EQ(CountFragments(e), c.fragments);
        EXPECT_FLOAT_EQ(Camera::Instance().eyeShift.z, 10.0f);   // every explosion lifts the camera
        EXPECT_EQ(e.life, 4000);
        EXPECT_EQ(e.flash, 750);
        for (const Fragment* f = e.fragments; f; f = f->next) {
            EXPECT_FLOAT_EQ(f->position.x, 1.0f);
            EXPECT_EQ(f->texture, e.texture);
        }
    }
}

TEST(Explosions, CountdownsLoseTheFractionOfEveryFrame)
{
    Explosion e(Point(0, 0, 0), 2);
    EXPECT_TRUE(e.Update(15.7f));
    // 4000 - 15.7 is 3984.3, stored as 3984; the flash goes from 734.3 to 734 in the same way.
    EXPECT_EQ(e.life, 3984);
    EXPECT_EQ(e.flash, 734);
    EXPECT_NEAR(e.size, 2 + 15.7f / 50, 1e-6);
    // 3999 leaves 1 and goes on, but 3999.9 leaves 0.1, which is cut to 0 and ends the explosion
    // early.
    struct Case { float elapsed; bool goesOn; } cases[] = {{3999.0f, true}, {3999.9f, false}, {4000.0f, false}, {90000.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        Explosion fresh(Point(0, 0, 0), 1);
        EXPECT_EQ(fresh.Update(c.elapsed), c.goesOn);
    }
}

TEST(Explosions, FragmentVelocityDrawsYFirst)
{
    SeedRandom(777);
    const int r1 = Random();
    const int r2 = Random();
    SeedRandom(777);
    Fragment f(Point(3, 4, 0), 0);
    // The second draw belongs to x and the first to y; swapping them would change every seeded
    // flight.
    EXPECT_FLOAT_EQ(f.velocity.x, float(5.0 * (r2 - 16383) / 32767.0));
    EXPECT_FLOAT_EQ(f.velocity.y, float(5.0 * (r1 - 16383) / 32767.0));
    EXPECT_FLOAT_EQ(f.velocity.z, 0.0f);
    ASSERT_NE(f.smoke, nullptr);
    EXPECT_EQ(f.smoke->count, 100);
    EXPECT_FALSE(f.smoke->followScroll);
}

TEST(Explosions, FragmentsFlyOnAndDragTheirSmoke)
{
    Fragment f(Point(3, 4, 0), 0);
    // Replaces the random velocity with a known one.
    f.velocity = Point(1, -2, 0);
    // Velocity counts per 35 ms, so 70 ms moves the fragment by twice (1, -2), from (3, 4) to (5,
    // 0).
    f.Update(70);
    EXPECT_FLOAT_EQ(f.position.x, 5.0f);
    EXPECT_FLOAT_EQ(f.position.y, 0.0f);
    EXPECT_FLOAT_EQ(f.smoke->origin.x, 5.0f);
    EXPECT_FLOAT_EQ(f.smoke->origin.y, 0.0f);
}

}  // namespace

namespace {

TEST(Explosions, AbsurdSizesStayBounded)
{
    // Sizes come from the type file; a broken one must not stall the game.
    Explosion e(Point(0, 0, 0), 1e9f);
    EXPECT_LE(CountFragments(e), 1000);
    // 28 is what a size of 14 gets, so the bound must leave such ordinary explosions whole.
    EXPECT_GT(CountFragments(e), 28);
}

}  // namespace
