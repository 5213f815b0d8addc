#include "app/Kaldrex.h"

#include "app/LogManager.h"
#include "app/Settings.h"
#include "stages/GameStage.h"

std::unique_ptr<GameStage> currentStage;
int stageCounter = 0;
bool keys[256];
bool bQuit = false;
bool bActive = true;
int iWindowWidth = Settings::Instance().iScreenWidth;
int iWindowHeight = Settings::Instance().iScreenHeight;
bool bShadersActive = false;
bool bVBOsActive = false;

platform::Window* hWnd = nullptr;
platform::DeviceContext* hDC = nullptr;
platform::GLContext* hRC = nullptr;

int KaldrexMain()
{
    LOG(INFO, "Starting Kaldrex...");
    return 0;
}
