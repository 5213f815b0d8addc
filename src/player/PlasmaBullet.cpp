#include "player/PlasmaBullet.h"

PlasmaBullet::PlasmaBullet(Point p, Point v, unsigned int t, int) : Bullet(p, v, t, 2500, 4, false, 0.4f) {}
