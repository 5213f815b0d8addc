#pragma once
#include "player/Bullet.h"

// Plasma shot: kind 1 light (4 damage), kind 2 heavy (8 damage). Fired by the plasma gun and enemies.
class PlasmaBullet : public Bullet {
public:
    PlasmaBullet(Point position, Point velocity, unsigned int texture, int kind);
};
