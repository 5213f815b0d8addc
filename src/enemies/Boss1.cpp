#include "enemies/Boss1.h"

#include <cmath>

#include "app/Random.h"
#include "enemies/Waypoint.h"
#include "player/PlasmaBullet.h"
#include "player/Player.h"
#include "render/Texture.h"
#include "world/SceneManager.h"

static const double kTwoPi = 6.283185307179586;

Boss1::Boss1(float x, float y) : baseX(x), baseY(y)
{
    AddWaypoint(x, y, 1.0f);
    texture = LoadTexture("res/img/enemies/boss1.tga");
    clock = 0.0;
    ringTimer = 0.0f;
    spreadTimer = 0.0f;
    hitPoints = 400;
    destroyed = false;
    activated = false;
    plasmaTexture = LoadTexture("res/img/bullets/plasma.tga");
    plasma2Texture = LoadTexture("res/img/bullets/plasma2.tga");
}

void Boss1::SetPhase()
{
    if (hitPoints > 300) {
        volleyShots = 6; volleyInterval = 300; ringShots = 0; ringInterval = 100000;
    } else if (hitPoints > 200) {
        volleyShots = 8; volleyInterval = 250; ringShots = 15; ringInterval = 1500;
    } else if (hitPoints > 100) {
        volleyShots = 12; volleyInterval = 150; ringShots = 35; ringInterval = 800;
    } else if (hitPoints > 30) {
        volleyShots = 75; volleyInterval = 50; ringShots = 50; ringInterval = 50;
    }
    // 30 or fewer: the last phase's values stay in force.
}

bool Boss1::Update(float elapsedMs)
{
    // The sway uses the clock of the previous update, so the first update jumps to (base+10, base+1).
    Waypoint* at = currentWaypoint;
    at->x = float(baseX + 10 * std::cos(clock / 400));
    at->y = float(baseY + std::cos(clock / 200));
    clock += elapsedMs;
    ringTimer += elapsedMs;
    spreadTimer += elapsedMs;

    SetPhase();

    SceneManager& world = SceneManager::Instance();
    const Player* player = world.GetPlayer();

    // Aimed volley along a random walk around the boss. Without a direction (the ship right on the
    // boss) the volley waits for the next update.
    Point aim(player->position.x - at->x, player->position.y - at->y, 0.0f);
    if (spreadTimer > volleyInterval && aim.Length() > 0) {
        spreadTimer = 0.0f;
        aim.Normalize();
        Point p(at->x, at->y, 0.0f);
        for (int i = 0; i < volleyShots; ++i) {
            p.x += SignedUnit(Random()) * GetSize() / 2.5;
            p.y += SignedUnit(Random()) * GetSize() / 2.5;
            world.AddEnemyShot(new PlasmaBullet(p, aim, plasmaTexture, 1));
        }
    }

    if (ringTimer > ringInterval) {
        ringTimer = 0.0f;
        for (int i = 0; i < ringShots; ++i) {
            const double a = (kTwoPi / ringShots) * i;
            world.AddEnemyShot(new PlasmaBullet(Point(at->x, at->y, 0.0f),
                                                Point(float(std::sin(a)), float(std::cos(a)), 0.0f),
                                                plasma2Texture, 2));
        }
    }

    return hitPoints > 0;
}
