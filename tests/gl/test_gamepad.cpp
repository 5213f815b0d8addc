// Gamepads, through SDL's virtual joysticks: a pad presses and releases the keys of the game's key
// table (Start is the Pause key), exactly as the keyboard's messages do; pads come and go while the game runs; a recording
// keeps what a pad did and a replay takes nothing from a live pad.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Kaldrex.h"
#include "platform/Recording.h"
#include "platform/Window.h"

using namespace platform;

namespace {

using Seen = std::vector<std::pair<uint32_t, uint32_t>>;   // (message, key) in the order they came

const uint32_t DOWN = MSG_KEYDOWN, UP = MSG_KEYUP;

// The tests take messages off the queue with PeekMessage() themselves, so the window's own
// procedure has nothing to do.
Result IgnoreMessages(Window*, uint32_t, WParam, LParam) { return 0; }

// Gives each test a hidden window and a list of the virtual pads it has open. Plug() and Unplug()
// change that list, Messages() pumps the queue and returns the key messages, and TearDown()
// removes whatever pads are left.
class Gamepad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's window is hidden and never has the focus, which the game's window has.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        WindowClass wc;
        wc.procedure = IgnoreMessages;
        wc.className = "Gamepad test";
        ASSERT_TRUE(RegisterWindowClass(wc));
        window = CreateWindow(0, "Gamepad test", "pad", STYLE_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Drains what creating the window put in the queue, so that a test's first check sees only
        // what its pads did.
        Messages();
    }
    void TearDown() override
    {
        for (SDL_Joystick* j : joysticks) {
            // Looked up before the close, because DeviceIndex() needs the open handle, while
            // detaching needs the index.
            const int index = DeviceIndex(j);
            SDL_JoystickClose(j);
            if (index >= 0) SDL_JoystickDetachVirtual(index);
        }
        // Takes in the removals, and any key releases they cause, while the window still exists
        // for Messages() to compare with.
        Messages();
        DestroyWindow(window);
        UnregisterWindowClass("Gamepad test", nullptr);
        std::string ignored;
        // Ends a recording or replay that a failed ASSERT left running, so it cannot reach into
        // the next test. Whether there was one does not matter here, so the error is dropped.
        FinishRecording(&ignored);
    }

    // A device's index can shift when another one is removed, but its instance id stays, so the
    // index is searched for each time instead of being kept. Gives -1 once the device is gone.
    static int DeviceIndex(SDL_Joystick* j)
    {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }

    // Plugs a pad in, with every button and axis of a game controller.
    SDL_Joystick* Plug()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) {
            // ASSERT macros return without a value and cannot be used in a function that returns a
            // pointer, so the failure is added by hand and callers check for null.
            ADD_FAILURE() << "no virtual joystick: " << SDL_GetError();
            return nullptr;
        }
        SDL_Joystick* j = SDL_JoystickOpen(index);
        joysticks.push_back(j);
        Messages();   // the pad is announced and opened
        return j;
    }

    // The pad may still have buttons down. Their releases are not read here but come with the
    // caller's next Messages().
    void Unplug(SDL_Joystick* j)
    {
        const int index = DeviceIndex(j);
        SDL_JoystickClose(j);
        // Taken off the list so that TearDown() does not close it twice. The pad must be one from
        // Plug() that is still listed, as erasing end() is undefined.
        joysticks.erase(std::find(joysticks.begin(), joysticks.end(), j));
        ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    }

    // The key messages the game gets now, with their lParam checked against the keyboard's own.
    Seen Messages()
    {
        Seen seen;
        Message m;
        // Runs until the queue is empty, so each call returns only what came since the last one.
        // Messages other than keys are dropped.
        while (PeekMessage(&m)) {
            if (m.message != MSG_KEYDOWN && m.message != MSG_KEYUP) continue;
            EXPECT_EQ(m.window, window);
            // A press has a repeat count of 1. A release also sets bit 30 (the key was down) and
            // bit 31 (it is going up): 1 + 2^30 + 2^31 = 3221225473, the number the recording test
            // looks for.
            const LParam keyboard = m.message == MSG_KEYDOWN ? 1 : (LParam(1) | LParam(1) << 30 | LParam(1) << 31);
            EXPECT_EQ(m.lParam, keyboard) << "as the keyboard's message";
            seen.push_back({m.message, uint32_t(m.wParam)});
        }
        return seen;
    }

    Window* window = nullptr;
    std::vector<SDL_Joystick*> joysticks;
};

// One change to a pad and the key messages it must cause, in order; an empty list means the change
// must go unnoticed.
struct Step {
    const char* what;
    int button;   // -1: an axis
    int axis;
    int value;    // a button's 1 or 0, or the axis' position
    Seen expected;
};

// Only sets the virtual pad's state; the resulting messages are collected by the next Messages().
void Apply(SDL_Joystick* pad, const Step& s)
{
    if (s.button >= 0) SDL_JoystickSetVirtualButton(pad, s.button, Uint8(s.value));
    else SDL_JoystickSetVirtualAxis(pad, s.axis, Sint16(s.value));
}

