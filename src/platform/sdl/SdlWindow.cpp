// The window, message, display-mode, pixel-format and OpenGL-context services over SDL2.
#include "platform/Window.h"

#include "platform/Host.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

struct DeviceContext {
    Window* window = nullptr;
    int pixelFormat = 0;
};

struct GLContext {
    SDL_GLContext context = nullptr;
};

// What the OpenGL visual of a window was made with; changing it means making the window anew.
struct GLAttributes {
    int doubleBuffer = 1;
    int red = 8, green = 8, blue = 8, alpha = 0;
    int depth = 16;
    int stencil = 0;
    bool operator!=(const GLAttributes& o) const
    {
        return doubleBuffer != o.doubleBuffer || red != o.red || green != o.green || blue != o.blue ||
               alpha != o.alpha || depth != o.depth || stencil != o.stencil;
    }
};

struct Window {
    SDL_Window* sdl = nullptr;
    WindowProc procedure = nullptr;
    std::string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, clientWidth = 0, clientHeight = 0;
    bool fullscreen = false;
    bool minimised = false;
    GLAttributes attributes;
    DeviceContext dc;
};

namespace {

std::map<std::string, WindowClass> classes;
std::vector<Window*> windows;
// Messages waiting for the game: what the desktop sent and what the game posted.
std::deque<Message> queue;
bool videoReady = false;
int cursorCount = 0;

// The full-screen mode the display was switched to, if any.
bool displayChanged = false;
SDL_DisplayMode changedMode;

// The frame the host draws around an overlapped window. SDL sizes windows by their client area, so
// the frame is a fixed allowance that AdjustWindowRect adds and CreateWindow takes off again.
const int kFrameBorder = 4;
const int kCaptionHeight = 24;

bool HasFrame(uint32_t style)
{
    return (style & STYLE_POPUP) == 0;
}

// ------------------------------------------------------------------ gamepads
// A pad plays as the keyboard does: its buttons and its left stick press and release the keys of
// the game's own key table, as the desktop's key messages, which is all the game and the layers above
// the host ever see of a pad. A key goes down when the first of its holders (a key of the
// keyboard, a button or a stick direction of any pad) takes it, and up when the last lets go.
bool padsReady = false;
std::map<SDL_JoystickID, SDL_GameController*> pads;
using Holder = std::pair<SDL_JoystickID, int>;   // a pad and one of its buttons or stick directions
std::map<uint32_t, std::set<Holder>> padHolders;   // by virtual-key code

// The stick counts as pushed beyond a quarter of its travel: a resting stick never drifts a ship.
const int kStickDeadZone = 8192;

// Sources of a stick: past the dead zone to one side or the other of an axis.
int StickSource(int axis, bool positive) { return SDL_CONTROLLER_BUTTON_MAX + axis * 2 + (positive ? 1 : 0); }

uint32_t ButtonKey(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KEY_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KEY_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KEY_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KEY_RIGHT;
    case SDL_CONTROLLER_BUTTON_A: return KEY_RETURN;   // fires, and chooses in the menu and shop
    case SDL_CONTROLLER_BUTTON_START: return KEY_PAUSE;  // pauses the shop and the level, and goes on
    default: return 0;                                 // Back and the rest do nothing
    }
}


void Queue(Window* w, uint32_t message, WParam wParam, LParam lParam);
bool KeyboardHolds(uint32_t key);

void QueuePadKey(uint32_t key, bool down)
{
    const LParam flags = down ? 1 : (LParam(1) | (LParam(1) << 30) | (LParam(1) << 31));
    Queue(host::FirstWindow(), down ? MSG_KEYDOWN : MSG_KEYUP, key, flags);
}

void PadPress(uint32_t key, Holder holder, bool down)
{
    if (key == 0) return;
    std::set<Holder>& holders = padHolders[key];
    const bool wasHeld = !holders.empty() || KeyboardHolds(key);
    if (down) holders.insert(holder);
    else holders.erase(holder);
    const bool held = !holders.empty() || KeyboardHolds(key);
    if (held != wasHeld) QueuePadKey(key, held);
}

