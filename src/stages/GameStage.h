#pragma once
// One screen of the game behind the shell: menu, shop or level. Exactly one is current at a time.

class GameStage {
public:
    virtual bool Update(float elapsedMs) = 0;   // false once the stage has finished
    virtual void DrawScene() = 0;
    virtual void DrawOverlay(int width, int height) = 0;
    virtual void OnUp() = 0;
    virtual void OnDown() = 0;
    virtual void OnLeft() = 0;
    virtual void OnRight() = 0;
    virtual void OnFire() = 0;
    virtual ~GameStage() {}
};

// A navigation or select key acts only after this many milliseconds since the last accepted one.
const int kKeyRepeatDelay = 200;
