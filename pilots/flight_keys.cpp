// flight_keys: the keys a pilot of the simulation would hold, frame by frame, to fly level 1 from a
// given state of the generator, for a scripted game to play (scripts/screenshots.py). The simulation
// is the game's own world at its 16 ms frames: a game whose generator stands at the same state at
// its first frame in the level, on the same difficulty with the same weapons, steers its ship along
// the same path when it holds these keys (tests/e2e/test_simulation.py). Its guns come from the
// shop's demonstration still reloading, where the simulation's start ready, so what they fire, and
// with it the craft's own fire, drifts apart.
//
// usage: flight_keys --seed S [--pilot weaver|autopilot] [--difficulty D] [--loadout R/P/H] [--frames N]
//
// Prints one line a frame, "N LRUDF X Y": the frame (from 1), which of Left, Right, Up, Down and fire
// the pilot asks for in it (0 or 1 each) and where the ship is after it; then "boss N" at the frame
// the boss first acts, and "lost N" or "end N" where the flight stops: the ship lost, or N frames flown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enemies/Enemy.h"
#include "pilots/Autopilot.h"
#include "pilots/LevelFlight.h"
#include "pilots/Weaver.h"
#include "player/Player.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

struct Options {
    unsigned seed = 0;
    bool seeded = false;
    bool autopilot = false;
    int difficulty = 0;
    flight::Loadout guns{0, 0, 0};
    int frames = 30000;
};

bool Parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--seed") {
            o->seed = unsigned(std::strtoul(value, nullptr, 10));
            o->seeded = true;
        } else if (name == "--pilot" && (!std::strcmp(value, "weaver") || !std::strcmp(value, "autopilot"))) {
            o->autopilot = !std::strcmp(value, "autopilot");
        } else if (name == "--difficulty") {
            o->difficulty = std::atoi(value);
        } else if (name == "--loadout") {
            if (std::sscanf(value, "%d/%d/%d", &o->guns.rocket, &o->guns.plasma, &o->guns.homing) != 3) return false;
        } else if (name == "--frames") {
            o->frames = std::atoi(value);
        } else {
            return false;
        }
    }
    return o->seeded && argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, &options)) {
        std::fprintf(stderr, "usage: %s --seed S [--pilot weaver|autopilot] [--difficulty D] [--loadout R/P/H] "
                             "[--frames N]\n", argv[0]);
        return 2;
    }
    if (!flight::StartLevelOne(options.guns, options.difficulty, options.seed)) {
        std::fprintf(stderr, "flight_keys: level 1 cannot be set up (run from the game folder, res/ beside it)\n");
        return 1;
    }
    SceneManager& world = SceneManager::Instance();
    Player& ship = *world.GetPlayer();
    const Enemy* boss = world.enemies[0].get();   // the level's set-up adds the boss first
    flight::Autopilot autopilot;
    flight::Weaver weaver;
    bool bossSeen = false;
    for (int frame = 1; frame <= options.frames; ++frame) {
        flight::FollowCamera();
        if (options.autopilot) autopilot.Steer(world);
        else weaver.Steer(world);
        std::printf("%d %d%d%d%d%d", frame, ship.wantLeft, ship.wantRight, ship.wantUp, ship.wantDown, ship.wantFire);
        world.Update(flight::kFrame);
        Camera::Instance().Update(flight::kFrame);
        std::printf(" %.9g %.9g\n", ship.position.x, ship.position.y);
        if (!bossSeen && !world.enemies.empty() && world.enemies[0].get() == boss && boss->activated) {
            bossSeen = true;
            std::printf("boss %d\n", frame);
        }
        if (ship.dead) {
            std::printf("lost %d\n", frame);
            return 0;
        }
    }
    std::printf("end %d\n", options.frames);
    return 0;
}
