// One heavy frame of the world's update: 100 craft in view, 300 rockets with smoke trails, 6000
// enemy shots and 30 explosions. Between timed frames the scene is put back as it was (positions,
// lifetimes, list lengths), so every frame measured does the same work.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/Random.h"
#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "enemies/Waypoint.h"
#include "player/PlasmaBullet.h"
#include "player/Player.h"
#include "player/RocketBullet.h"
#include "world/Camera.h"
#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

namespace {

struct Saved {
    Point position;
    int lifetime;
};

void SetView(float x0, float x1, float y0, float y1)
{
    const float planes[6][4] = {{-1, 0, 0, x1}, {1, 0, 0, -x0}, {0, 1, 0, -y0},
                                {0, -1, 0, y1}, {0, 0, 1, 1000}, {0, 0, -1, 1000}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) Camera::Instance().planes[i][j] = planes[i][j];
}

void BM_WorldUpdateHeavyFrame(benchmark::State& state)
{
    SceneManager& world = SceneManager::Instance();
    world.Reset();
    world.scrollSpeed = 0.02f;
    world.levelLength = 100000;
    Camera::Instance().scroll = 0.0f;
    SetView(-26, 26, -22, 28);
    SeedRandom(1);

    // Craft types of the bench's own, so it does not depend on the game's files.
    GunType* gun = new GunType("Plasma", "", 0, 0, 0, -1);
    world.gunTypes.emplace_back(gun);
    EnemyType* type = new EnemyType("bench_craft", 1000000, "Plasma", "", 3.0f, true, 0);
    type->gunType = gun;
    world.enemyTypes.emplace_back(type);

    for (int i = 0; i < 100; ++i) {
        Enemy* e = new Enemy("bench_craft");
        e->AddWaypoint(-24 + (i % 10) * 5.0f, 4 + (i / 10) * 2.2f, 1);
        e->activated = true;
        world.AddEnemy(e);
    }
    // Rockets between the rows of craft: every one is tested against every craft, none hits.
    for (int i = 0; i < 300; ++i)
        world.AddPlayerShot(new RocketBullet(Point(-25 + (i % 50) * 1.0f, -20 + (i / 50) * 1.0f, 0), Point(0, 1, 0), 0,
                                             1 + i % 3, false));
    for (int i = 0; i < 6000; ++i)
        world.AddEnemyShot(new PlasmaBullet(Point(-60 + (i % 120) * 1.0f, 30 + (i / 120) * 1.0f, 0),
                                            Point(0, -1, 0), 0, 1 + i % 2));
    for (int i = 0; i < 30; ++i) world.AddExplosion(new Explosion(Point(-20 + i, 10, 0), 3.0f));

    std::vector<Saved> playerSaved, enemySaved;
    for (auto& s : world.playerShots) playerSaved.push_back({s->position, s->lifetime});
    for (auto& s : world.enemyShots) enemySaved.push_back({s->position, s->lifetime});
    Player& ship = *world.GetPlayer();
    ship.position = Point(0, -15, 0);

    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < playerSaved.size(); ++i) {
            world.playerShots[i]->position = playerSaved[i].position;
            world.playerShots[i]->lifetime = playerSaved[i].lifetime;
        }
        world.enemyShots.resize(enemySaved.size());
        for (size_t i = 0; i < enemySaved.size(); ++i) {
            world.enemyShots[i]->position = enemySaved[i].position;
            world.enemyShots[i]->lifetime = enemySaved[i].lifetime;
        }
        world.explosions.resize(30);
        for (auto& e : world.explosions) e->life = 4000;
        gun->singleTimer = 0;
        ship.position = Point(0, -15, 0);
        ship.velocity = Point(0, 0, 0);
        ship.hull = ship.maxHull;
        ship.shield = ship.maxShield;
        ship.dead = false;
        world.scrollSpeed = 0.02f;
        state.ResumeTiming();

        world.Update(16.0f);
    }
    if (world.playerShots.size() != 300 || world.enemies.size() != 100) state.SkipWithError("the scene changed");

    world.Clear();
    world.enemyTypes.pop_back();
    world.gunTypes.pop_back();
}
BENCHMARK(BM_WorldUpdateHeavyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
