#pragma once
// A weapon of the player's ship: a level 0..15 and a cooldown in whole milliseconds.

class Player;

class Gun {
public:
    Gun(Player& owner, int level, int reloadTime, const char* shotImage);
    virtual ~Gun() {}

    virtual void Fire() = 0;
    virtual void Update(float elapsedMs);   // counts the cooldown down, truncated, never below 0

    static const int kMaxLevel = 15;

    Player& owner;
    int level;
    int cooldown = 0;
    int reloadTime;
    unsigned int shotTexture = 0;
};