// Lets go of every key the pad holds (all pads for -1).
void PadReleaseAll(SDL_JoystickID pad)
{
    for (auto& entry : padHolders) {
        std::set<Holder>& holders = entry.second;
        const bool wasHeld = !holders.empty();
        for (auto it = holders.begin(); it != holders.end();)
            it = (pad == -1 || it->first == pad) ? holders.erase(it) : std::next(it);
        if (wasHeld && holders.empty() && !KeyboardHolds(entry.first)) QueuePadKey(entry.first, false);
    }
}

bool PadHolds(uint32_t key)
{
    auto found = padHolders.find(key);
    return found != padHolders.end() && !found->second.empty();
}

void PadAxis(const SDL_ControllerAxisEvent& e)
{
    uint32_t negative = 0, positive = 0;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        negative = KEY_LEFT;
        positive = KEY_RIGHT;
    } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        negative = KEY_UP;   // the stick's y grows downwards
        positive = KEY_DOWN;
    } else {
        return;
    }
    PadPress(negative, {e.which, StickSource(e.axis, false)}, e.value < -kStickDeadZone);
    PadPress(positive, {e.which, StickSource(e.axis, true)}, e.value > kStickDeadZone);
}

void PadAdded(int deviceIndex)
{
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads.count(id)) {
        SDL_GameControllerClose(pad);   // told twice: once opened is enough
        return;
    }
    pads[id] = pad;
}

void PadRemoved(SDL_JoystickID id)
{
    auto found = pads.find(id);
    if (found == pads.end()) return;
    PadReleaseAll(id);
    SDL_GameControllerClose(found->second);
    pads.erase(found);
}

void InitPads()
{
    // Without pads the game plays as ever; each pad there now or plugged in later is announced by
    // an event of its own.
    padsReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void QuitPads()
{
    if (!padsReady) return;
    for (auto& entry : pads) SDL_GameControllerClose(entry.second);
    pads.clear();
    padHolders.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsReady = false;
}

// The application's id: the name of its desktop entry, metainfo and icons.
const char* const kApplicationId = "org.kaldrex.Kaldrex";

bool InitVideo()
{
    if (videoReady) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only a real desktop will do: without one, window creation must fail rather than draw into
    // an invisible off-screen surface.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    // The window's class (and a Wayland window's application id) is the application's id, which
    // names the desktop entry too, so that a dock shows the running game under its launcher. A
    // class the player set for the game stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kApplicationId, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Kaldrex");
    videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (videoReady) InitPads();
    return videoReady;
}

// The game's icon, read once from res/ (where the asset generator puts it). Without the file the
// window simply keeps the desktop's own icon.
const char* const kIconPath = "res/img/icon.bmp";
SDL_Surface* icon = nullptr;
bool iconRead = false;

void SetIcon(SDL_Window* window)
{
    if (!iconRead) {
        iconRead = true;
        icon = SDL_LoadBMP(kIconPath);
    }
    if (icon) SDL_SetWindowIcon(window, icon);
}

void ApplyAttributes(const GLAttributes& a)
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a.doubleBuffer);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

bool MakeSdlWindow(Window* w)
{
    ApplyAttributes(w->attributes);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (HasFrame(w->style)) flags |= SDL_WINDOW_RESIZABLE;
    else flags |= SDL_WINDOW_BORDERLESS;
    if (w->fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    w->sdl = SDL_CreateWindow(w->title.c_str(), w->x, w->y, w->clientWidth, w->clientHeight, flags);
    if (!w->sdl) return false;
    SetIcon(w->sdl);
    if (w->fullscreen) SDL_SetWindowDisplayMode(w->sdl, &changedMode);
    SDL_SetWindowData(w->sdl, "platform", w);
    return true;
}

Window* FindWindow(Uint32 sdlId)
{
    SDL_Window* s = SDL_GetWindowFromID(sdlId);
    if (!s) return windows.empty() ? nullptr : windows.front();
    return static_cast<Window*>(SDL_GetWindowData(s, "platform"));
}

uint32_t KeyCode(SDL_Scancode sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KEY_A + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return KEY_0 + 1 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return KEY_0;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return KEY_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return KEY_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_KP_0: return KEY_NUMPAD0;
    case SDL_SCANCODE_BACKSPACE: return KEY_BACKSPACE;
    case SDL_SCANCODE_TAB: return KEY_TAB;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return KEY_RETURN;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return KEY_SHIFT;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return KEY_CONTROL;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return KEY_ALT;
    case SDL_SCANCODE_PAUSE: return KEY_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return KEY_CAPSLOCK;
    case SDL_SCANCODE_ESCAPE: return KEY_ESCAPE;
    case SDL_SCANCODE_SPACE: return KEY_SPACE;
    case SDL_SCANCODE_PAGEUP: return KEY_PAGEUP;
    case SDL_SCANCODE_PAGEDOWN: return KEY_PAGEDOWN;
    case SDL_SCANCODE_END: return KEY_END;
    case SDL_SCANCODE_HOME: return KEY_HOME;
    case SDL_SCANCODE_LEFT: return KEY_LEFT;
    case SDL_SCANCODE_UP: return KEY_UP;
    case SDL_SCANCODE_RIGHT: return KEY_RIGHT;
    case SDL_SCANCODE_DOWN: return KEY_DOWN;
    case SDL_SCANCODE_INSERT: return KEY_INSERT;
    case SDL_SCANCODE_DELETE: return KEY_DELETE;
    default: return 0;
    }
}

