#include "enemies/Boss1.h"

Boss1::Boss1(float x, float y) : baseX(x), baseY(y) {}
bool Boss1::Update(float) { return hitPoints > 0; }
