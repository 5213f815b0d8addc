// The boss: its sway, its four phases, the aimed volley's random walk and the ring.
#include <cmath>

#include "enemies/Boss1.h"
#include "sound/EffectPlayer.h"
#include "test_world_fixture.h"

using namespace worldtest;

namespace {

// The ship waits 40 below (0, 4895), where most tests put the boss, so an aimed volley has a
// direction. Apart from the last test, each one updates a boss of its own, outside the world's
// enemies, and only reads the shots back from the world.
class Boss : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        Ship().position = Point(0, 4855, 0);
    }
    static size_t Shots() { return World().enemyShots.size(); }
    static Bullet& Shot(size_t i) { return *World().enemyShots[i]; }
};

TEST_F(Boss, StartsWaitingAtItsPosition)
{
    Boss1 boss(0, 4895);
    EXPECT_EQ(boss.hitPoints, 400);
    EXPECT_FLOAT_EQ(boss.GetSize(), 14.0f);
    EXPECT_EQ(boss.waypointCount, 1);
    EXPECT_FLOAT_EQ(boss.X(), 0.0f);
    EXPECT_FLOAT_EQ(boss.Y(), 4895.0f);
    EXPECT_EQ(boss.type, nullptr);
    EXPECT_FALSE(boss.activated);
}

TEST_F(Boss, SwayUsesTheClockBeforeItAdvances)
{
    Boss1 boss(5, 100);
    // The clock is still 0 here, so cos(0) = 1 gives the full sway: x = 5 + 10, y = 100 + 1. The
    // second call works from 16 and only then moves the clock to 32.
    boss.Update(16);
    EXPECT_FLOAT_EQ(boss.X(), 15.0f);
    EXPECT_FLOAT_EQ(boss.Y(), 101.0f);
    boss.Update(16);
    EXPECT_FLOAT_EQ(boss.X(), float(5 + 10 * std::cos(16.0 / 400)));
    EXPECT_FLOAT_EQ(boss.Y(), float(100 + std::cos(16.0 / 200)));
    EXPECT_DOUBLE_EQ(boss.clock, 32.0);
}

TEST_F(Boss, PhaseFollowsHitPoints)
{
    // The hit points stand on both sides of each border: 301 and 300, 201 and 200, 101 and 100.
    struct Case { int hp; int volley; float volleyInterval; int ring; float ringInterval; } cases[] = {
        {400, 6, 300, 0, 100000}, {301, 6, 300, 0, 100000}, {300, 8, 250, 15, 1500}, {201, 8, 250, 15, 1500},
        {200, 12, 150, 35, 800},  {101, 12, 150, 35, 800},  {100, 75, 50, 50, 50},   {31, 75, 50, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        Boss1 boss(0, 4895);
        boss.hitPoints = c.hp;
        boss.Update(1);
        EXPECT_EQ(boss.volleyShots, c.volley);
        EXPECT_FLOAT_EQ(boss.volleyInterval, c.volleyInterval);
        EXPECT_EQ(boss.ringShots, c.ring);
        EXPECT_FLOAT_EQ(boss.ringInterval, c.ringInterval);
    }
}

TEST_F(Boss, ThirtyOrFewerKeepsTheLastPhase)
{
    Boss1 boss(0, 4895);
    boss.hitPoints = 250;
    boss.Update(1);
    boss.hitPoints = 30;
    boss.Update(1);
    EXPECT_EQ(boss.volleyShots, 8);
    EXPECT_FLOAT_EQ(boss.ringInterval, 1500.0f);

    // A boss that is already that low on its very first update fights with the fiercest phase.
    Boss1 weak(0, 4895);
    weak.hitPoints = 10;
    weak.Update(1);
    EXPECT_EQ(weak.volleyShots, 75);
    EXPECT_FLOAT_EQ(weak.volleyInterval, 50.0f);
    EXPECT_EQ(weak.ringShots, 50);
    EXPECT_FLOAT_EQ(weak.ringInterval, 50.0f);
    EXPECT_TRUE(weak.Update(1));
    weak.hitPoints = 0;
    EXPECT_FALSE(weak.Update(1));
}

TEST_F(Boss, EachNewPhaseIsHeardOnceAsItStarts)
{
    EffectPlayer& effects = EffectPlayer::Instance();
    effects.Open();
    effects.SetRunVolume(kMaxEffectsVolume);
    const uint32_t phaseSound = 1u << int(Sfx::BossPhase);
    // The first update finds the boss's phase without a sound; below 31 hit points no phase starts.
    const struct {
        int hp;
        bool heard;
    } steps[] = {{400, false}, {350, false}, {300, true}, {300, false}, {250, false}, {200, true},
                 {100, true},  {30, false},  {10, false}, {10, false}};
    Boss1 boss(0, 4895);
    // Reading the started effects also clears them, so an earlier sound cannot count for the first
    // step.
    effects.TakeStarted();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.hp);
        boss.hitPoints = step.hp;
        effects.Advance(5000);   // past any restart limit
        boss.Update(1);
        EXPECT_EQ((effects.TakeStarted() & phaseSound) != 0, step.heard);
    }
    effects.Close();
}