void Queue(Window* w, uint32_t message, WParam wParam, LParam lParam)
{
    Message m;
    m.window = w;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    queue.push_back(m);
}

void QueueKey(const SDL_KeyboardEvent& e)
{
    const uint32_t key = KeyCode(e.keysym.scancode);
    if (key == 0) return;
    const bool down = e.type == SDL_KEYDOWN;
    // Alt combinations and F10 belong to the system, as on any desktop.
    const bool system = (e.keysym.mod & KMOD_ALT) != 0 || key == KEY_F10 || key == KEY_ALT;
    uint32_t message = down ? (system ? MSG_SYSKEYDOWN : MSG_KEYDOWN) : (system ? MSG_SYSKEYUP : MSG_KEYUP);
    // lParam: repeat count 1, bit 30 set when the key was already down, bit 31 set on release.
    LParam flags = 1;
    if (e.repeat || !down) flags |= LParam(1) << 30;
    if (!down) flags |= LParam(1) << 31;
    // A key a pad still holds stays down when the keyboard lets go of it.
    if (!down && !system && PadHolds(key)) return;
    Queue(FindWindow(e.windowID), message, key, flags);
}

// Whether a key of the keyboard that makes this virtual key is down.
bool KeyboardHolds(uint32_t key)
{
    if (!videoReady) return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sc = 0; sc < count; ++sc)
        if (state[sc] && KeyCode(SDL_Scancode(sc)) == key) return true;
    return false;
}

