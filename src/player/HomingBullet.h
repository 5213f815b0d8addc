#pragma once
#include "player/Bullet.h"

class Enemy;

// Homing missile: constant speed towards its target plus a fading launch velocity.
class HomingBullet : public Bullet {
public:
    HomingBullet(Point position, Point direction, unsigned int texture, Enemy* target, int level);
    bool Update(float elapsedMs) override;

    Enemy* target;   // not owned; dropped once the target is destroyed
};
