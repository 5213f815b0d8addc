#pragma once
// Gun 2: one homing missile per shot at a random visible enemy; the level shortens the interval.
#include "player/Gun.h"

class HomingGun : public Gun {
public:
    HomingGun(Player& owner, int level);
    void Fire() override;
};