void QueueWindowEvent(const SDL_WindowEvent& e)
{
    Window* w = FindWindow(e.windowID);
    if (!w) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        w->clientWidth = e.data1;
        w->clientHeight = e.data2;
        if (!w->minimised) Queue(w, MSG_SIZE, 0, LParam(MakeLong(uint32_t(e.data1), uint32_t(e.data2))));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        w->minimised = true;
        Queue(w, MSG_ACTIVATE, MakeLong(ACTIVE_INACTIVE, 1), 0);
        Queue(w, MSG_SIZE, 0, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: {
        w->minimised = false;
        int cw = 0, ch = 0;
        SDL_GetWindowSize(w->sdl, &cw, &ch);
        Queue(w, MSG_ACTIVATE, MakeLong(ACTIVE_ACTIVE, 0), 0);
        Queue(w, MSG_SIZE, 0, LParam(MakeLong(uint32_t(cw), uint32_t(ch))));
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Queue(w, MSG_ACTIVATE, MakeLong(ACTIVE_ACTIVE, w->minimised ? 1 : 0), 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Queue(w, MSG_ACTIVATE, MakeLong(ACTIVE_INACTIVE, w->minimised ? 1 : 0), 0);
        // Away from the game, a pad's buttons are not its to see: none stays held meanwhile.
        PadReleaseAll(-1);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Queue(w, MSG_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void PumpEvents()
{
    if (!videoReady) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            QueueKey(e.key);
            break;
        case SDL_WINDOWEVENT:
            QueueWindowEvent(e.window);
            break;
        case SDL_MOUSEMOTION:
            Queue(FindWindow(e.motion.windowID), MSG_MOUSEMOVE, 0,
                  LParam(MakeLong(uint32_t(e.motion.x), uint32_t(e.motion.y))));
            break;
        case SDL_QUIT:
            if (!windows.empty()) Queue(windows.front(), MSG_CLOSE, 0, 0);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            PadAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            PadRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (pads.count(e.cbutton.which))
                PadPress(ButtonKey(e.cbutton.button), {e.cbutton.which, e.cbutton.button},
                         e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (pads.count(e.caxis.which)) PadAxis(e.caxis);
            break;
        default:
            break;
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ window classes and windows

ModuleHandle GetModuleHandle()
{
    static int module;
    return &module;
}

bool RegisterWindowClass(const WindowClass& windowClass)
{
    if (!windowClass.className || !windowClass.procedure) return false;
    if (classes.count(windowClass.className)) return false;
    classes[windowClass.className] = windowClass;
    return true;
}

bool UnregisterWindowClass(const char* className, ModuleHandle)
{
    if (!className || classes.erase(className) == 0) return false;
    if (classes.empty() && windows.empty() && videoReady) {
        QuitPads();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoReady = false;
    }
    return true;
}

// An int of the 64-bit value, held at the ends of the int range.
static int ClampToInt(int64_t v)
{
    return int(std::min<int64_t>(INT_MAX, std::max<int64_t>(INT_MIN, v)));
}

bool AdjustWindowRect(Rect* rect, uint32_t style, bool, uint32_t)
{
    if (!rect) return false;
    if (HasFrame(style)) {
        // A client size from a settings file can be anything: the frame must not overflow the edges,
        // and the outer width and height must still fit an int, so the window is simply refused.
        rect->left = ClampToInt(int64_t(rect->left) - kFrameBorder);
        rect->top = ClampToInt(int64_t(rect->top) - kCaptionHeight);
        rect->right = ClampToInt(std::min(int64_t(rect->right) + kFrameBorder, int64_t(rect->left) + INT_MAX));
        rect->bottom = ClampToInt(std::min(int64_t(rect->bottom) + kFrameBorder, int64_t(rect->top) + INT_MAX));
    }
    return true;
}

Window* CreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                     int width, int height, Window*, void*, ModuleHandle)
{
    auto found = className ? classes.find(className) : classes.end();
    if (found == classes.end()) return nullptr;

    Window* w = new Window;
    w->procedure = found->second.procedure;
    w->title = title ? title : "";
    w->style = style;
    w->exStyle = exStyle;
    w->x = x;
    w->y = y;
    w->clientWidth = HasFrame(style) ? width - 2 * kFrameBorder : width;
    w->clientHeight = HasFrame(style) ? height - kCaptionHeight - kFrameBorder : height;
    w->fullscreen = displayChanged && !HasFrame(style);
    w->dc.window = w;

    const bool sane = w->clientWidth > 0 && w->clientHeight > 0 && w->clientWidth <= kLargestWindowSide &&
                      w->clientHeight <= kLargestWindowSide;
    if (!sane || !InitVideo() || !MakeSdlWindow(w)) {
        // The desktop's own reason goes to standard error; the game's box says the rest.
        if (sane) std::fprintf(stderr, "(no window made: %s)\n", SDL_GetError());
        delete w;
        return nullptr;
    }
    windows.push_back(w);
    return w;
}

bool DestroyWindow(Window* window)
{
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] != window) continue;
        windows.erase(windows.begin() + long(i));
        SDL_DestroyWindow(window->sdl);
        // Messages still queued for it must never reach a window procedure.
        for (Message& m : queue)
            if (m.window == window) m.window = nullptr;
        delete window;
        return true;
    }
    return false;
}

void ShowWindow(Window* window, int)
{
    if (window) SDL_ShowWindow(window->sdl);
}

bool SetForegroundWindow(Window* window)
{
    if (!window) return false;
    SDL_RaiseWindow(window->sdl);
    return true;
}

Window* SetFocus(Window* window)
{
    if (window) SDL_SetWindowInputFocus(window->sdl);
    return window;
}

Window* host::FirstWindow()
{
    return windows.empty() ? nullptr : windows.front();
}

bool GetClientSize(Window* window, int* width, int* height)
{
    if (!window) return false;
    SDL_GetWindowSize(window->sdl, width, height);
    return true;
}

int ShowCursor(bool show)
{
    cursorCount += show ? 1 : -1;
    if (videoReady) SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

// ------------------------------------------------------------------ message queue

bool host::PeekMessage(Message* message)
{
    PumpEvents();
    if (queue.empty()) return false;
    *message = queue.front();
    queue.pop_front();
    return true;
}

void host::WaitMessage()
{
    if (!queue.empty() || !videoReady) return;
    // Woken now and then all the same, so that nothing can keep the game asleep for good.
    SDL_WaitEventTimeout(nullptr, 500);
}

bool TranslateMessage(const Message*)
{
    // The game reads key codes only; there are no character messages to make.
    return false;
}

Result DispatchMessage(const Message* message)
{
    if (!message || !message->window) return 0;
    for (Window* w : windows)
        if (w == message->window && w->procedure)
            return w->procedure(w, message->message, message->wParam, message->lParam);
    return 0;
}

void PostQuitMessage(int exitCode)
{
    Queue(nullptr, MSG_QUIT, WParam(exitCode), 0);
}

bool PostMessage(Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    Queue(window, message, wParam, lParam);
    return true;
}

Result DefaultWindowProc(Window* window, uint32_t message, WParam wParam, LParam)
{
    switch (message) {
    case MSG_CLOSE:
        DestroyWindow(window);
        return 0;
    case MSG_SYSCOMMAND:
        // A command nobody refused goes ahead: the screen saver may start.
        if ((wParam & 0xFFF0) == SYSCMD_SCREENSAVE && videoReady) SDL_EnableScreenSaver();
        return 0;
    default:
        return 0;
    }
}

// ------------------------------------------------------------------ message boxes

const int kBoxAttempts = 3;
const Uint32 kBoxRetryMs = 300;

int MessageBox(Window* owner, const char* text, const char* title, uint32_t flags)
{
    const bool yesNo = (flags & 0x0F) == BOX_YESNO;
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    switch (flags & 0xF0) {
    case BOX_ICONSTOP: kind = SDL_MESSAGEBOX_ERROR; break;
    case BOX_ICONEXCLAMATION: kind = SDL_MESSAGEBOX_WARNING; break;
    default: kind = SDL_MESSAGEBOX_INFORMATION; break;
    }

    SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_NO, "No"},
    };
    SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_OK, "OK"},
    };
    SDL_MessageBoxData data = {};
    data.flags = kind;
    data.window = owner ? owner->sdl : nullptr;
    data.title = title ? title : "";
    data.message = text ? text : "";
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yesNoButtons : okButton;

    // Said on standard error as well, so that a box nobody sees still leaves its trace.
    std::fprintf(stderr, "%s: %s\n", data.title, data.message);
    // On a crowded desktop the box now and then fails to open at once (the library shows it from a
    // process of its own, which reports no reason): on a display it is tried again, a little later.
    // Without a display it cannot be shown at all.
    const char* display = std::getenv("DISPLAY");
    const int attempts = display && *display ? kBoxAttempts : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        int answer = 0;
        const bool shown = SDL_ShowMessageBox(&data, &answer) == 0;
        if (shown && answer > 0) return answer;
        if (shown) {
            std::fprintf(stderr, "(the box was closed without an answer)\n");
            break;
        }
        if (attempts > 1) std::fprintf(stderr, "(no box shown: %s)\n", SDL_GetError());
        if (attempt < attempts) SDL_Delay(kBoxRetryMs);
    }
    // No box could be shown, or it was closed: the first answer is taken.
    return yesNo ? ANSWER_YES : ANSWER_OK;
}

