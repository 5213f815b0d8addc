#include "player/Bullet.h"

#include "enemies/ParticleEmitter.h"

Bullet::Bullet(Point position_, Point velocity_, unsigned int texture_, int lifetime_, int damage_, bool drag_, float halfSize_)
    : position(position_), velocity(velocity_), texture(texture_), lifetime(lifetime_), damage(damage_), drag(drag_), halfSize(halfSize_) {}
Bullet::~Bullet() {}
bool Bullet::Update(float) { return false; }
void Bullet::Draw() {}
