#include "world/EnemyType.h"

EnemyType::EnemyType(const char*, int, const char*, const char*, float, bool, float) {}