// ------------------------------------------------------------------ display modes

int ChangeDisplayMode(const DisplayMode* mode, uint32_t)
{
    if (!mode) {
        if (displayChanged) {
            for (Window* w : windows)
                if (w->fullscreen) SDL_SetWindowFullscreen(w->sdl, 0);
            displayChanged = false;
        }
        return CHANGE_SUCCESSFUL;
    }
    if (!InitVideo()) return CHANGE_FAILED;

    // Only an exact mode of the display will do: width, height and bits per pixel as asked.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        const uint32_t bits = uint32_t(SDL_BYTESPERPIXEL(m.format)) * 8;
        const bool widthOk = !(mode->fields & MODE_PELSWIDTH) || uint32_t(m.w) == mode->width;
        const bool heightOk = !(mode->fields & MODE_PELSHEIGHT) || uint32_t(m.h) == mode->height;
        const bool bitsOk = !(mode->fields & MODE_BITSPERPEL) || bits == mode->bitsPerPixel;
        if (widthOk && heightOk && bitsOk) {
            changedMode = m;
            displayChanged = true;
            return CHANGE_SUCCESSFUL;
        }
    }
    return CHANGE_BADMODE;
}

// ------------------------------------------------------------------ pixel formats and OpenGL contexts

DeviceContext* GetDC(Window* window)
{
    return window ? &window->dc : nullptr;
}

