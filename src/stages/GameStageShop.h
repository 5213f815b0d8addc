#pragma once
// Weapon points are spent on weapon levels while the ship fires its weapons in a small test scene.
#include "stages/GameStage.h"

class GameStageShop : public GameStage {
public:
    explicit GameStageShop(bool firstShop);

    // A shop with its starting fields only: no music, no scene loading, no timer reading.
    struct FieldsOnly {};
    GameStageShop(bool firstShop, FieldsOnly);

    bool Update(float elapsedMs) override;
    void DrawScene() override;
    void DrawOverlay(int width, int height) override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;
    void OnFire() override;

    float phase = 0.0f;
    bool done = false;
    int unused = 0;
    int selected = 0;
    int maxIndex = 3;
    int repeatTimer = 0;
    int sequenceProgress = 0;
    int weaponPoints = 0;

private:
    void CheckUnlock();          // after a sale
    int SetOf(int item) const;   // the highlighted set for the selected item
};
