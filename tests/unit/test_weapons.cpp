/*
 * Fires the player's rocket, plasma and homing guns directly and checks the shots that land in the
 * world singleton's playerShots list, along with each gun's cooldown. Expected volleys are written
 * out as tables and compared shot by shot, so the order in which a gun adds its shots is part of
 * what is tested. Guns fire only at cooldown 0; tests get there by calling Update frame by frame
 * or by setting cooldown to 0 themselves. The homing tests seed the shared random generator twice
 * with one value, so that the test can repeat the draws the gun made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Random.h"
#include "enemies/Enemy.h"
#include "enemies/ParticleEmitter.h"
#include "enemies/Waypoint.h"
#include "player/HomingBullet.h"
#include "player/HomingGun.h"
#include "player/PlasmaBullet.h"
#include "player/PlasmaGun.h"
#include "player/Player.h"
#include "player/RocketBullet.h"
#include "player/RocketGun.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

// Shots go into a process-wide singleton, so the scene is emptied both before and after each test;
// otherwise the counts and indexes into the shot list would include another test's shots.
class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Instance().Clear();
        // A spot off the origin with two different coordinates, so a shot that started at the
        // origin or swapped x and y would fail the position checks.
        ship.position = Point(3.0f, -4.0f, 0.0f);
    }
    void TearDown() override { SceneManager::Instance().Clear(); }

    // Returns the live list by reference, so a later call also sees shots added or cleared in
    // between.
    std::vector<std::unique_ptr<Bullet>>& Shots() { return SceneManager::Instance().playerShots; }

    Player ship;
};

// Fires a gun on every frame of the given length (fire first, then the timer, as the ship does) and
// returns the frames on which shots appeared.
std::vector<int> FiringFrames(Gun& gun, float frameMs, int frames)
{
    // Nothing here updates the world, so the list can only grow and a change in size means a shot
    // on this frame. A trigger pull that adds no shot, as at level 0, is not recorded. Update also
    // runs on the last frame, so the gun comes back with that frame's time already taken off.
    std::vector<int> fired;
    auto& shots = SceneManager::Instance().playerShots;
    for (int f = 0; f < frames; ++f) {
        const size_t before = shots.size();
        gun.Fire();
        if (shots.size() != before) fired.push_back(f);
        gun.Update(frameMs);
    }
    return fired;
}

}  // namespace

TEST(GunTimer, CountsDownTruncatingTowardZeroAndNeverBelowZero)
{
    struct Case {
        int cooldown;
        float elapsed;
        int after;
    } cases[] = {
        {10, 16.7f, 0},   // not -6
        {750, 16.7f, 733},
        {733, 16.7f, 716},
        {5, 4.5f, 0},     // 0.5 left truncates to 0
        {5, 4.4f, 0},
        {6, 4.5f, 1},
        {0, 16.0f, 0},
    };
    // The cooldown is set by hand and Update called once, so each row tests a single subtraction:
    // 6 - 4.5 leaves 1.5, which is stored as 1.
    Player ship;
    for (const Case& c : cases) {
        ship.rocketGun->cooldown = c.cooldown;
        ship.rocketGun->Update(c.elapsed);
        EXPECT_EQ(ship.rocketGun->cooldown, c.after) << c.cooldown << " - " << c.elapsed;
    }
}

// ---------------------------------------------------------------------------------------------- rockets

namespace {

// One rocket of a volley; kind indexes kRocketKinds. In the larger volleys the rockets nearer the
// middle fly faster, as at level 15, where vy falls from 1.08 in the centre to 1 at the edges.
struct RocketShot {
    int kind;
    float vx;
    float vy;
};

// Every volley written out rocket by rocket, mirrored pairs in the order right then left.
const std::vector<RocketShot> kRocketVolleys[16] = {
    {},
    {{1, 0, 1}},
    {{1, 0.1f, 1}, {1, -0.1f, 1}},
    {{1, 0, 1.02f}, {1, 0.15f, 1}, {1, -0.15f, 1}},
    {{1, 0.1f, 1.02f}, {1, -0.1f, 1.02f}, {1, 0.2f, 1}, {1, -0.2f, 1}},
    {{2, 0, 1}},
    {{2, 0, 1.02f}, {1, 0.15f, 1}, {1, -0.15f, 1}},
    {{2, 0.1f, 1}, {2, -0.1f, 1}},
    {{2, 0.1f, 1.02f}, {2, -0.1f, 1.02f}, {1, 0.2f, 1}, {1, -0.2f, 1}},
    {{2, 0.1f, 1.04f}, {2, -0.1f, 1.04f}, {1, 0.2f, 1.02f}, {1, -0.2f, 1.02f}, {1, 0.3f, 1}, {1, -0.3f, 1}},
    {{3, 0, 1}},
    {{3, 0, 1.04f}, {1, 0.2f, 1.02f}, {1, -0.2f, 1.02f}, {1, 0.3f, 1}, {1, -0.3f, 1}},
    {{3, 0, 1.02f}, {2, 0.225f, 1}, {2, -0.225f, 1}},
    {{3, 0, 1.04f}, {2, 0.225f, 1.02f}, {2, -0.225f, 1.02f}, {2, 0.325f, 1}, {2, -0.325f, 1}},
    {{3, 0, 1.04f}, {3, 0.275f, 1.02f}, {3, -0.275f, 1.02f}, {1, 0.4f, 1}, {1, -0.4f, 1}},
    {{3, 0, 1.08f}, {3, 0.1f, 1.06f}, {3, -0.1f, 1.06f}, {2, 0.25f, 1.04f}, {2, -0.25f, 1.04f},
     {1, 0.5f, 1.02f}, {1, -0.5f, 1.02f}, {1, 0.6f, 1}, {1, -0.6f, 1}},
};

// What each rocket kind must carry. Kinds run from 1 to 3, so entry 0 is an empty filler that no
// volley refers to.
struct RocketKindValues {
    int damage;
    float halfSize;
    int smoke;
    float smokeJitter;
} const kRocketKinds[4] = {{}, {8, 0.5f, 35, 0.2f}, {20, 0.7f, 60, 0.3f}, {35, 1.0f, 100, 0.4f}};

// Total damage per level, stated apart from the volley table so that a slip in one shows up
// against the other. Level 15 has three rockets of 35, two of 20 and four of 8: 105 + 40 + 32 =
// 177.
const int kVolleyDamage[16] = {0, 8, 16, 24, 32, 20, 36, 40, 56, 72, 35, 67, 75, 115, 121, 177};

}  // namespace

TEST_F(WeaponTest, EveryRocketLevelLaunchesItsVolleyAndWaits750)
{
    for (int level = 0; level <= 15; ++level) {
        SCOPED_TRACE(level);
        SceneManager::Instance().Clear();
        RocketGun gun(ship, level);
        gun.Fire();
        // Holds for level 0 too: its volley is empty, yet pulling the trigger still starts the
        // full wait.
        EXPECT_EQ(gun.cooldown, 750);
        const std::vector<RocketShot>& expected = kRocketVolleys[level];
        // Stops the test on a wrong count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(Shots().size(), expected.size());
        int damage = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            auto* rocket = dynamic_cast<RocketBullet*>(Shots()[i].get());
            ASSERT_NE(rocket, nullptr);
            const RocketKindValues& kind = kRocketKinds[expected[i].kind];
            EXPECT_EQ(rocket->damage, kind.damage);
            EXPECT_EQ(rocket->halfSize, kind.halfSize);
            // Compared exactly, not within a tolerance, so the gun's speed has to round to the
            // very float the table's literal gives.
            EXPECT_EQ(rocket->velocity.x, expected[i].vx);
            EXPECT_EQ(rocket->velocity.y, expected[i].vy);
            EXPECT_EQ(rocket->velocity.z, 0.0f);
            // Only rockets with a sideways speed have drag set; the ones flying straight ahead
            // don't.
            EXPECT_EQ(rocket->drag, expected[i].vx != 0.0f);
            EXPECT_EQ(rocket->lifetime, 2500);
            EXPECT_EQ(rocket->position.x, 3.0f);
            EXPECT_EQ(rocket->position.y, -4.0f);
            EXPECT_EQ(rocket->texture, gun.shotTexture);
            ASSERT_NE(rocket->trail, nullptr);
            EXPECT_EQ(rocket->trail->count, kind.smoke);
            EXPECT_EQ(rocket->trail->sideJitter, kind.smokeJitter);
            damage += rocket->damage;
        }
        EXPECT_EQ(damage, kVolleyDamage[level]);

        // Still cooling down: a second trigger does nothing at all.
        const size_t shots = Shots().size();
        gun.Fire();
        EXPECT_EQ(Shots().size(), shots);
        EXPECT_EQ(gun.cooldown, 750);
    }
}

// At 16.7 ms the whole-number cooldown drops by 17 a frame: 750, 733, 716 and so on. After 44
// updates 2 is left, the 45th brings it to 0, and the next rocket leaves on frame 45.
TEST_F(WeaponTest, HeldFireLaunchesRocketsOnFramesThatLoseTheirFractions)
{
    struct Case {
        float frameMs;
        std::vector<int> frames;
    } cases[] = {
        {16.0f, {0, 47, 94, 141}},
        {16.7f, {0, 45, 90, 135}},
        {10.0f, {0, 75, 150}},
    };
    for (const Case& c : cases) {
        SceneManager::Instance().Clear();
        RocketGun gun(ship, 1);
        // Runs one frame past the last expected index, because frames count from 0 and that last
        // shot must fall inside the run.
        EXPECT_EQ(FiringFrames(gun, c.frameMs, c.frames.back() + 1), c.frames) << c.frameMs << " ms frames";
    }
}

// ---------------------------------------------------------------------------------------------- plasma

namespace {

// The sweep-dependent components of a plasma pattern.
enum Term { ONE, MINUS_ONE, A, B, C, C_PLUS_03, MINUS_03_MINUS_C, C_PLUS_02 };

// Works out a component for sweep p in double; the caller rounds to float once, at the comparison.
// With p = 3, A is 0.575, B is -0.175 and C is 0.375.
double Value(Term t, int p)
{
    switch (t) {
    case ONE: return 1;
    case MINUS_ONE: return -1;
    case A: return 0.2 + 0.125 * p;
    case B: return 0.2 - 0.125 * p;
    case C: return 0.125 * p;
    case C_PLUS_03: return 0.3 + 0.125 * p;
    case MINUS_03_MINUS_C: return -0.3 - 0.125 * p;
    case C_PLUS_02: return 0.2 + 0.125 * p;
    }
    // Reached only by a value outside the enumerators, since the switch handles each of them.
    return 0;
}

// A heavy shot is expected to have damage 8, half size 0.45 and the gun's second texture; a light
// one has 4, 0.4 and the first.
struct PlasmaShot {
    bool heavy;
    Term vx;
    Term vy;
};

using Pattern = std::vector<PlasmaShot>;
// A and B move in opposite directions as the sweep changes, so the right and left shots tilt
// against each other. They agree only at sweep 0, where both are 0.2.
const Pattern kPair = {{false, ONE, A}, {false, MINUS_ONE, B}};
// The heavy pair tilts like kPair, and the light pair has A and B swapped.
const Pattern kFour = {{true, ONE, A}, {true, MINUS_ONE, B}, {false, ONE, B}, {false, MINUS_ONE, A}};

// Appends the parts in the order given, which matters because shots are matched by index.
Pattern Join(std::initializer_list<Pattern> parts)
{
    Pattern all;
    for (const Pattern& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The interval is what reloadTime must hold after a shot at this level.
struct PlasmaLevel {
    int interval;
    Pattern shots;
};

// Built from kPair and kFour, which must stay above it: globals in one source file are initialised
// from top to bottom. Level 0's interval of 0 is never expected of a gun, as the test below uses
// 300 there.
const PlasmaLevel kPlasmaLevels[16] = {
    {0, {}},
    {350, kPair},
    {300, kPair},
    {250, kPair},
    {200, kPair},
    {150, kPair},
    {100, kPair},
    {200, kFour},
    {150, kFour},
    {100, kFour},
    {50, kFour},
    {100, Join({{{false, C, ONE}}, kFour})},
    {100, Join({{{false, C, ONE}}, kFour, {{false, C, MINUS_ONE}}})},
    {140, Join({{{false, C_PLUS_03, ONE}, {true, MINUS_03_MINUS_C, ONE}}, kFour, {{false, C_PLUS_02, MINUS_ONE}}})},
    {100, Join({{{false, C_PLUS_03, ONE}, {true, MINUS_03_MINUS_C, ONE}}, kFour, {{true, C, MINUS_ONE}}})},
    {50, Join({{{false, C_PLUS_03, ONE}, {true, MINUS_03_MINUS_C, ONE}}, kFour, {{true, C, MINUS_ONE}}})},
};

}  // namespace

TEST_F(WeaponTest, EveryPlasmaLevelFiresItsPatternAndSetsTheNextInterval)
{
    // An uneven sweep tells a from b and shows c; a fresh gun (p = 0) would hide swapped terms.
    for (int p : {3, -7}) {
        for (int level = 0; level <= 15; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level << " p " << p);
            SceneManager::Instance().Clear();
            PlasmaGun gun(ship, level);
            gun.sweep = p;
            gun.Fire();
            EXPECT_EQ(gun.cooldown, 300) << "the first shot still waits the interval it was made with";
            // Fire loads the cooldown from the old reloadTime and then stores the current level's
            // interval for the next shot. Level 0 stores nothing, so a fresh gun keeps its 300.
            EXPECT_EQ(gun.reloadTime, level == 0 ? 300 : kPlasmaLevels[level].interval);

            const Pattern& expected = kPlasmaLevels[level].shots;
            ASSERT_EQ(Shots().size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                SCOPED_TRACE(i);
                auto* shot = dynamic_cast<PlasmaBullet*>(Shots()[i].get());
                ASSERT_NE(shot, nullptr);
                EXPECT_EQ(shot->damage, expected[i].heavy ? 8 : 4);
                EXPECT_EQ(shot->halfSize, expected[i].heavy ? 0.45f : 0.4f);
                EXPECT_EQ(shot->texture, expected[i].heavy ? gun.shotTexture2 : gun.shotTexture);
                EXPECT_EQ(shot->velocity.x, float(Value(expected[i].vx, p)));
                EXPECT_EQ(shot->velocity.y, float(Value(expected[i].vy, p)));
                EXPECT_EQ(shot->velocity.z, 0.0f);
                EXPECT_FALSE(shot->drag);
                EXPECT_EQ(shot->trail, nullptr);
                EXPECT_EQ(shot->lifetime, 2500);
                EXPECT_EQ(shot->position.x, 3.0f);
                EXPECT_EQ(shot->position.y, -4.0f);
            }

            // The second shot waits the level's own interval.
            gun.cooldown = 0;
            gun.Fire();
            EXPECT_EQ(gun.cooldown, level == 0 ? 300 : kPlasmaLevels[level].interval);
        }
    }
}

TEST_F(WeaponTest, PlasmaLevel13AtTheFarEndOfTheSweepCrossesItsForwardPair)
{
    // At sweep -7 the swept part is -0.875. The light forward shot gets 0.3 - 0.875 = -0.575 and
    // the heavy one -0.3 + 0.875 = 0.575, so each is on the side opposite to where it starts at
    // sweep 0. Indexes 2 to 5 are the four side shots.
    PlasmaGun gun(ship, 13);
    gun.sweep = -7;
    gun.Fire();
    ASSERT_EQ(Shots().size(), 7u);
    EXPECT_FLOAT_EQ(Shots()[0]->velocity.x, -0.575f);   // light, forward
    EXPECT_FLOAT_EQ(Shots()[1]->velocity.x, 0.575f);    // heavy, forward
    EXPECT_FLOAT_EQ(Shots()[6]->velocity.x, -0.675f);   // light, rear
    EXPECT_EQ(Shots()[6]->velocity.y, -1.0f);
}

TEST_F(WeaponTest, PlasmaSweepIsATriangleWaveBetweenMinusSevenAndSeven)
{
    PlasmaGun gun(ship, 1);
    std::vector<int> seen;
    for (int shot = 1; shot <= 60; ++shot) {
        // Recorded before Fire, because Fire moves the sweep on after using it. Shot 8 is fired at
        // 7 and leaves 6 behind; shot 22 is fired at -7 and leaves -6.
        seen.push_back(gun.sweep);
        gun.cooldown = 0;
        gun.Fire();
        if (shot == 8) {
            EXPECT_EQ(gun.sweep, 6);
            EXPECT_TRUE(gun.sweepBack);
        }
        if (shot == 22) {
            EXPECT_EQ(gun.sweep, -6);
            EXPECT_FALSE(gun.sweepBack);
        }
    }
    // Built by walking the wave: up to 7, down to -7, up again, period 28.
    std::vector<int> wave;
    int p = 0, step = 1;
    while (wave.size() < seen.size()) {
        wave.push_back(p);
        // Turns before stepping past the end, so 7 and -7 each appear once per period: 6, 7, 6.
        if (p + step > 7 || p + step < -7) step = -step;
        p += step;
    }
    EXPECT_EQ(seen, wave);
    // The light pair's first shot fans with the sweep it was fired at.
    EXPECT_FLOAT_EQ(Shots()[2 * 7]->velocity.y, float(0.2 + 0.125 * 7));
}

TEST_F(WeaponTest, PlasmaIntervalLagsOneShotBehindALevelChange)
{
    // The first shot waits the fresh gun's 300, which puts the second on frame 30; that one loads
    // the 350 stored by the first.
    PlasmaGun gun(ship, 1);
    // Two level-1 shots, so the running cooldown is level 1's 350.
    std::vector<int> frames = FiringFrames(gun, 10.0f, 31);
    ASSERT_EQ(frames, (std::vector<int>{0, 30}));
    gun.Update(10.0f);   // the frame after the second shot, which FiringFrames already counted down once
    // Changing the level touches neither the running cooldown nor the stored interval. The next
    // shot still loads 350 and only then stores level 10's 50, so the faster rate shows from the
    // shot after it.
    gun.level = 10;

    const size_t before = Shots().size();
    frames = FiringFrames(gun, 10.0f, 80);
    // Cooldown 350 was running (two 10 ms frames spent): 33 frames; then 350 again; then every 50.
    EXPECT_EQ(frames, (std::vector<int>{33, 68, 73, 78}));
    EXPECT_EQ(Shots().size() - before, 4u * 4u) << "level 10 fires four shots a volley";
}

TEST_F(WeaponTest, PlasmaAtLevelZeroOnlyAdvancesTheSweep)
{
    PlasmaGun gun(ship, 5);
    gun.Fire();
    // The first shot has stored level 5's interval and moved the sweep to 1. The level 0 trigger
    // then loads that 150, leaves it stored and moves the sweep to 2.
    ASSERT_EQ(gun.reloadTime, 150);
    const size_t shots = Shots().size();
    gun.level = 0;
    gun.cooldown = 0;
    gun.Fire();
    EXPECT_EQ(Shots().size(), shots);
    EXPECT_EQ(gun.cooldown, 150);
    EXPECT_EQ(gun.reloadTime, 150);
    EXPECT_EQ(gun.sweep, 2);

    // A gun still cooling down doesn't sweep either.
    gun.Fire();
    EXPECT_EQ(gun.sweep, 2);
}

// ---------------------------------------------------------------------------------------------- homing

namespace {

// A craft parked at a fixed spot, enough for target choice.
class ParkedEnemy : public Enemy {
public:
    ParkedEnemy(float x, float y)
    {
        spot = Waypoint{x, y, 0.0f, nullptr};
        // Points at a member of this same object, not at a waypoint of its own on the heap.
        currentWaypoint = &spot;
    }
    // Runs before spot and the Enemy base are destroyed, so the base destructor finds null instead
    // of a pointer to a member that is already gone.
    ~ParkedEnemy() override { currentWaypoint = nullptr; }
    float GetSize() override { return 2.0f; }
    bool Update(float) override { return true; }
    Waypoint spot;
};

}  // namespace

TEST_F(WeaponTest, EveryHomingLevelLaunchesOneMissileAndShortensTheInterval)
{
    for (int level = 0; level <= 15; ++level) {
        SCOPED_TRACE(level);
        SceneManager::Instance().Clear();
        HomingGun gun(ship, level);
        const unsigned seed = 100 + level;
        SeedRandom(seed);
        gun.Fire();
        // Level 0 launches nothing but still waits the full 1500.
        EXPECT_EQ(gun.cooldown, 1500 - 75 * level);
        if (level == 0) {
            EXPECT_TRUE(Shots().empty());
            continue;
        }
        ASSERT_EQ(Shots().size(), 1u);
        auto* missile = dynamic_cast<HomingBullet*>(Shots()[0].get());
        ASSERT_NE(missile, nullptr);
        EXPECT_EQ(missile->damage, level + 5);
        EXPECT_EQ(missile->halfSize, 0.7f);
        EXPECT_EQ(missile->lifetime, 4000);
        EXPECT_FALSE(missile->drag);
        EXPECT_EQ(missile->target, nullptr);
        EXPECT_EQ(missile->texture, gun.shotTexture);
        EXPECT_EQ(missile->position.x, 3.0f);
        EXPECT_EQ(missile->position.y, -4.0f);

        // No enemy in view, so the first two draws are the launch direction: the second one is x.
        SeedRandom(seed);
        // The draws are separate statements because their order matters: the first becomes y and
        // the second x. Dividing by the length gives a direction of length 1, and the small
        // tolerance allows for rounding.
        const float a = float(SignedUnit(Random()));
        const float b = float(SignedUnit(Random()));
        const float length = std::sqrt(a * a + b * b);
        EXPECT_NEAR(missile->velocity.x, b / length, 1e-6);
        EXPECT_NEAR(missile->velocity.y, a / length, 1e-6);
        EXPECT_EQ(missile->velocity.z, 0.0f);
    }
}

// Unlike the plasma gun, the cooldown comes from the level at the moment of firing: 1500 - 75 =
// 1425, then 1500 - 15 * 75 = 375.
TEST_F(WeaponTest, HomingLevelRaiseShortensTheVeryNextCooldown)
{
    HomingGun gun(ship, 1);
    gun.Fire();
    EXPECT_EQ(gun.cooldown, 1425);
    gun.cooldown = 0;
    gun.level = 15;
    gun.Fire();
    EXPECT_EQ(gun.cooldown, 375);
}

// The index is r * count / 32768 rounded down, which stays below count for r up to 32767. With
// three candidates, 10922 gives 32766 / 32768 = 0 and 10923 gives 32769 / 32768 = 1. The row with
// 100000 candidates has a product of 3276700000, too big for a 32-bit int.
TEST(HomingTarget, IndexAlwaysLiesAmongTheCandidates)
{
    struct Case {
        int r;
        int count;
        int index;
    } cases[] = {
        {0, 1, 0},     {32767, 1, 0}, {32767, 3, 2}, {0, 3, 0},       {10922, 3, 0},
        {10923, 3, 1}, {16383, 2, 0}, {16384, 2, 1}, {32767, 100000, 99996},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomingGun::TargetIndex(c.r, c.count), c.index) << c.r << " of " << c.count;
}

TEST_F(WeaponTest, HomingMissileTakesTheDrawnVisibleEnemyAsTarget)
{
    Camera& camera = Camera::Instance();
    float savedPlanes[6][4];
    // The camera is shared by the whole process, so its 6 x 4 plane values are kept here and put
    // back at the end.
    std::copy(&camera.planes[0][0], &camera.planes[0][0] + 24, &savedPlanes[0][0]);
    // Planes that keep everything in view.
    for (auto& plane : camera.planes) {
        plane[0] = plane[1] = plane[2] = 0.0f;
        plane[3] = 1e6f;
    }

    SceneManager& world = SceneManager::Instance();
    for (int i = 0; i < 3; ++i) world.AddEnemy(new ParkedEnemy(10.0f * i, 20.0f));
    std::vector<Enemy*> visible;
    world.GetVisibleEnemies(visible);
    ASSERT_EQ(visible.size(), 3u);

    for (unsigned seed : {1u, 2u, 3u, 99u, 12345u}) {
        SeedRandom(seed);
        // With enemies in view the first draw picks the target, so one draw from the same seed
        // foretells it.
        const int expected = Random() * 3 / 32768;
        world.playerShots.clear();
        HomingGun gun(ship, 4);
        // Seeded again after the gun is built, right before Fire, so that Fire gets the same first
        // draw.
        SeedRandom(seed);
        gun.Fire();
        ASSERT_EQ(Shots().size(), 1u);
        auto* missile = static_cast<HomingBullet*>(Shots()[0].get());
        // An index into the visible list is used on the world's own list, which works because all
        // three craft are visible and the two lists are expected to share one order.
        EXPECT_EQ(missile->target, world.enemies[expected].get()) << "seed " << seed;
    }

    world.Clear();
    std::copy(&savedPlanes[0][0], &savedPlanes[0][0] + 24, &camera.planes[0][0]);
}