bool ReleaseDC(Window* window, DeviceContext* dc)
{
    return window && dc == &window->dc;
}

int ChoosePixelFormat(DeviceContext* dc, const PixelFormatDescriptor* d)
{
    if (!dc || !d) return 0;
    const uint32_t needed = PF_DRAW_TO_WINDOW | PF_SUPPORT_OPENGL;
    if ((d->flags & needed) != needed || d->pixelType != PF_TYPE_RGBA) return 0;
    return 1;
}

bool SetPixelFormat(DeviceContext* dc, int format, const PixelFormatDescriptor* d)
{
    if (!dc || !dc->window || format != 1 || !d || dc->pixelFormat != 0) return false;
    GLAttributes a;
    a.doubleBuffer = (d->flags & PF_DOUBLEBUFFER) ? 1 : 0;
    const bool deep = d->colorBits >= 24;
    a.red = deep ? 8 : 5;
    a.green = deep ? 8 : 6;
    a.blue = deep ? 8 : 5;
    a.alpha = d->alphaBits;
    a.depth = d->depthBits;
    a.stencil = d->stencilBits;

    Window* w = dc->window;
    if (a != w->attributes) {
        // The visual is fixed when a window is made, so a new format needs a new window.
        SDL_DestroyWindow(w->sdl);
        w->attributes = a;
        if (!MakeSdlWindow(w)) return false;
    }
    dc->pixelFormat = format;
    return true;
}

GLContext* CreateGLContext(DeviceContext* dc)
{
    if (!dc || !dc->window || dc->pixelFormat == 0) return nullptr;
    SDL_GLContext c = SDL_GL_CreateContext(dc->window->sdl);
    if (!c) return nullptr;
    GLContext* context = new GLContext;
    context->context = c;
    return context;
}

namespace {

// Mesa's renderers that draw on the processor: llvmpipe, softpipe and the classic "Software Rasterizer".
bool IsSoftwareRenderer(const char* renderer)
{
    std::string name(renderer);
    for (char& c : name) c = char(std::tolower((unsigned char)c));
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("software") != std::string::npos;
}

// On a graphics card the frames wait for the display (adaptive sync where the driver has it: a late
// frame is shown at once rather than a whole refresh later), so that the game neither tears nor runs
// the card at hundreds of frames a second; the game's own pacing stays as the floor. A renderer on
// the processor has no display to wait for and keeps that pacing alone. Where the driver refuses,
// the interval stays what it was. Asked for once for each context, while it is current.
SDL_GLContext syncAskedFor = nullptr;

void AskForVerticalSync()
{
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current || current == syncAskedFor) return;
    syncAskedFor = current;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || IsSoftwareRenderer(renderer)) return;
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

}  // namespace

bool MakeCurrent(DeviceContext* dc, GLContext* context)
{
    if (!context) return !videoReady || SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
    if (!dc || !dc->window) return false;
    return SDL_GL_MakeCurrent(dc->window->sdl, context->context) == 0;
}

bool DeleteGLContext(GLContext* context)
{
    if (!context) return false;
    if (syncAskedFor == context->context) syncAskedFor = nullptr;
    SDL_GL_DeleteContext(context->context);
    delete context;
    return true;
}

bool host::SwapBuffers(DeviceContext* dc)
{
    if (!dc || !dc->window) return false;
    SDL_GL_SwapWindow(dc->window->sdl);
    return true;
}

void host::PaceFrame(double shortestSeconds)
{
    // The game's live frames are paced here, by the display's refresh as well where it can (frames
    // that keep another pace never come here).
    AskForVerticalSync();
    using namespace std::chrono;
    static steady_clock::time_point previous;
    std::this_thread::sleep_until(previous + duration_cast<steady_clock::duration>(duration<double>(shortestSeconds)));
    previous = steady_clock::now();
}

}  // namespace platform
