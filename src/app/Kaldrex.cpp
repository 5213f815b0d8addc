// The application shell: start-up, the main loop with its key routing and the sequence of stages,
// the window with its rendering context, and the renderer's one-time set-up.
#include "app/Kaldrex.h"

#include <GL/glew.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <new>

#include "base/LogManager.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "base/TimeManager.h"
#include "platform/Recording.h"
#include "player/Player.h"
#include "render/EffectManager.h"
#include "render/Font.h"
#include "sound/EffectPlayer.h"
#include "stages/GameStageLevel.h"
#include "stages/GameStageMenu.h"
#include "stages/GameStageShop.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

using namespace platform;

std::unique_ptr<GameStage> currentStage;
int stageCounter = 0;
bool keys[256];
bool keysPressed[256];
bool bQuit = false;
bool bActive = true;
bool bPaused = false;
int iWindowWidth = Settings::Instance().iScreenWidth;
int iWindowHeight = Settings::Instance().iScreenHeight;
bool bShadersActive = false;
bool bVBOsActive = false;

ModuleHandle hInstance = nullptr;
Window* hWnd = nullptr;
DeviceContext* hDC = nullptr;
GLContext* hRC = nullptr;

static bool displayModeChanged = false;

// Set by Ctrl-C in a terminal, SIGTERM or SIGHUP: the game ends at the next pass, as the close
// button ends it.
static volatile std::sig_atomic_t endSignalled = 0;

// The stages' timers count whole milliseconds and drop each frame's fraction, so frames shorter than a
// millisecond would hold the menu's and shop's key timers still and leave them deaf to every key. Frames
// therefore come at most every 4 ms (250 a second): the timers then keep four fifths of the time at
// least, and frames as long as a display's refresh or longer are never held back.
static const double kShortestFrame = 0.004;

// The one pixel format the game asks for: double-buffered RGBA with a 16-bit depth buffer.
static PixelFormatDescriptor MakePixelFormat(int bits)
{
    PixelFormatDescriptor pfd = {};
    pfd.size = sizeof(PixelFormatDescriptor);
    pfd.version = 1;
    pfd.flags = PF_DRAW_TO_WINDOW | PF_SUPPORT_OPENGL | PF_DOUBLEBUFFER;
    pfd.pixelType = PF_TYPE_RGBA;
    pfd.colorBits = uint8_t(bits);
    pfd.depthBits = 16;
    pfd.layerType = PF_MAIN_PLANE;
    return pfd;
}
static PixelFormatDescriptor pixelFormat = MakePixelFormat(32);

// ------------------------------------------------------------------ entry point and main loop

