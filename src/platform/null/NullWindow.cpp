// A host without a display, for the unit tests and fuzzers: windows are records that take their
// messages, the message queue holds what the game and the tests post (the desktop sends nothing),
// message boxes go to standard error, no display mode or OpenGL context can be had, and a buffer swap
// shows nothing. Recordings and replays work over it as over any host.
#include "platform/Window.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/Host.h"

namespace platform {

struct DeviceContext {
    Window* window = nullptr;
    int pixelFormat = 0;
};

struct GLContext {};

struct Window {
    WindowProc procedure = nullptr;
    int clientWidth = 0, clientHeight = 0;
    DeviceContext dc;
};

namespace {

std::map<std::string, WindowClass> classes;
std::vector<Window*> windows;
std::deque<Message> queue;
int cursorCount = 0;

void Queue(Window* w, uint32_t message, WParam wParam, LParam lParam)
{
    Message m;
    m.window = w;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    queue.push_back(m);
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
    if (!windowClass.className || !windowClass.procedure || classes.count(windowClass.className)) return false;
    classes[windowClass.className] = windowClass;
    return true;
}

bool UnregisterWindowClass(const char* className, ModuleHandle)
{
    return className && classes.erase(className) == 1;
}

// Windows here have no frame: the client area is the whole window.
bool AdjustWindowRect(Rect* rect, uint32_t, bool, uint32_t)
{
    return rect != nullptr;
}

Window* CreateWindow(uint32_t, const char* className, const char*, uint32_t, int, int, int width, int height,
                     Window*, void*, ModuleHandle)
{
    auto found = className ? classes.find(className) : classes.end();
    if (found == classes.end()) return nullptr;
    if (width < 1 || height < 1 || width > kLargestWindowSide || height > kLargestWindowSide) return nullptr;
    Window* w = new Window;
    w->procedure = found->second.procedure;
    w->clientWidth = width;
    w->clientHeight = height;
    w->dc.window = w;
    windows.push_back(w);
    return w;
}

bool DestroyWindow(Window* window)
{
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] != window) continue;
        windows.erase(windows.begin() + long(i));
        // Messages still queued for it must never reach a window procedure.
        for (Message& m : queue)
            if (m.window == window) m.window = nullptr;
        delete window;
        return true;
    }
    return false;
}

void ShowWindow(Window*, int) {}

bool SetForegroundWindow(Window* window)
{
    return window != nullptr;
}

Window* SetFocus(Window* window)
{
    return window;
}

bool GetClientSize(Window* window, int* width, int* height)
{
    if (!window) return false;
    *width = window->clientWidth;
    *height = window->clientHeight;
    return true;
}

int ShowCursor(bool show)
{
    cursorCount += show ? 1 : -1;
    return cursorCount;
}

Window* host::FirstWindow()
{
    return windows.empty() ? nullptr : windows.front();
}

// ------------------------------------------------------------------ message queue

bool host::PeekMessage(Message* message)
{
    if (queue.empty()) return false;
    *message = queue.front();
    queue.pop_front();
    return true;
}

// Nothing comes from a desktop that is not there: waiting would only hold the game up.
void host::WaitMessage() {}

bool TranslateMessage(const Message*)
{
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

Result DefaultWindowProc(Window* window, uint32_t message, WParam, LParam)
{
    if (message == MSG_CLOSE) DestroyWindow(window);
    return 0;
}

// ------------------------------------------------------------------ message boxes

int MessageBox(Window*, const char* text, const char* title, uint32_t flags)
{
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
    return (flags & 0x0F) == BOX_YESNO ? ANSWER_YES : ANSWER_OK;
}

// ------------------------------------------------------------------ display modes

int ChangeDisplayMode(const DisplayMode* mode, uint32_t)
{
    return mode ? CHANGE_BADMODE : CHANGE_SUCCESSFUL;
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
    return (d->flags & needed) == needed && d->pixelType == PF_TYPE_RGBA ? 1 : 0;
}

bool SetPixelFormat(DeviceContext* dc, int format, const PixelFormatDescriptor* d)
{
    if (!dc || !dc->window || format != 1 || !d || dc->pixelFormat != 0) return false;
    dc->pixelFormat = format;
    return true;
}

GLContext* CreateGLContext(DeviceContext*)
{
    return nullptr;   // no OpenGL without a display
}

bool MakeCurrent(DeviceContext* dc, GLContext* context)
{
    return !dc && !context;
}

bool DeleteGLContext(GLContext* context)
{
    delete context;
    return context != nullptr;
}

bool host::SwapBuffers(DeviceContext* dc)
{
    return dc && dc->window;
}

void host::PaceFrame(double shortestSeconds)
{
    using namespace std::chrono;
    static steady_clock::time_point previous;
    std::this_thread::sleep_until(previous + duration_cast<steady_clock::duration>(duration<double>(shortestSeconds)));
    previous = steady_clock::now();
}

}  // namespace platform
