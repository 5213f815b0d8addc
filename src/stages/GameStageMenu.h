#pragma once
// The main menu with its options and credits screens, over the background, drifting ships and logo.
#include "stages/GameStage.h"

class Settings;

class GameStageMenu : public GameStage {
public:
    GameStageMenu();

    bool Update(float elapsedMs) override;
    void DrawScene() override {}
    void DrawOverlay(int width, int height) override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override {}
    void OnRight() override {}
    void OnFire() override;

    enum { SCREEN_MAIN = 0, SCREEN_OPTIONS = 2, SCREEN_CREDITS = 3 };

    float phase = 0.0f;
    bool done = false;
    int screen = SCREEN_MAIN;
    int selected = 0;
    int maxIndex = 3;
    int repeatTimer = 0;

private:
    void ShowScreen(int newScreen, int newMaxIndex);
    void ChooseMain();
    void ChooseOption();
    static void StepResolution(Settings& settings);
    int SetOf(int item) const;   // the highlighted set for the selected item
    void DrawBackground(int width, int height) const;
    void DrawMain() const;
    void DrawOptions() const;
    void DrawCredits() const;
};
