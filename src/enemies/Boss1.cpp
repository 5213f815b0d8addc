#include "enemies/Boss1.h"

#include <cmath>
#include <iterator>

#include "enemies/Waypoint.h"
#include "player/Player.h"
#include "render/Texture.h"
#include "world/SceneManager.h"
#include "world/Volley.h"

// The attack of each phase, fiercer as the hit points fall: the first row whose floor the hit points
// lie above is in force. At 30 or fewer no row applies and the last phase's values stay.
struct BossPhase {
    int aboveHitPoints;
    int volleyShots;
    float volleyInterval;
    int ringShots;
    float ringInterval;   // the first phase fires a ring of no shots every 100 s
};

static const BossPhase kPhases[] = {
    {300, 6, 300, 0, 100000},
    {200, 8, 250, 15, 1500},
    {100, 12, 150, 35, 800},
    {30, 75, 50, 50, 50},
};

static void Apply(const BossPhase& phase, Boss1& boss)
{
    boss.volleyShots = phase.volleyShots;
    boss.volleyInterval = phase.volleyInterval;
    boss.ringShots = phase.ringShots;
    boss.ringInterval = phase.ringInterval;
}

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
    // Until an update sets a phase, the fiercest one is in force.
    Apply(kPhases[std::size(kPhases) - 1], *this);
}

int Boss1::SetPhase()
{
    for (size_t row = 0; row < std::size(kPhases); ++row) {
        if (hitPoints > kPhases[row].aboveHitPoints) {
            Apply(kPhases[row], *this);
            return int(row);
        }
    }
    return -1;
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

    // A new phase is heard when it starts; below the last floor the last phase goes on unheard.
    const int phase = SetPhase();
    if (phase >= 0) {
        if (heardPhase >= 0 && phase != heardPhase) {
            EffectPlayer::Instance().Play(Sfx::BossPhase, Point(at->x, at->y, 0.0f));
        }
        heardPhase = phase;
    }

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
