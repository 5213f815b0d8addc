#include "enemies/ParticleEmitter.h"

ParticleEmitter::ParticleEmitter(const char*, Point o, Point d, float sj, float dr, float sp, float r, Point c, Point cj, float size, float lt, int n, bool fs)
    : origin(o), direction(d), colour(c), colourJitter(cj), count(n), followScroll(fs), rate(r), speed(sp), halfSize(size / 2), lifetime(lt), sideJitter(sj), drift(dr) {}
ParticleEmitter::~ParticleEmitter() {}
void ParticleEmitter::Update(float) {}
void ParticleEmitter::Draw() {}