TEST_F(Boss, FirstPhaseVolleyIsAnAccumulatingRandomWalk)
{
    Boss1 boss(0, 4895);
    // Seeding twice with the same number lets the loop below repeat the draws that Update made: x
    // first, then y, for each shot. A draw added, dropped or swapped in the volley breaks the
    // match.
    SeedRandom(4242);
    boss.Update(301);   // at (10, 4896) after the jump
    ASSERT_EQ(Shots(), 6u);
    SeedRandom(4242);
    Point p(10, 4896, 0);
    Point aim(0 - 10.0f, 4855 - 4896.0f, 0);
    aim.Normalize();
    for (size_t i = 0; i < 6; ++i) {
        // p is not set back to the boss, so each shot starts from the one before it. The aim is
        // taken once, from the boss, so all six fly parallel.
        p.x += SignedUnit(Random()) * 14.0f / 2.5;
        p.y += SignedUnit(Random()) * 14.0f / 2.5;
        EXPECT_FLOAT_EQ(Shot(i).position.x, p.x);
        EXPECT_FLOAT_EQ(Shot(i).position.y, p.y);
        EXPECT_FLOAT_EQ(Shot(i).velocity.x, aim.x);
        EXPECT_FLOAT_EQ(Shot(i).velocity.y, aim.y);
        EXPECT_EQ(Shot(i).damage, 4);
    }
    // 301 ms against an interval of 300 leaves 0, not 1: the remainder is dropped when the volley
    // fires.
    EXPECT_FLOAT_EQ(boss.spreadTimer, 0.0f);
}

TEST_F(Boss, FiercestPhaseFiresEverySecondFrameAt50ms)
{
    Boss1 boss(0, 4895);
    boss.hitPoints = 60;
    // A timer must pass its interval, not just reach it: at 50 nothing fires, at 100 both guns do
    // (75 + 50 = 125) and start again from 0.
    const size_t expected[] = {0, 125, 125, 250, 250, 375};   // 75-shot volley and 50-shot ring
    for (size_t frame = 0; frame < 6; ++frame) {
        boss.Update(50);
        EXPECT_EQ(Shots(), expected[frame]) << "frame " << frame;
    }
}

TEST_F(Boss, RingOfFifteenIsSpaced24Degrees)
{
    Boss1 boss(0, 4895);
    boss.hitPoints = 250;
    // One more millisecond takes this timer past its 1500, while the volley's stays far below 250.
    boss.ringTimer = 1500.0f;
    boss.Update(1);   // volley timer at 1: only the ring
    ASSERT_EQ(Shots(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        // With x as the first argument, 0 degrees points along y. Adding 360 before fmod lifts the
        // negative half: shot 14 comes out as -24 and reads 336 = 14 * 24.
        const double angle = std::atan2(Shot(i).velocity.x, Shot(i).velocity.y) * 180 / 3.141592653589793;
        EXPECT_NEAR(std::fmod(angle + 360, 360), 24.0 * i, 1e-4);
        EXPECT_FLOAT_EQ(Shot(i).position.x, 10.0f);
        EXPECT_FLOAT_EQ(Shot(i).position.y, 4896.0f);
        EXPECT_EQ(Shot(i).damage, 8);
    }
}

TEST_F(Boss, ShipOnTheBossGivesNoVolley)
{
    Boss1 boss(0, 4895);
    // The first update moves the boss to exactly this point, so the aim has length 0 and no
    // direction. The volley timer stays past its interval, which is why 1 ms is enough once the
    // ship has moved.
    Ship().position = Point(10, 4896, 0);
    boss.Update(400);
    EXPECT_EQ(Shots(), 0u);
    Ship().position = Point(10, 4880, 0);
    boss.Update(1);   // the volley that waited goes now
    ASSERT_EQ(Shots(), 6u);
    for (size_t i = 0; i < Shots(); ++i) EXPECT_FALSE(std::isnan(Shot(i).velocity.x));
}

TEST_F(Boss, NeverFiresWhileNeverSeen)
{
    SeeNothing();
    Boss1* boss = new Boss1(0, 20);
    World().AddEnemy(boss);
    Ship().position = Point(0, 10, 0);
    Ship().radius = 0.1f;
    // These 3200 ms would hold ten volleys at 300 ms, and the sway would have moved x away from 0:
    // an unseen boss runs neither.
    for (int i = 0; i < 200; ++i) World().Update(16);
    EXPECT_FALSE(boss->activated);
    EXPECT_EQ(Shots(), 0u);
    EXPECT_FLOAT_EQ(boss->X(), 0.0f);
}

}  // namespace
