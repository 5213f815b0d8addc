#include "enemies/Explosion.h"

Explosion::Explosion(Point p, float s) : position(p), size(s) {}
Explosion::~Explosion() {}
bool Explosion::Update(float) { return false; }
void Explosion::Draw() {}
