#pragma once
// A ring buffer of small textured squares: engine flame and smoke trails.
#include <vector>

#include "base/Point.h"

class ParticleEmitter {
public:
    ParticleEmitter(const char* texturePath, Point origin, Point direction, float sideJitter, float drift,
                    float speed, float rate, Point colour, Point colourJitter, float size, float lifetime,
                    int count, bool followScroll);
    virtual ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    void Update(float elapsedMs);
    void Draw();

    struct Particle {
        Point velocity;   // units per 95 ms
        float life;       // milliseconds left
    };

    std::vector<float> positions;    // count x (x, y, z)
    std::vector<float> colours;      // count x (r, g, b)
    std::vector<float> texExtents;   // count x (s, t)
    std::vector<Particle> particles;
    Point origin;
    Point direction;
    Point colour;
    Point colourJitter;
    int count;
    int nextSlot = 0;
    unsigned int texture = 0;
    bool followScroll;
    float rate;
    float speed;
    float halfSize;
    float lifetime;
    float sideJitter;
    float drift;
};
