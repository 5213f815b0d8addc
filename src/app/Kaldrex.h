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

int KaldrexMain();
bool RenderFrame();
void RouteKeys();
void ChangeStage();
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
