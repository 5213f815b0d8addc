#pragma once
// A shot in flight: straight line at constant velocity (per 35 ms), carried by the scroll, optional trail.
#include <memory>

#include "app/Point.h"

class ParticleEmitter;

class Bullet {
public:
    Bullet(Point position, Point velocity, unsigned int texture, int lifetime, int damage, bool drag,
           float halfSize);
    virtual ~Bullet();
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    virtual bool Update(float elapsedMs);   // false once the lifetime has run out
    void Draw();

    Point position;
    Point velocity;
    unsigned int texture;
    int lifetime;
    int damage;
    bool drag;
    float halfSize;
    std::unique_ptr<ParticleEmitter> trail;

protected:
    // Moves the trail's origin to the shot's rear edge and runs it one frame.
    void UpdateTrail(float elapsedMs);
};
