#pragma once
// A shot in flight: straight line at constant velocity (per 35 ms), carried by the scroll, optional trail.
#include <memory>
#include <vector>

#include "base/Point.h"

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
    // Every shot of a list in its order, as each one's Draw would; runs of shots without trails that
    // share a texture go to the driver together.
    static void DrawAll(const std::vector<std::unique_ptr<Bullet>>& shots);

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
