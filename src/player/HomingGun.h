#pragma once
// Gun 2: one homing missile per shot at a random visible enemy; the level shortens the interval.
#include <vector>

#include "player/Gun.h"

class Enemy;

class HomingGun : public Gun {
public:
    HomingGun(Player& owner, int level);
    void Fire() override;

    // Index of the candidate a draw r (0..32767) picks among count candidates; always in 0..count-1.
    static int TargetIndex(int r, int count);

private:
    std::vector<Enemy*> candidates;   // kept between shots so firing doesn't allocate
};
