// Plays level 1 with the game's own data: fixed 16 ms frames, a camera that follows the scroll as the
// main loop's would, and an autopilot that dodges enemy shots, keeps clear of craft and stays under
// its target while it fires. Checks that the level can be flown through and the boss beaten, and
// prints how far a ship bought with the first shop's points gets.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "enemies/Boss1.h"
#include "pilots/Autopilot.h"
#include "pilots/LevelFlight.h"
#include "test_world_fixture.h"

using namespace worldtest;
using namespace flight;

namespace {

struct RunResult {
    size_t craft = 0;         // craft of the level file
    size_t activated = 0;     // of those, woken up on the way
    int killed = 0;
    int rammed = 0;
    bool bossKilled = false;
    bool shipLost = false;
    float scrollAtLoss = 0.0f;
    float finalScroll = 0.0f;
    float finalScrollSpeed = 0.0f;
    int bossHitPoints = 0;
};

class LevelRun : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        Settings::Instance().iDifficulty = 1;
        World().Reset();
    }

    static bool Load() { return LoadLevelOne(); }

    RunResult Fly(int rocket, int plasma, int homing, bool untilBossDies)
    {
        SceneManager& world = World();
        Player& ship = Ship();
        ship.SetGunLevel(0, rocket);
        ship.SetGunLevel(1, plasma);
        ship.SetGunLevel(2, homing);
        SeedRandom(2024);

        RunResult r;
        std::map<const Enemy*, bool> seen;   // craft of the file -> woken up
        const Enemy* boss = world.enemies.empty() ? nullptr : world.enemies[0].get();
        for (auto& e : world.enemies)
            if (e.get() != boss) seen[e.get()] = false;
        r.craft = seen.size();
        std::map<const Enemy*, bool> counted;

        Autopilot pilot;
        float stoppedFor = 0.0f;
        for (int frame = 0; frame < 40000; ++frame) {
            FollowCamera();
            if (!ship.dead) pilot.Steer(world);
            world.Update(kFrame);
            Camera::Instance().Update(kFrame);

            bool bossPresent = false;
            for (auto& e : world.enemies) {
                const Enemy* enemy = e.get();
                bossPresent |= enemy == boss;
                if (enemy == boss) r.bossHitPoints = enemy->hitPoints;
                auto it = seen.find(enemy);
                if (it != seen.end() && enemy->activated) it->second = true;
                if (enemy->destroyed && !counted[enemy]) {
                    counted[enemy] = true;
                    if (enemy->hitPoints <= 0) ++r.killed;
                    else ++r.rammed;
                    if (enemy == boss) r.bossKilled = enemy->hitPoints <= 0;
                }
            }
            if (!bossPresent && boss) r.bossKilled = true;
            if (ship.dead && !r.shipLost) {
                r.shipLost = true;
                r.scrollAtLoss = Camera::Instance().scroll;
                if (!untilBossDies) break;
            }
            if (world.scrollSpeed == 0.0f) stoppedFor += kFrame;
            if ((r.bossKilled && stoppedFor > 0) || stoppedFor > 20000) break;
        }
        for (auto& s : seen) r.activated += s.second;
        r.finalScroll = Camera::Instance().scroll;
        r.finalScrollSpeed = world.scrollSpeed;
        return r;
    }

    static void Print(const char* what, const RunResult& r)
    {
        std::printf("[ level run ] %s: %zu craft, %zu woken, %d shot down, %d rammed; ship %s at scroll %.0f; "
                    "boss %s (%d hp left); scroll %.0f, speed %.3f\n",
                    what, r.craft, r.activated, r.killed, r.rammed, r.shipLost ? "lost" : "intact",
                    r.shipLost ? r.scrollAtLoss : r.finalScroll, r.bossKilled ? "destroyed" : "alive",
                    r.bossHitPoints, r.finalScroll, r.finalScrollSpeed);
    }
};

TEST_F(LevelRun, FullArsenalFliesThroughAndDestroysTheBoss)
{
    if (!Load()) GTEST_SKIP() << "level 1's ground can't be built here";
    const RunResult r = Fly(15, 15, 15, true);
    Print("every weapon at 15", r);
    EXPECT_GE(r.craft, 60u);
    EXPECT_LE(r.craft, 120u);
    EXPECT_EQ(r.activated, r.craft);   // every craft of the file comes into view on the way
    EXPECT_GE(r.finalScroll, World().levelLength - 128.0f);
    EXPECT_EQ(r.finalScrollSpeed, 0.0f);
    EXPECT_TRUE(r.bossKilled);
}

TEST_F(LevelRun, FirstShopLoadoutGetsFar)
{
    if (!Load()) GTEST_SKIP() << "level 1's ground can't be built here";
    const RunResult r = Fly(3, 3, 1, false);
    Print("rocket 3, plasma 3, homing 1", r);
    // Not a promise to win, but the opening waves must not overwhelm a fresh ship.
    EXPECT_TRUE(!r.shipLost || r.scrollAtLoss > 1500.0f);
}

}  // namespace

// The level is fair to a player who dodges, on a few fixed seeds of the fairness measure
// (bench/level_fairness flies many more): a pilot that only weaves and fires lives through the
// first minute and a half on Normal with each kind of first-shop loadout, and the dodging autopilot
// reaches the boss on Easy and on Hard.
TEST_F(LevelRun, FairToAPlayerWhoDodges)
{
    if (!Load()) GTEST_SKIP() << "level 1's ground can't be built here";
    struct Case {
        Pilot pilot;
        int difficulty;
        Loadout guns;
        unsigned seed;
    };
    const Case cases[] = {
        {Pilot::Weaver, 1, {3, 3, 1}, 1},    {Pilot::Weaver, 1, {7, 0, 0}, 2},
        {Pilot::Weaver, 1, {0, 7, 0}, 3},    {Pilot::Weaver, 1, {2, 2, 3}, 4},
        {Pilot::Autopilot, 0, {3, 3, 1}, 5}, {Pilot::Autopilot, 0, {0, 7, 0}, 6},
        {Pilot::Autopilot, 2, {7, 0, 0}, 1},
    };
    const float weaveSeconds = 90.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << PilotName(c.pilot) << " on difficulty " << c.difficulty << " with "
                                        << c.guns.rocket << "/" << c.guns.plasma << "/" << c.guns.homing
                                        << ", seed " << c.seed);
        if (c.pilot == Pilot::Weaver) {
            const Flight f = FlyLevelOne(c.pilot, c.guns, c.difficulty, c.seed, weaveSeconds);
            EXPECT_FALSE(f.lost) << "lost after " << f.seconds << " s";
            EXPECT_GE(f.seconds, weaveSeconds - kFrame / 1000.0f);
        } else {
            const Flight f = FlyLevelOne(c.pilot, c.guns, c.difficulty, c.seed);
            EXPECT_TRUE(f.reachedBoss) << "lost after " << f.seconds << " s at scroll " << f.scroll;
        }
    }
}
