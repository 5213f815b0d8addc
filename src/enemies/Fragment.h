#pragma once
// A piece of an explosion, flying on at its random velocity with its own smoke.
#include <memory>

#include "base/Point.h"

class ParticleEmitter;

class Fragment {
public:
    Fragment(Point position, unsigned int texture);
    virtual ~Fragment();
    Fragment(const Fragment&) = delete;
    Fragment& operator=(const Fragment&) = delete;

    void Update(float elapsedMs);
    void Draw();

    unsigned int texture;
    Point position;
    Point velocity;
    std::unique_ptr<ParticleEmitter> smoke;
    Fragment* next = nullptr;
};
