#pragma once
// The host system as the game sees it: window classes, windows and their messages, virtual-key codes,
// message boxes, full-screen display modes, pixel formats, OpenGL contexts, buffer swaps, the cursor
// and the high-resolution counter. The game speaks only to this. A host implements it (platform/sdl
// over SDL2 for the game, platform/null without a display for the unit tests and fuzzers), all but
// PeekMessage, WaitMessage, SwapBuffers, PaceFrame and the counter: the recording layer
// (Recording.cpp) implements those over the host's own (Host.h).
#include <cstdint>

namespace platform {

struct Window;          // a top-level window
struct DeviceContext;   // the drawing surface of a window
struct GLContext;       // an OpenGL rendering context
using ModuleHandle = void*;
using WParam = uintptr_t;
using LParam = intptr_t;
using Result = intptr_t;
using WindowProc = Result (*)(Window* window, uint32_t message, WParam wParam, LParam lParam);

// ------------------------------------------------------------------ messages
enum : uint32_t {
    MSG_SIZE = 0x0005,         // lParam: width in the low word, height in the high word
    MSG_ACTIVATE = 0x0006,     // wParam: low word active state, high word non-zero when minimised
    MSG_CLOSE = 0x0010,
    MSG_QUIT = 0x0012,         // wParam: the exit code given to PostQuitMessage
    MSG_KEYDOWN = 0x0100,      // wParam: virtual-key code; repeated while the key is held
    MSG_KEYUP = 0x0101,
    MSG_SYSKEYDOWN = 0x0104,   // Alt combinations and F10
    MSG_SYSKEYUP = 0x0105,
    MSG_SYSCOMMAND = 0x0112,   // wParam: the command
    MSG_MOUSEMOVE = 0x0200,
};
enum : uint32_t { ACTIVE_INACTIVE = 0, ACTIVE_ACTIVE = 1 };
enum : uint32_t { SYSCMD_SCREENSAVE = 0xF140, SYSCMD_MONITORPOWER = 0xF170 };

inline uint32_t LowWord(uintptr_t v) { return uint32_t(v & 0xFFFF); }
inline uint32_t HighWord(uintptr_t v) { return uint32_t((v >> 16) & 0xFFFF); }
inline uintptr_t MakeLong(uint32_t low, uint32_t high) { return uintptr_t((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }

// ------------------------------------------------------------------ virtual-key codes
enum : uint32_t {
    KEY_BACKSPACE = 0x08, KEY_TAB = 0x09, KEY_RETURN = 0x0D, KEY_SHIFT = 0x10, KEY_CONTROL = 0x11,
    KEY_ALT = 0x12, KEY_PAUSE = 0x13, KEY_CAPSLOCK = 0x14, KEY_ESCAPE = 0x1B, KEY_SPACE = 0x20,
    KEY_PAGEUP = 0x21, KEY_PAGEDOWN = 0x22, KEY_END = 0x23, KEY_HOME = 0x24,
    KEY_LEFT = 0x25, KEY_UP = 0x26, KEY_RIGHT = 0x27, KEY_DOWN = 0x28,
    KEY_INSERT = 0x2D, KEY_DELETE = 0x2E,
    KEY_0 = 0x30,   // '0' to '9' are 0x30 to 0x39
    KEY_A = 0x41,   // 'A' to 'Z' are 0x41 to 0x5A
    KEY_D = 0x44, KEY_P = 0x50, KEY_S = 0x53, KEY_W = 0x57,
    KEY_NUMPAD0 = 0x60,   // 0x60 to 0x69
    KEY_F1 = 0x70,        // F1 to F12 are 0x70 to 0x7B
    KEY_F10 = 0x79,
};

// ------------------------------------------------------------------ window classes and windows
enum : uint32_t { CLASS_VREDRAW = 0x0001, CLASS_HREDRAW = 0x0002, CLASS_OWNDC = 0x0020 };
enum : uint32_t {
    STYLE_POPUP = 0x80000000u,
    STYLE_OVERLAPPEDWINDOW = 0x00CF0000u,
    STYLE_CLIPSIBLINGS = 0x04000000u,
    STYLE_CLIPCHILDREN = 0x02000000u,
    EXSTYLE_WINDOWEDGE = 0x00000100u,
    EXSTYLE_APPWINDOW = 0x00040000u,
};
enum : int { ICON_WINLOGO = 32517, CURSOR_ARROW = 32512 };
enum : int { SHOW_NORMAL = 1 };

struct WindowClass {
    uint32_t style = 0;
    WindowProc procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    ModuleHandle instance = nullptr;
    int icon = 0;
    int cursor = 0;
    void* background = nullptr;
    const char* menuName = nullptr;
    const char* className = nullptr;
};

struct Rect { int32_t left, top, right, bottom; };

// The largest client area the game asks for, on either side: the host makes no window beyond it and
// the command line takes no size beyond it.
constexpr int kLargestWindowSide = 16384;

ModuleHandle GetModuleHandle();
bool RegisterWindowClass(const WindowClass& windowClass);
bool UnregisterWindowClass(const char* className, ModuleHandle instance);
// Grows rect so that a window of that style has a client area of the rect's original size.
bool AdjustWindowRect(Rect* rect, uint32_t style, bool menu, uint32_t exStyle);
Window* CreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                     int x, int y, int width, int height, Window* parent, void* menu, ModuleHandle instance);
bool DestroyWindow(Window* window);
void ShowWindow(Window* window, int command);
bool SetForegroundWindow(Window* window);
Window* SetFocus(Window* window);
bool GetClientSize(Window* window, int* width, int* height);
int ShowCursor(bool show);   // returns the display count, as the host keeps it

// ------------------------------------------------------------------ message queue
struct Message {
    Window* window = nullptr;
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};
// Takes the next waiting message off the queue; false when none waits.
bool PeekMessage(Message* message);
// Sleeps until a message waits (or a while has passed); at once when one waits already.
void WaitMessage();
bool TranslateMessage(const Message* message);
Result DispatchMessage(const Message* message);
void PostQuitMessage(int exitCode);
// Queues a message for a window, as the host would deliver it (also used by tests).
bool PostMessage(Window* window, uint32_t message, WParam wParam, LParam lParam);
Result DefaultWindowProc(Window* window, uint32_t message, WParam wParam, LParam lParam);

// ------------------------------------------------------------------ message boxes
enum : uint32_t {
    BOX_OK = 0x00, BOX_YESNO = 0x04,
    BOX_ICONSTOP = 0x10, BOX_ICONQUESTION = 0x20, BOX_ICONEXCLAMATION = 0x30, BOX_ICONINFORMATION = 0x40,
};
enum : int { ANSWER_OK = 1, ANSWER_YES = 6, ANSWER_NO = 7 };
// Shows a modal box and returns the answer; where no box can be shown the text goes to standard
// error and the first button's answer is returned.
int MessageBox(Window* owner, const char* text, const char* title, uint32_t flags);

// ------------------------------------------------------------------ display modes
enum : uint32_t { MODE_BITSPERPEL = 0x00040000u, MODE_PELSWIDTH = 0x00080000u, MODE_PELSHEIGHT = 0x00100000u };
enum : uint32_t { CHANGE_FULLSCREEN = 0x00000004u };
enum : int { CHANGE_SUCCESSFUL = 0, CHANGE_FAILED = -1, CHANGE_BADMODE = -2 };
struct DisplayMode {
    uint32_t size = 0;
    uint32_t fields = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};
// Switches the display to exactly the given mode, or back to the default mode when mode is null.
int ChangeDisplayMode(const DisplayMode* mode, uint32_t flags);

// ------------------------------------------------------------------ pixel formats and OpenGL contexts
enum : uint32_t { PF_DOUBLEBUFFER = 0x01, PF_DRAW_TO_WINDOW = 0x04, PF_SUPPORT_OPENGL = 0x20 };
enum : uint8_t { PF_TYPE_RGBA = 0, PF_MAIN_PLANE = 0 };
struct PixelFormatDescriptor {
    uint16_t size;
    uint16_t version;
    uint32_t flags;
    uint8_t pixelType;
    uint8_t colorBits;
    uint8_t redBits, redShift, greenBits, greenShift, blueBits, blueShift;
    uint8_t alphaBits, alphaShift;
    uint8_t accumBits, accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
    uint8_t depthBits;
    uint8_t stencilBits;
    uint8_t auxBuffers;
    uint8_t layerType;
    uint8_t reserved;
    uint32_t layerMask, visibleMask, damageMask;
};
static_assert(sizeof(PixelFormatDescriptor) == 40, "the pixel format description is 40 bytes");

DeviceContext* GetDC(Window* window);
bool ReleaseDC(Window* window, DeviceContext* dc);
int ChoosePixelFormat(DeviceContext* dc, const PixelFormatDescriptor* descriptor);   // 0 when none fits
bool SetPixelFormat(DeviceContext* dc, int format, const PixelFormatDescriptor* descriptor);
GLContext* CreateGLContext(DeviceContext* dc);
bool MakeCurrent(DeviceContext* dc, GLContext* context);   // both null: no context current
bool DeleteGLContext(GLContext* context);
bool SwapBuffers(DeviceContext* dc);
// Sleeps until at least shortestSeconds have passed since the previous call returned, so that frames
// come no faster than that; at once in a replay, whose frames keep to the recording's own pace.
void PaceFrame(double shortestSeconds);

// ------------------------------------------------------------------ time
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

}  // namespace platform
