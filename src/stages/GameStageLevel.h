#pragma once
// The playing stage: runs the world, steers the ship from the keys, draws the status display.
#include "stages/GameStage.h"

class GameStageLevel : public GameStage {
public:
    explicit GameStageLevel(int level);

    // A stage with its starting fields only: no music, no level loading, no timer reading.
    struct FieldsOnly {};
    explicit GameStageLevel(FieldsOnly);

    bool Update(float elapsedMs) override;
    void DrawScene() override;
    void DrawOverlay(int width, int height) override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;
    void OnFire() override;

    // Counts the game in the high scores as far as it has gone (the shell also does so when the game
    // is quit during a level).
    void CountScore();

    float fade = 1.0f;
    float deathTime = 0.0f;

private:
    void DrawScore(int width, int height);   // the score, the points of craft just destroyed
    void DrawEndLines();                     // beneath the lost ship's message, or the boss's fall

    bool countedDeath = false;
    bool countedBoss = false;
    // The camera of the frame's scene, for placing the points where their craft died.
    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {};
};
