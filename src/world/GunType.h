#pragma once
// A kind of enemy weapon from the gun type file. Its timers are shared by every craft that uses it.
#include "base/Point.h"

class GunType {
public:
    GunType(const char* name, const char* imagePath, int param1, float param2, float param3, int ringCount);
    virtual ~GunType() {}

    // Fires the pattern of this gun kind from position at direction, as the timers allow.
    void Shoot(Point position, Point direction, float shooterSize, float elapsedMs);

    // Enemy fire shows the gun type's own image, so that it can't be mistaken for the ship's plasma;
    // a gun type whose image is missing fires the plasma images rather than blank squares.
    unsigned int ShotTexture(unsigned int plasmaFallback) const;

    enum { KIND_NONE = -1, KIND_SINGLE = 0, KIND_BURST = 1, KIND_RING = 2 };

    unsigned int texture = 0;
    float ringTimer = 0.0f;
    float singleTimer = 0.0f;
    float spreadTimer = 0.0f;
    unsigned int plasmaTexture = 0;
    unsigned int plasma2Texture = 0;
    int gunKind = KIND_NONE;
    char name[128] = {0};
    int param1 = 0;
    float param2 = 0.0f;
    float param3 = 0.0f;
    int ringCount = -1;
};
