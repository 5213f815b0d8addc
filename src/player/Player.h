#pragma once
// The player's ship: steered by one-frame requests, carries the three weapons, shield before hull.
#include <memory>

#include "base/Point.h"

class Gun;
class HomingGun;
class ParticleEmitter;
class PlasmaGun;
class RocketGun;

class Player {
public:
    Player();
    virtual ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Update(float elapsedMs, bool nearLevelEnd);
    void Draw();
    void Damage(int amount);

    void RequestLeft() { wantLeft = true; }
    void RequestRight() { wantRight = true; }
    void RequestUp() { wantUp = true; }
    void RequestDown() { wantDown = true; }
    void RequestFire() { wantFire = true; }

    enum { GUN_ROCKET = 0, GUN_PLASMA = 1, GUN_HOMING = 2 };
    int GetGunLevel(int gun) const;
    void SetGunLevel(int gun, int level);   // clamps to 0..15; other gun indices change nothing

    Point position;
    Point velocity;
    std::unique_ptr<RocketGun> rocketGun;
    std::unique_ptr<PlasmaGun> plasmaGun;
    std::unique_ptr<HomingGun> homingGun;
    unsigned int texture = 0;
    bool dead = false;
    float hull = 0.0f;
    float maxHull = 0.0f;
    float shield = 0.0f;
    float maxShield = 0.0f;
    float radius = 0.0f;
    bool wantLeft = false, wantRight = false, wantUp = false, wantDown = false, wantFire = false;
    std::unique_ptr<ParticleEmitter> exhaust;

private:
    Gun* GunAt(int gun) const;   // null for an index other than 0, 1, 2
};
