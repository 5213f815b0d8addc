#include "player/PlasmaGun.h"

PlasmaGun::PlasmaGun(Player& owner_, int level_) : Gun(owner_, level_, 300, "") {}
void PlasmaGun::Fire() {}
