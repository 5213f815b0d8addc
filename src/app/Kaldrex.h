#pragma once
// The application shell: entry point, main loop, stage sequence, window and rendering context.
#include <memory>

#include "base/ShellState.h"
#include "platform/Window.h"

class GameStage;

// Shell state, one each.
extern std::unique_ptr<GameStage> currentStage;
extern int stageCounter;
extern bool keys[256];
// Keys that went down since the last pass routed the keys, whether or not they are still down.
extern bool keysPressed[256];

int KaldrexMain();
bool RenderFrame();
void RouteKeys();
void HandleKeys();        // the keys of one pass: routed, then Tab, P and Escape
void CatchEndSignals();   // SIGINT, SIGTERM and SIGHUP end the game at its next pass
void ChangeEffectsVolume();
void ChangeStage();
int EffectsVolumeLineY();   // the pause's line of the effects' volume, clear of the stage's own texts
bool Pausable();

bool CreateMainWindow(const char* title, int width, int height, int bits, bool fullscreen);
void DestroyMainWindow();
platform::Result MainWindowProc(platform::Window* window, uint32_t message, platform::WParam wParam,
                                platform::LParam lParam);
void ResizeViewport(int width, int height);
bool InitRenderer();
void SetFixedRenderState();   // the render state every frame starts from
unsigned int CreateEmptyTexture(int width, int height);

extern platform::Window* hWnd;
extern platform::DeviceContext* hDC;
extern platform::GLContext* hRC;
