#pragma once
// Level 1 flown in the simulation, without a rendering context: fixed 16 ms frames, a camera that
// follows the scroll as the main loop's would, and the pilots a player could be (Autopilot.h,
// Weaver.h), or one who never moves and never fires. Shared by the simulation tests and the level's
// fairness measure (bench/level_fairness.cpp); the game itself has no pilots.

namespace flight {

const float kFrame = 16.0f;

// The camera sees x0..x1 by y0..y1 in the plane (any z within 1000).
void SetView(float x0, float x1, float y0, float y1);

// The game's view (plus the camera's lift) on an 800 by 600 window; without a rendering context its
// planes are set from that here.
void FollowCamera();

// Where a pilot likes to fly: low on the screen, above the bottom edge.
const float kRestBelowScroll = 12.0f;

enum class Pilot { Still, Weaver, Autopilot, CarelessAutopilot };

const char* PilotName(Pilot pilot);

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
bool LoadLevelOne();

// A new game on the given difficulty with the given weapons at the start of level 1, the generator
// seeded with seed: as the game stands at its first frame in the level when its generator is at seed
// there. False when the level cannot be set up.
bool StartLevelOne(const Loadout& guns, int difficulty, unsigned seed);

// A new game on the given difficulty with the given weapons, flown through level 1 by one pilot from
// one seed of the generator, until the ship is lost, the boss comes into view or the time limit.
// The world keeps the game's type records; their gun timers start at 0, as in a fresh program.
Flight FlyLevelOne(Pilot pilot, const Loadout& guns, int difficulty, unsigned seed, float limitSeconds = 1e9f);

}  // namespace flight
