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
#include "test_world_fixture.h"

using namespace worldtest;

namespace {

const float kFrame = 16.0f;

// The camera of the main loop looks down from 60 units (plus its lift) with a 45-degree vertical field
// of view on an 800 by 600 window; without a rendering context its planes are set from that here.
void FollowCamera()
{
    const Camera& camera = Camera::Instance();
    const float half = (60.0f + camera.eyeShift.z) * std::tan(22.5f * 3.14159265f / 180.0f);
    const float centre = camera.scroll + 3.0f;
    SetView(-half * 4.0f / 3.0f, half * 4.0f / 3.0f, centre - half, centre + half);
}

class Autopilot {
public:
    void Steer(SceneManager& world)
    {
        Player& ship = *world.GetPlayer();
        const float scroll = Camera::Instance().scroll;
        const bool nearEnd = scroll >= world.levelLength - 256;
        const float drift = world.scrollSpeed * (nearEnd ? 1 / 3.5f : 1.0f);

        // Where the craft go: their motion since the last frame.
        std::map<const Enemy*, Point> motion;
        for (auto& e : world.enemies) {
            const auto last = lastSeen.find(e.get());
            motion[e.get()] = last == lastSeen.end() ? Point() : Point(e->X(), e->Y(), 0) - last->second;
        }
        lastSeen.clear();
        for (auto& e : world.enemies) lastSeen[e.get()] = Point(e->X(), e->Y(), 0);

        // Target: the lowest craft ahead that can be hit, the boss last.
        float targetX = 0.0f;
        float bestY = 1e9f;
        for (auto& e : world.enemies) {
            if (e->destroyed || !e->activated) continue;
            if (e->Y() < ship.position.y + 4 || e->Y() > scroll + 28 || std::fabs(e->X()) > 30) continue;
            if (e->Y() < bestY) {
                bestY = e->Y();
                targetX = e->X();
            }
        }
        const float restY = scroll - 12.0f;

        float bestCost = 1e30f;
        int bestDx = 0, bestDy = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                float cost = 0.0f;
                Point p = ship.position;
                Point v = ship.velocity;
                for (int step = 1; step <= 16; ++step) {
                    const float t = step * 50.0f;
                    // The ship under a held request settles at 0.75 per 35 ms.
                    v.x += (0.75f * dx - v.x) * 0.25f;
                    v.y += (0.75f * dy - v.y) * 0.25f;
                    p.x += v.x * 50 / 35;
                    p.y += v.y * 50 / 35 + drift * 50;
                    const float weight = 1.0f - t / 1000.0f;
                    for (auto& s : world.enemyShots) {
                        const float sx = s->position.x + s->velocity.x * t / 35 - p.x;
                        const float sy = s->position.y + (s->velocity.y / 35 + world.scrollSpeed) * t - p.y;
                        const float d2 = sx * sx + sy * sy;
                        if (d2 < 7.0f) cost += (7.0f - d2) * 60 * weight;
                    }
                    for (auto& e : world.enemies) {
                        if (e->destroyed) continue;
                        const Point m = motion[e.get()];
                        const float ex = e->X() + m.x * t / kFrame - p.x;
                        const float ey = e->Y() + m.y * t / kFrame - p.y;
                        const float reach = std::sqrt(e->GetSize() + ship.radius) + 3.0f;
                        const float d2 = ex * ex + ey * ey;
                        if (d2 < reach * reach) cost += (reach * reach - d2) * 300 * weight;
                    }
                    // Ground that reaches the flight plane scrapes the hull.
                    if (world.GetTerrainHeight(int(p.x), int(p.y)) >= -2.0f) cost += 400 * weight;
                    const float sy = p.y - scroll;
                    if (std::fabs(p.x) > 27) cost += (std::fabs(p.x) - 27) * 50;
                    if (sy < -19) cost += (-19 - sy) * 50;
                    if (sy > 22) cost += (sy - 22) * 50;
                }
                cost += std::fabs(p.x - targetX) * 2.0f + std::fabs(p.y - restY) * 0.5f;
                if (cost < bestCost) {
                    bestCost = cost;
                    bestDx = dx;
                    bestDy = dy;
                }
            }
        }
        if (bestDx < 0) ship.RequestLeft();
        if (bestDx > 0) ship.RequestRight();
        if (bestDy < 0) ship.RequestDown();
        if (bestDy > 0) ship.RequestUp();
        ship.RequestFire();
    }

private:
    std::map<const Enemy*, Point> lastSeen;
};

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

    // Sets up level 1 as far as a context-free run allows: the boss and scroll from LoadLevel, then
    // the terrain and the craft (LoadLevel stops at the detail texture without a context).
    bool Load()
    {
        SceneManager& world = World();
        if (world.LoadLevel(1)) return true;
        if (!world.BuildTerrain("res/lvl/1/level1ground.tga") || world.levelLength <= 0) return false;
        return world.LoadLevelFile("res/lvl/1/level1.kdx");
    }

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
