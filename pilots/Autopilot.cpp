#include "pilots/Autopilot.h"

#include <cmath>

#include "enemies/Enemy.h"
#include "pilots/LevelFlight.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace flight {

void Autopilot::Steer(SceneManager& world)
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

}  // namespace flight
