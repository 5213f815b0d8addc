#include "player/HomingBullet.h"

HomingBullet::HomingBullet(Point p, Point d, unsigned int t, Enemy* target_, int level) : Bullet(p, d, t, 4000, level + 5, false, 0.7f), target(target_) {}
bool HomingBullet::Update(float) { return false; }
