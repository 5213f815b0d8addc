#pragma once
// Gun 0: a volley of rockets every 750 ms; the level sets their number, kinds and fan.
#include "player/Gun.h"

class RocketGun : public Gun {
public:
    RocketGun(Player& owner, int level);
    void Fire() override;
};
