#pragma once
// Level 1 flown in the simulation, without a rendering context: fixed 16 ms frames, a camera that
// follows the scroll as the main loop's would, and three pilots a player could be.
//   - Still:     never moves, never fires.
//   - Weaver:    fires all the time and sweeps across the canyon low on the screen, turning at the
//                sides and before high ground; it never looks at a shot or a craft.
//   - Autopilot: fires all the time and picks, of the nine ways to steer, the one whose next 800 ms
//                keep the ship off high ground, out of the way of shots and craft (unless careless),
//                low on the screen and under the lowest craft ahead.
// Shared by the simulation tests and the level's fairness measure (bench/level_fairness.cpp).
#include <cmath>
#include <map>
#include <vector>

#include "base/Random.h"
#include "base/Settings.h"
#include "enemies/Enemy.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "world/Camera.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

namespace flight {

const float kFrame = 16.0f;

// The camera sees x0..x1 by y0..y1 in the plane (any z within 1000).
inline void SetView(float x0, float x1, float y0, float y1)
{
    float (&p)[6][4] = Camera::Instance().planes;
    const float planes[6][4] = {{-1, 0, 0, x1}, {1, 0, 0, -x0}, {0, 1, 0, -y0},
                                {0, -1, 0, y1}, {0, 0, 1, 1000}, {0, 0, -1, 1000}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) p[i][j] = planes[i][j];
}

// The game's view (plus the camera's lift) on an 800 by 600 window; without a rendering context its
// planes are set from that here.
inline void FollowCamera()
{
    const Camera& camera = Camera::Instance();
    const float half = (Camera::kGameEyeHeight + camera.eyeShift.z) *
                       std::tan(Camera::kGameFieldOfView / 2 * 3.14159265f / 180.0f);
    const float centre = camera.scroll + Camera::kGameCentreY;
    SetView(-half * 4.0f / 3.0f, half * 4.0f / 3.0f, centre - half, centre + half);
}

// Where a pilot likes to fly: low on the screen, above the bottom edge.
const float kRestBelowScroll = 12.0f;

class Autopilot {
public:
    bool careless = false;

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
        const float restY = scroll - kRestBelowScroll;