TEST_F(Gamepad, ButtonsAndTheLeftStickPressTheKeysOfTheKeyTable)
{
    SDL_Joystick* pad = Plug();
    ASSERT_NE(pad, nullptr);
    const int NO = -1;
    // The steps build on each other, so their order matters: B and the shoulder button stay down
    // to the end. On the stick 6000 counts as centred and 20000 as pushed, and pushing further
    // sends no second press. Swinging across releases the old key before pressing the new one.
    // When d-pad and stick hold the same key, the first sends the press and the last to let go
    // sends the release.
    const Step steps[] = {
        {"A", SDL_CONTROLLER_BUTTON_A, 0, 1, {{DOWN, KEY_RETURN}}},
        {"A let go", SDL_CONTROLLER_BUTTON_A, 0, 0, {{UP, KEY_RETURN}}},
        {"Start", SDL_CONTROLLER_BUTTON_START, 0, 1, {{DOWN, KEY_PAUSE}}},
        {"A with Start held", SDL_CONTROLLER_BUTTON_A, 0, 1, {{DOWN, KEY_RETURN}}},
        {"Start let go, A held", SDL_CONTROLLER_BUTTON_START, 0, 0, {{UP, KEY_PAUSE}}},
        {"A let go", SDL_CONTROLLER_BUTTON_A, 0, 0, {{UP, KEY_RETURN}}},
        {"Back", SDL_CONTROLLER_BUTTON_BACK, 0, 1, {}},
        {"Back let go", SDL_CONTROLLER_BUTTON_BACK, 0, 0, {}},
        {"B", SDL_CONTROLLER_BUTTON_B, 0, 1, {}},
        {"shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 1, {}},
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 1, {{DOWN, KEY_UP}}},
        {"d-pad up let go", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, {{UP, KEY_UP}}},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1, {{DOWN, KEY_DOWN}}},
        {"d-pad down let go", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, {{UP, KEY_DOWN}}},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 1, {{DOWN, KEY_RIGHT}}},
        {"d-pad right let go", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, {{UP, KEY_RIGHT}}},
        {"stick a little left", NO, SDL_CONTROLLER_AXIS_LEFTX, -6000, {}},
        {"stick left", NO, SDL_CONTROLLER_AXIS_LEFTX, -20000, {{DOWN, KEY_LEFT}}},
        {"stick further left", NO, SDL_CONTROLLER_AXIS_LEFTX, -32768, {}},
        {"stick over to the right", NO, SDL_CONTROLLER_AXIS_LEFTX, 32767, {{UP, KEY_LEFT}, {DOWN, KEY_RIGHT}}},
        {"stick back in the dead zone", NO, SDL_CONTROLLER_AXIS_LEFTX, 6000, {{UP, KEY_RIGHT}}},
        {"stick up", NO, SDL_CONTROLLER_AXIS_LEFTY, -20000, {{DOWN, KEY_UP}}},
        {"stick down", NO, SDL_CONTROLLER_AXIS_LEFTY, 20000, {{UP, KEY_UP}, {DOWN, KEY_DOWN}}},
        {"stick centred", NO, SDL_CONTROLLER_AXIS_LEFTY, 0, {{UP, KEY_DOWN}}},
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 1, {{DOWN, KEY_LEFT}}},
        {"stick left with the d-pad", NO, SDL_CONTROLLER_AXIS_LEFTX, -20000, {}},
        {"d-pad let go, stick held", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, {}},
        {"stick let go last", NO, SDL_CONTROLLER_AXIS_LEFTX, 0, {{UP, KEY_LEFT}}},
        {"right stick", NO, SDL_CONTROLLER_AXIS_RIGHTX, 30000, {}},
        {"trigger", NO, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {}},
    };
    for (const Step& s : steps) {
        Apply(pad, s);
        EXPECT_EQ(Messages(), s.expected) << s.what;
    }
}

TEST_F(Gamepad, TheKeysReachTheGamesKeyTable)
{
    SDL_Joystick* pad = Plug();
    ASSERT_NE(pad, nullptr);
    // The game's key table is global, so it is copied here and put back at the end. It must have
    // no more than 256 entries to fit.
    bool saved[256];
    std::copy(std::begin(keys), std::end(keys), std::begin(saved));
    // Starting from all keys up lets the counts below show that no other key was touched.
    std::fill(std::begin(keys), std::end(keys), false);
    // Hands each message to the game's own window procedure, which is what writes to the key
    // table.
    auto feed = [] {
        Message m;
        while (PeekMessage(&m)) MainWindowProc(nullptr, m.message, m.wParam, m.lParam);
    };
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    // The three changes above are taken in by this one pump.
    feed();
    EXPECT_TRUE(keys[KEY_RETURN]);
    EXPECT_TRUE(keys[KEY_PAUSE]);
    EXPECT_TRUE(keys[KEY_RIGHT]);
    EXPECT_EQ(std::count(std::begin(keys), std::end(keys), true), 3);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    feed();
    EXPECT_EQ(std::count(std::begin(keys), std::end(keys), true), 0);
    std::copy(std::begin(saved), std::end(saved), std::begin(keys));
}

