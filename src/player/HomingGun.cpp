#include "player/HomingGun.h"

HomingGun::HomingGun(Player& owner_, int level_) : Gun(owner_, level_, 1500, "") {}
void HomingGun::Fire() {}
