/*
 * Sets up level 1 in the process-wide world and camera, then flies it frame by frame until the
 * ship is lost, the boss is activated or time runs out. Each frame the camera planes are set, the
 * pilot asks for its moves, and then the world and the camera advance. World and camera are shared
 * singletons, so flights in one process must run one after another.
 */
#include "pilots/LevelFlight.h"

#include <cmath>

#include "base/Random.h"
#include "base/Settings.h"
#include "enemies/Enemy.h"
#include "pilots/Autopilot.h"
#include "pilots/Weaver.h"
#include "player/Player.h"
#include "world/Camera.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

namespace flight {

void SetView(float x0, float x1, float y0, float y1)
{
    float (&p)[6][4] = Camera::Instance().planes;
    // Each row is a, b, c, d of a plane whose inside is where a*x + b*y + c*z + d >= 0. The first
    // row gives x1 - x >= 0, so x may go up to x1.
    const float planes[6][4] = {{-1, 0, 0, x1}, {1, 0, 0, -x0}, {0, 1, 0, -y0},
                                {0, -1, 0, y1}, {0, 0, 1, 1000}, {0, 0, -1, 1000}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) p[i][j] = planes[i][j];
}

void FollowCamera()
{
    const Camera& camera = Camera::Instance();
    // Half the height seen at the plane z = 0: eye height times the tangent of half the field of
    // view, in radians. A half of 30 gives 60 units of height and, at 4:3, x from -40 to 40.
    const float half = (Camera::kGameEyeHeight + camera.eyeShift.z) *
                       std::tan(Camera::kGameFieldOfView / 2 * 3.14159265f / 180.0f);
    const float centre = camera.scroll + Camera::kGameCentreY;
    SetView(-half * 4.0f / 3.0f, half * 4.0f / 3.0f, centre - half, centre + half);
}

const char* PilotName(Pilot pilot)
{
    switch (pilot) {
    case Pilot::Still: return "still";
    case Pilot::Weaver: return "weaver";
    case Pilot::Autopilot: return "autopilot";
    case Pilot::CarelessAutopilot: return "careless";
    }
    return "?";
}

bool LoadLevelOne()
{
    SceneManager& world = SceneManager::Instance();
    if (world.LoadLevel(1)) return true;
    if (!world.BuildTerrain("res/lvl/1/level1ground.tga") || world.levelLength <= 0) return false;
    return world.LoadLevelFile("res/lvl/1/level1.kdx");
}

bool StartLevelOne(const Loadout& guns, int difficulty, unsigned seed)
{
    SceneManager& world = SceneManager::Instance();
    Settings::Instance().iDifficulty = difficulty;
    world.Reset();   // the new ship takes the difficulty
    for (auto& gun : world.gunTypes) gun->ringTimer = gun->singleTimer = gun->spreadTimer = 0.0f;
    if (!LoadLevelOne() || world.enemies.empty()) return false;
    Player& ship = *world.GetPlayer();
    ship.SetGunLevel(0, guns.rocket);
    ship.SetGunLevel(1, guns.plasma);
    ship.SetGunLevel(2, guns.homing);
    // Seeded after the set-up, so random numbers drawn while loading cannot shift the flight.
    SeedRandom(seed);
    Camera::Instance().eyeShift = Point();
    return true;
}

Flight FlyLevelOne(Pilot pilot, const Loadout& guns, int difficulty, unsigned seed, float limitSeconds)
{
    SceneManager& world = SceneManager::Instance();
    Flight result;
    if (!StartLevelOne(guns, difficulty, seed)) return result;
    Player& ship = *world.GetPlayer();
    const Enemy* boss = world.enemies[0].get();   // the level's set-up adds the boss first

    Autopilot autopilot;
    autopilot.careless = pilot == Pilot::CarelessAutopilot;
    Weaver weaver;
    double ms = 0.0, stoppedMs = 0.0;
    // The limit is tested before each frame, so a flight may overrun it by part of one: a limit of
    // 1 s ends after 63 frames, at 1.008 s.
    while (ms < limitSeconds * 1000.0 && stoppedMs < 20000.0) {
        FollowCamera();
        if (pilot == Pilot::Weaver) weaver.Steer(world);
        else if (pilot != Pilot::Still) autopilot.Steer(world);
        world.Update(kFrame);
        Camera::Instance().Update(kFrame);
        ms += kFrame;
        // Tested before the boss, so a frame that brings both counts as a loss.
        if (ship.dead) {
            result.lost = true;
            break;
        }
        // The address is compared first, so boss is only dereferenced while it still heads the
        // list.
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
