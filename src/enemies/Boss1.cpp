#include "enemies/Boss1.h"

#include <cmath>

#include "enemies/Waypoint.h"
#include "player/Player.h"
#include "render/Texture.h"
#include "world/SceneManager.h"
#include "world/Volley.h"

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
        volley::FireBurst(Point(at->x, at->y, 0.0f), aim, volleyShots, GetSize(), plasmaTexture, 1);
    }

    if (ringTimer > ringInterval) {
        ringTimer = 0.0f;
        volley::FireRing(Point(at->x, at->y, 0.0f), ringShots, plasma2Texture, 2);
    }

    return hitPoints > 0;
}
