#pragma once
// The boss at the end of level 1: sways around its centre and fires volleys and rings that grow
// fiercer in four phases as its hit points fall.
#include "enemies/Enemy.h"

class Boss1 : public Enemy {
public:
    Boss1(float x, float y);

    float GetSize() override { return 14.0f; }
    bool Update(float elapsedMs) override;
    Sfx DestroyedSound() override { return Sfx::BossDestroyed; }

    double clock = 0.0;
    float baseX;
    float baseY;
    float ringTimer = 0.0f;
    float spreadTimer = 0.0f;
    unsigned int plasmaTexture = 0;
    unsigned int plasma2Texture = 0;
    // The attack of the phase in force; from construction the fiercest one, which a boss that starts
    // its first update at 30 hit points or fewer keeps.
    int ringShots = 0;
    int volleyShots = 0;
    float volleyInterval = 0.0f;
    float ringInterval = 0.0f;

    int heardPhase = -1;   // the row of the phase last heard starting (-1: none yet)

private:
    int SetPhase();   // attack values from the hit points; the row in force, or -1 for none
};
