#include "enemies/Enemy.h"

#include "enemies/Waypoint.h"

Enemy::Enemy() {}
Enemy::Enemy(const char*) {}
Enemy::~Enemy() {}
float Enemy::GetSize() { return 0.0f; }
bool Enemy::Update(float) { return hitPoints > 0; }
void Enemy::AddWaypoint(float, float, float) {}
void Enemy::Draw() {}
float Enemy::X() const { return currentWaypoint ? currentWaypoint->x : 0.0f; }
float Enemy::Y() const { return currentWaypoint ? currentWaypoint->y : 0.0f; }
