#pragma once
// Gun 1: sideways plasma whose angle sweeps to and fro from shot to shot; the interval follows the level.
#include "player/Gun.h"

class PlasmaGun : public Gun {
public:
    PlasmaGun(Player& owner, int level);
    void Fire() override;

    unsigned int shotTexture2 = 0;
    int sweep = 0;
    bool sweepBack = false;

private:
    void EmitPattern();
    void Shoot(bool heavy, double vx, double vy);
};
