#pragma once
// An enemy craft: waits until the camera sees it, then flies its waypoints and fires its gun type.
#include "base/Point.h"
#include "sound/EffectPlayer.h"

class EnemyType;
struct Waypoint;

class Enemy {
public:
    explicit Enemy(const char* typeName);
    virtual ~Enemy();
    Enemy(const Enemy&) = delete;
    Enemy& operator=(const Enemy&) = delete;

    virtual float GetSize();
    virtual bool Update(float elapsedMs);   // false once the hit points are used up
    virtual Sfx DestroyedSound();            // what is heard when it explodes
    void AddWaypoint(float x, float y, float speed);
    void Draw();

    float X() const;   // position: x and y of the current waypoint
    float Y() const;

    Waypoint* firstWaypoint = nullptr;
    Waypoint* lastWaypoint = nullptr;
    int waypointCount = 0;
    Waypoint* currentWaypoint = nullptr;
    EnemyType* type = nullptr;   // not owned; null only for the boss, which has no type record
    bool destroyed = false;
    bool activated = false;
    unsigned int texture = 0;
    int hitPoints = 0;

protected:
    Enemy();   // for the boss
};