// The keyboard letting go of a key that a pad still holds does not let go of it in the game.
TEST_F(Gamepad, AKeyHeldByAPadOutlastsTheKeyboardsRelease)
{
    SDL_Joystick* pad = Plug();
    ASSERT_NE(pad, nullptr);
    // Puts a key event in SDL's queue as if typed. Only the scancode is filled in, so the key has
    // to be recognised by that alone.
    auto keyboard = [](Uint32 type, SDL_Scancode key) {
        SDL_Event e = {};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    };
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(Messages(), (Seen{{DOWN, KEY_RETURN}}));
    keyboard(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_EQ(Messages(), Seen{});
    // Shows that the release is held back for the pad's own key only: Space goes up as usual while
    // A is still down.
    keyboard(SDL_KEYUP, SDL_SCANCODE_SPACE);   // a key the pad does not hold
    EXPECT_EQ(Messages(), (Seen{{UP, KEY_SPACE}}));
    // The release withheld from the keyboard comes now, once, from the pad.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(Messages(), (Seen{{UP, KEY_RETURN}}));
}

TEST_F(Gamepad, PadsPluggedInAndOutWhileRunning)
{
    SDL_Joystick* first = Plug();
    ASSERT_NE(first, nullptr);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    EXPECT_EQ(Messages(), (Seen{{DOWN, KEY_RETURN}, {DOWN, KEY_LEFT}}));

    // A second pad holding the same key: it stays down until both let go.
    SDL_Joystick* second = Plug();
    ASSERT_NE(second, nullptr);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    // Left is already down through the first pad, so a second holder sends nothing.
    EXPECT_EQ(Messages(), Seen{});

    // Pulled out with its buttons held: what only it held goes up.
    Unplug(first);
    // Return had no other holder and goes up. Left stays down, since the second pad still has it.
    EXPECT_EQ(Messages(), (Seen{{UP, KEY_RETURN}}));
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    EXPECT_EQ(Messages(), (Seen{{UP, KEY_LEFT}}));

    // One plugged in later plays as well.
    SDL_Joystick* third = Plug();
    ASSERT_NE(third, nullptr);
    SDL_JoystickSetVirtualButton(third, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    EXPECT_EQ(Messages(), (Seen{{DOWN, KEY_DOWN}}));
    SDL_JoystickSetVirtualButton(third, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    EXPECT_EQ(Messages(), (Seen{{UP, KEY_DOWN}}));
}

TEST_F(Gamepad, ARecordingKeepsThePadAndAReplayIgnoresIt)
{
    SDL_Joystick* pad = Plug();
    ASSERT_NE(pad, nullptr);
    std::string error;
    ASSERT_TRUE(StartRecording("pad.rec", {}, &error)) << error;
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(Messages(), (Seen{{DOWN, KEY_RETURN}}));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(Messages(), (Seen{{UP, KEY_RETURN}}));
    // Finished before the file is opened, so that the reading below sees the whole recording.
    ASSERT_TRUE(FinishRecording(&error)) << error;
    std::ifstream in("pad.rec");
    std::stringstream text;
    text << in.rdbuf();
    // Message, key and lParam as Messages() saw them: a press of Return with lParam 1, then its
    // release with 3221225473. The newlines around the text make it match a whole line.
    EXPECT_NE(text.str().find("\nm 256 13 1\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\nm 257 13 3221225473\n"), std::string::npos) << text.str();

    // A replay of a game in which nothing was pressed: the live pad's A never reaches it.
    std::ofstream("quiet.rec") << "kaldrex-recording 1\nseed 1\nfrequency 1000\nf 16\nf 16\nend\n";
    std::vector<RecordedSetting> settings;
    ASSERT_TRUE(StartReplay("quiet.rec", true, &settings, &error)) << error;
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    Seen seen;
    Message m;
    // Messages() is not used because it reads until the queue is empty and checks window and
    // lParam. This loop takes at most ten messages and stops early at a quit message, however many
    // the replay gives.
    for (int i = 0; i < 10 && PeekMessage(&m) && m.message != MSG_QUIT; ++i)
        if (m.message == MSG_KEYDOWN || m.message == MSG_KEYUP) seen.push_back({m.message, uint32_t(m.wParam)});
    EXPECT_EQ(seen, Seen{});
    // The same call that closes a recording also ends a replay; it comes before the files are
    // removed.
    ASSERT_TRUE(FinishRecording(&error)) << error;
    std::remove("pad.rec");
    std::remove("quiet.rec");
}

}  // namespace
