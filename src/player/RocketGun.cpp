#include "player/RocketGun.h"

RocketGun::RocketGun(Player& owner_, int level_) : Gun(owner_, level_, 750, "") {}
void RocketGun::Fire() {}