        // Only shots and craft that can come near the ship in the next 800 ms weigh in (the ship
        // and its drift cover under 40 units in that time, a shot under 60 relative to it, a craft what
        // it moved in the last frame, kept up).
        nearShots.clear();
        nearCraft.clear();
        if (!careless) {
            for (auto& s : world.enemyShots) {
                const float dx = s->position.x - ship.position.x, dy = s->position.y - ship.position.y;
                if (dx * dx + dy * dy < 70.0f * 70.0f) nearShots.push_back(s.get());
            }
            for (auto& e : world.enemies) {
                if (e->destroyed) continue;
                const Point m = motion[e.get()];
                const float dx = e->X() - ship.position.x, dy = e->Y() - ship.position.y;
                const float travel = std::sqrt(m.x * m.x + m.y * m.y) * 800 / kFrame;
                const float reach = std::sqrt(e->GetSize() + ship.radius) + 3.0f;
                const float limit = travel + reach + 45.0f;
                if (dx * dx + dy * dy < limit * limit) nearCraft.push_back({Point(e->X(), e->Y(), 0), m, reach * reach});
            }
        }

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
                    for (const Bullet* s : nearShots) {
                        const float sx = s->position.x + s->velocity.x * t / 35 - p.x;
                        const float sy = s->position.y + (s->velocity.y / 35 + world.scrollSpeed) * t - p.y;
                        const float d2 = sx * sx + sy * sy;
                        if (d2 < 7.0f) cost += (7.0f - d2) * 60 * weight;
                    }
                    for (const Near& e : nearCraft) {
                        const float ex = e.at.x + e.motion.x * t / kFrame - p.x;
                        const float ey = e.at.y + e.motion.y * t / kFrame - p.y;
                        const float d2 = ex * ex + ey * ey;
                        if (d2 < e.reach2) cost += (e.reach2 - d2) * 300 * weight;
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
    struct Near {
        Point at, motion;
        float reach2;
    };
    std::map<const Enemy*, Point> lastSeen;
    std::vector<const Bullet*> nearShots;
    std::vector<Near> nearCraft;
};

class Weaver {
public:
    void Steer(SceneManager& world)
    {
        Player& ship = *world.GetPlayer();
        const float scroll = Camera::Instance().scroll;
        const float x = ship.position.x;
        const float y = ship.position.y;
        // Turn at the sides of the sweep, and before ground that would scrape the hull.
        const bool atSide = dir * x > kHalfWidth;
        const bool wall = world.GetTerrainHeight(int(x + dir * 5.0f), int(y + 3.0f)) >= -2.0f;
        if (atSide || wall) dir = -dir;
        if (dir < 0) ship.RequestLeft();
        else ship.RequestRight();
        // Hold a row low on the screen.
        const float row = y - (scroll - kRestBelowScroll);
        if (row > 1.5f) ship.RequestDown();
        if (row < -1.5f) ship.RequestUp();
        ship.RequestFire();
    }

private:
    static constexpr float kHalfWidth = 20.0f;
    int dir = 1;
};

enum class Pilot { Still, Weaver, Autopilot, CarelessAutopilot };

inline const char* PilotName(Pilot pilot)
{
    switch (pilot) {
    case Pilot::Still: return "still";
    case Pilot::Weaver: return "weaver";
    case Pilot::Autopilot: return "autopilot";
    case Pilot::CarelessAutopilot: return "careless";
    }
    return "?";
}

struct Loadout {
    int rocket, plasma, homing;
};

struct Flight {
    bool lost = false;          // the ship was destroyed
    bool reachedBoss = false;   // the camera saw the boss while the ship was intact
    float seconds = 0.0f;       // game time until the loss, the boss or the limit
    float scroll = 0.0f;        // the camera's scroll then
};

// Sets up level 1 as far as a context-free run allows: the boss and scroll from LoadLevel, then the
// terrain and the craft (LoadLevel stops at the detail texture without a context).
inline bool LoadLevelOne()
{
    SceneManager& world = SceneManager::Instance();
    if (world.LoadLevel(1)) return true;
    if (!world.BuildTerrain("res/lvl/1/level1ground.tga") || world.levelLength <= 0) return false;
    return world.LoadLevelFile("res/lvl/1/level1.kdx");
}

// A new game on the given difficulty with the given weapons, flown through level 1 by one pilot from
// one seed of the generator, until the ship is lost, the boss comes into view or the time limit.
// The world keeps the game's type records; their gun timers start at 0, as in a fresh program.
inline Flight FlyLevelOne(Pilot pilot, const Loadout& guns, int difficulty, unsigned seed,
                          float limitSeconds = 1e9f)
{
    SceneManager& world = SceneManager::Instance();
    Settings::Instance().iDifficulty = difficulty;
    world.Reset();   // the new ship takes the difficulty
    for (auto& gun : world.gunTypes) gun->ringTimer = gun->singleTimer = gun->spreadTimer = 0.0f;
    Flight result;
    if (!LoadLevelOne() || world.enemies.empty()) return result;
    Player& ship = *world.GetPlayer();
    ship.SetGunLevel(0, guns.rocket);
    ship.SetGunLevel(1, guns.plasma);
    ship.SetGunLevel(2, guns.homing);
    SeedRandom(seed);
    Camera::Instance().eyeShift = Point();
    const Enemy* boss = world.enemies[0].get();   // the level's set-up adds the boss first

    Autopilot autopilot;
    autopilot.careless = pilot == Pilot::CarelessAutopilot;
    Weaver weaver;
    double ms = 0.0, stoppedMs = 0.0;
    while (ms < limitSeconds * 1000.0 && stoppedMs < 20000.0) {
        FollowCamera();
        if (pilot == Pilot::Weaver) weaver.Steer(world);
        else if (pilot != Pilot::Still) autopilot.Steer(world);
        world.Update(kFrame);
        Camera::Instance().Update(kFrame);
        ms += kFrame;
        if (ship.dead) {
            result.lost = true;
            break;
        }
        if (!world.enemies.empty() && world.enemies[0].get() == boss && boss->activated) {
            result.reachedBoss = true;
            break;
        }
        if (world.scrollSpeed == 0.0f) stoppedMs += kFrame;   // a level whose end shows no boss
    }
    result.seconds = float(ms / 1000.0);
    result.scroll = Camera::Instance().scroll;
    world.Clear();
    return result;
}

}  // namespace flight
