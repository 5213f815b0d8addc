#include "player/Gun.h"

Gun::Gun(Player& owner_, int level_, int reloadTime_, const char*) : owner(owner_), level(level_), reloadTime(reloadTime_) {}
void Gun::Update(float) {}
