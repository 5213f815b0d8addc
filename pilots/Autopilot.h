#pragma once
// A pilot a player could be: fires all the time and picks, of the nine ways to steer, the one whose
// next 800 ms keep the ship off high ground, out of the way of shots and craft (unless careless),
// low on the screen and under the lowest craft ahead.
#include <map>
#include <vector>

#include "base/Point.h"

class Bullet;
class Enemy;
class SceneManager;

namespace flight {

class Autopilot {
public:
    bool careless = false;

    // Gives the ship this frame's steering and fire requests.
    void Steer(SceneManager& world);

private:
    struct Near {
        Point at, motion;
        float reach2;
    };
    std::map<const Enemy*, Point> lastSeen;
    std::vector<const Bullet*> nearShots;
    std::vector<Near> nearCraft;
};

}  // namespace flight
