#pragma once
#include "player/Bullet.h"

// Rocket: kind 1 light, 2 medium, 3 heavy, each trailing smoke; drag straightens angled rockets.
class RocketBullet : public Bullet {
public:
    RocketBullet(Point position, Point velocity, unsigned int texture, int kind, bool drag);
};
