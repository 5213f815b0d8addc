#include "player/RocketBullet.h"

RocketBullet::RocketBullet(Point p, Point v, unsigned int t, int, bool d) : Bullet(p, v, t, 2500, 8, d, 0.5f) {}
