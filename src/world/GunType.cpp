#include "world/GunType.h"

GunType::GunType(const char*, const char*, int, float, float, int) {}
void GunType::Shoot(Point, Point, float, float) {}