int KaldrexMain()
{
    SeedRandom(platform::CalendarTime());
    LOG(INFO, "Starting Kaldrex...");
    Settings& settings = Settings::Instance();
    if (settings.bFullscreen)
        LOG(INFO, "Resolution: %d x %d, Fullscreen", settings.iScreenWidth, settings.iScreenHeight);
    else
        LOG(INFO, "Resolution: %d x %d, Windowed", settings.iScreenWidth, settings.iScreenHeight);

    if (!CreateMainWindow("Kaldrex", settings.iScreenWidth, settings.iScreenHeight, 32, settings.bFullscreen))
        return 1;
    CatchEndSignals();
    // After the menu's music: the effects join the output it opened.
    EffectPlayer::Instance().Open();

    while (!bQuit) {
        if (endSignalled) {
            bQuit = true;
            break;
        }
        Message msg;
        if (PeekMessage(&msg)) {
            if (msg.message == MSG_QUIT) {
                bQuit = true;
            } else {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }

        if (bActive) {
            if (!RenderFrame()) bQuit = true;
            else if (bActive) {
                SwapBuffers(hDC);
                PaceFrame(kShortestFrame);
            }
        }
        HandleKeys();
        // A minimised game draws nothing: it sleeps until the desktop has something for it.
        if (!bActive && !bQuit) WaitMessage();
    }

    // A game quit during a level counts as far as it went.
    if (GameStageLevel* level = dynamic_cast<GameStageLevel*>(currentStage.get())) level->CountScore();
    currentStage.reset();
    EffectPlayer::Instance().Close();
    DestroyMainWindow();
    return 0;
}

// Down now, or went down since the last pass: a tap shorter than a frame counts all the same.
static bool KeyDown(uint32_t key)
{
    return keys[key] || keysPressed[key];
}

void HandleKeys()
{
    if (!bPaused) RouteKeys();
    Settings& settings = Settings::Instance();
    if (KeyDown(KEY_TAB)) {
        keys[KEY_TAB] = false;
        settings.bShowFPS = !settings.bShowFPS;
    }
    if (KeyDown(KEY_P) || KeyDown(KEY_PAUSE)) {
        keys[KEY_P] = keys[KEY_PAUSE] = false;
        bPaused = !bPaused && Pausable();
    }
    ChangeEffectsVolume();
    static bool heardPaused = false;
    if (bPaused != heardPaused) {
        EffectPlayer::Instance().Hold(bPaused);
        EffectPlayer::Instance().Play(bPaused ? Sfx::Pause : Sfx::Resume);
    }
    heardPaused = bPaused;
    if (KeyDown(KEY_ESCAPE)) bQuit = true;
    for (bool& k : keysPressed) k = false;
}

// While paused, a press of Left or Right (or A or D) turns the effects down or up a step. Only a key
// that goes down counts, not the desktop's repeats of a held one: a key held from before the pause
// stays held for the stage, as ever.
void ChangeEffectsVolume()
{
    static bool wasLeft = false, wasRight = false;
    const bool left = KeyDown(KEY_LEFT) || KeyDown(KEY_A);
    const bool right = KeyDown(KEY_RIGHT) || KeyDown(KEY_D);
    const int step = bPaused ? int(right && !wasRight) - int(left && !wasLeft) : 0;
    wasLeft = keys[KEY_LEFT] || keys[KEY_A];
    wasRight = keys[KEY_RIGHT] || keys[KEY_D];
    EffectPlayer& effects = EffectPlayer::Instance();
    const int volume = effects.Volume() + step;
    if (step == 0 || volume < 0 || volume > kMaxEffectsVolume) return;
    effects.SetVolume(volume);
    effects.Play(Sfx::MenuMove);   // the new volume, heard
}

// Each held key is one call on the stage that is current at that moment.
void RouteKeys()
{
    struct Route { uint32_t key; void (GameStage::*action)(); };
    static const Route routes[] = {
        {KEY_A, &GameStage::OnLeft},     {KEY_D, &GameStage::OnRight},      {KEY_W, &GameStage::OnUp},
        {KEY_S, &GameStage::OnDown},     {KEY_SPACE, &GameStage::OnFire}, {KEY_LEFT, &GameStage::OnLeft},
        {KEY_RIGHT, &GameStage::OnRight}, {KEY_UP, &GameStage::OnUp},     {KEY_DOWN, &GameStage::OnDown},
        {KEY_RETURN, &GameStage::OnFire},
    };
    for (const Route& r : routes)
        if (KeyDown(r.key) && currentStage) (currentStage.get()->*r.action)();
}

static void OnEndSignal(int)
{
    endSignalled = 1;
}

void CatchEndSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the program at once, should the way out ever hang.
    action.sa_flags = SA_RESETHAND;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

bool RenderFrame()
{
    const float elapsed = TimeManager::Instance().GetElapsed();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    Camera::Instance().LookAtGame();
    currentStage->DrawScene();
    // A paused game is drawn as it stands: no stage and no camera moves, so every timer holds.
    if (!bPaused) {
        if (!currentStage->Update(elapsed)) ChangeStage();
        Camera::Instance().Update(elapsed);
        EffectPlayer::Instance().Advance(elapsed);
    }
    currentStage->DrawOverlay(iWindowWidth, iWindowHeight);
    if (bPaused) {
        Font::Instance().Print(0, 420, "Paused", 1, true);
        Font::Instance().Print(0, 390, "Press P to go on", 0, true);
        char line[48];
        std::snprintf(line, sizeof line, "< Effects volume %d >", EffectPlayer::Instance().Volume());
        Font::Instance().Print(0, EffectsVolumeLineY(), line, 0, true);
    }
    return true;
}

// Where the pause shows the effects' volume: under its own two lines in a level; in a shop, whose
// "Weapon points" stand there (360 to 384), in the free band between them and the first weapon.
int EffectsVolumeLineY()
{
    return stageCounter % 2 == 1 ? 320 : 350;
}

// The shop and the levels can be paused; the menu has nothing that runs.
bool Pausable()
{
    return stageCounter != 0;
}

void ChangeStage()
{
    // After a lost ship, and past the end of the sequence, a new game starts at the menu.
    if (SceneManager::Instance().GetPlayer()->dead || stageCounter >= 4) {
        SceneManager::Instance().Reset();
        currentStage.reset();
        currentStage.reset(new GameStageMenu());
        stageCounter = 0;
        return;
    }
    currentStage.reset();
    ++stageCounter;
    switch (stageCounter) {
    case 1: currentStage.reset(new GameStageShop(true)); break;
    case 2: currentStage.reset(new GameStageLevel(1)); break;
    case 3: currentStage.reset(new GameStageShop(false)); break;
    default: currentStage.reset(new GameStageLevel(2)); break;
    }
}

// ------------------------------------------------------------------ window and rendering context

static bool Fail(const char* text)
{
    DestroyMainWindow();
    MessageBox(nullptr, text, "ERROR", BOX_OK | BOX_ICONEXCLAMATION);
    return false;
}

bool CreateMainWindow(const char* title, int width, int height, int bits, bool fullscreen)
{
    for (bool& k : keys) k = false;
    for (bool& k : keysPressed) k = false;
    Rect rect = {0, 0, width, height};
    hInstance = GetModuleHandle();
    pixelFormat = MakePixelFormat(bits);

    WindowClass wc;
    wc.style = CLASS_HREDRAW | CLASS_VREDRAW | CLASS_OWNDC;
    wc.procedure = MainWindowProc;
    wc.instance = hInstance;
    wc.icon = ICON_WINLOGO;
    wc.cursor = CURSOR_ARROW;
    wc.className = "Kaldrex";
    if (!RegisterWindowClass(wc)) {
        MessageBox(nullptr, "Failed To Register The Window Class.", "ERROR", BOX_OK | BOX_ICONEXCLAMATION);
        return false;
    }

    uint32_t exStyle = EXSTYLE_APPWINDOW | EXSTYLE_WINDOWEDGE;
    uint32_t style = STYLE_OVERLAPPEDWINDOW;
    if (fullscreen) {
        DisplayMode mode;
        mode.size = sizeof(DisplayMode);
        mode.width = uint32_t(width);
        mode.height = uint32_t(height);
        mode.bitsPerPixel = uint32_t(bits);
        mode.fields = MODE_BITSPERPEL | MODE_PELSWIDTH | MODE_PELSHEIGHT;
        if (ChangeDisplayMode(&mode, CHANGE_FULLSCREEN) != CHANGE_SUCCESSFUL) {
            if (MessageBox(nullptr,
                           "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
                           "GL", BOX_YESNO | BOX_ICONEXCLAMATION) != ANSWER_YES) {
                MessageBox(nullptr, "Program Will Now Close.", "ERROR", BOX_OK | BOX_ICONSTOP);
                return false;
            }
        } else {
            displayModeChanged = true;
            exStyle = EXSTYLE_APPWINDOW;
            style = STYLE_POPUP;
            ShowCursor(false);
        }
    }

    AdjustWindowRect(&rect, style, false, exStyle);
    hWnd = CreateWindow(exStyle, "Kaldrex", title, style | STYLE_CLIPSIBLINGS | STYLE_CLIPCHILDREN, 0, 0,
                        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, hInstance);
    if (!hWnd) return Fail("Window Creation Error.");
    if (!(hDC = GetDC(hWnd))) return Fail("Can't Create A GL Device Context.");
    const int format = ChoosePixelFormat(hDC, &pixelFormat);
    if (!format) return Fail("Can't Find A Suitable PixelFormat.");
    if (!SetPixelFormat(hDC, format, &pixelFormat)) return Fail("Can't Set The PixelFormat.");
    if (!(hRC = CreateGLContext(hDC))) return Fail("Can't Create A GL Rendering Context.");
    if (!MakeCurrent(hDC, hRC)) return Fail("Can't Activate The GL Rendering Context.");

    ShowWindow(hWnd, SHOW_NORMAL);
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
    ResizeViewport(width, height);
    if (!InitRenderer()) return Fail("Initialization Failed.");
    return true;
}

static void ShutdownError(const char* text)
{
    MessageBox(nullptr, text, "SHUTDOWN ERROR", BOX_OK | BOX_ICONINFORMATION);
}

void DestroyMainWindow()
{
    if (displayModeChanged) {
        ChangeDisplayMode(nullptr, 0);
        ShowCursor(true);
        displayModeChanged = false;
    }
    if (hRC) {
        if (!MakeCurrent(nullptr, nullptr)) ShutdownError("Release Of DC And RC Failed.");
        if (!DeleteGLContext(hRC)) ShutdownError("Release Rendering Context Failed.");
        hRC = nullptr;
    }
    if (hDC) {
        if (!ReleaseDC(hWnd, hDC)) ShutdownError("Release Device Context Failed.");
        hDC = nullptr;
    }
    if (hWnd) {
        if (!DestroyWindow(hWnd)) ShutdownError("Could Not Release hWnd.");
        hWnd = nullptr;
    }
    if (!UnregisterWindowClass("Kaldrex", hInstance)) ShutdownError("Could Not Unregister Class.");
    hInstance = nullptr;
}

Result MainWindowProc(Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    switch (message) {
    case MSG_ACTIVATE: {
        const bool wasActive = bActive;
        bActive = HighWord(wParam) == 0;
        // A game that loses the focus waits for its player.
        if (LowWord(wParam) == ACTIVE_INACTIVE && Pausable()) bPaused = true;
        // The first frame back counts from now: the time away is no frame's time.
        if (bActive && !wasActive) TimeManager::Instance().Restart();
        return 0;
    }
    case MSG_SYSCOMMAND:
        if (wParam == SYSCMD_SCREENSAVE || wParam == SYSCMD_MONITORPOWER) return 0;
        break;
    case MSG_CLOSE:
        PostQuitMessage(0);
        return 0;
    case MSG_KEYDOWN:
        keys[wParam & 0xFF] = true;
        keysPressed[wParam & 0xFF] = true;
        return 0;
    case MSG_KEYUP:
        keys[wParam & 0xFF] = false;
        return 0;
    case MSG_SIZE:
        ResizeViewport(int(LowWord(uintptr_t(lParam))), int(HighWord(uintptr_t(lParam))));
        return 0;
    case MSG_MOUSEMOVE:
        return 0;
    default:
        break;
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

// ------------------------------------------------------------------ renderer

// The bloom's two render targets made anew: the frame's copy of this size and the reduced one. The
// replaced targets are never used again.
static void ReplaceRenderTargets(int sceneWidth, int sceneHeight)
{
    EffectManager& effects = EffectManager::Instance();
    const GLuint old[2] = {effects.sceneTexture, effects.bloomTexture};
    effects.sceneTexture = CreateEmptyTexture(sceneWidth, sceneHeight);
    effects.bloomTexture = CreateEmptyTexture(kBloomWidth, kBloomHeight);
    if (old[0] || old[1]) glDeleteTextures(2, old);
}

void ResizeViewport(int width, int height)
{
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);

    ReplaceRenderTargets(width, height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    Camera::Instance().SetGamePerspective(float(width) / float(height));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    iWindowWidth = width;
    iWindowHeight = height;
}

bool InitRenderer()
{
    LOG(INFO, "Initializing...");
    glewInit();
    Settings& settings = Settings::Instance();
    bShadersActive = GLEW_ARB_fragment_shader && GLEW_ARB_vertex_shader && settings.bShaders;

    EffectManager::Instance().Init();
    ReplaceRenderTargets(settings.iScreenWidth, settings.iScreenHeight);

    bVBOsActive = GLEW_ARB_vertex_buffer_object && settings.bVBOs;
    if (bVBOsActive) LOG(INFO, "VBOs supported");
    else LOG(INFO, "VBOs not supported");

    SetFixedRenderState();

    currentStage.reset(new GameStageMenu());
    stageCounter = 0;
    return true;
}

void SetFixedRenderState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Blending is set up here but switched on only by those who draw with alpha.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
}

GLuint CreateEmptyTexture(int width, int height)
{
    // Sizes come from the settings file: anything the driver cannot hold gets an empty texture.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const bool fits = width >= 0 && height >= 0 && width <= largest && height <= largest;
    const size_t bytes = fits ? size_t(width) * size_t(height) * 4 : 0;
    const std::unique_ptr<unsigned char[]> zeros(new (std::nothrow) unsigned char[bytes ? bytes : 1]());

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (fits && zeros)
        glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}
