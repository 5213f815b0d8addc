#pragma once
// A craft's end: a flash that grows and fades in 750 ms and fragments that fly apart trailing smoke.
#include "base/Point.h"

class Fragment;

class Explosion {
public:
    Explosion(Point position, float size);
    virtual ~Explosion();
    Explosion(const Explosion&) = delete;
    Explosion& operator=(const Explosion&) = delete;

    bool Update(float elapsedMs);   // false once its 4000 ms are over
    void Draw();

    Point position;
    unsigned int texture = 0;
    int life = 4000;
    int flash = 750;
    float size;
    Fragment* fragments = nullptr;
};
