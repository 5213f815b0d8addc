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

    float fade = 1.0f;
    float deathTime = 0.0f;
};
