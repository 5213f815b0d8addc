// The keys of one pass of the main loop: a key that went down and came up again between two passes
// (a tap shorter than a slow frame) acts once, as a key held over the pass does; held keys act once a
// pass, as they always have.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/Kaldrex.h"
#include "base/Settings.h"
#include "stages/GameStage.h"

using namespace platform;

namespace {

struct CountingStage : GameStage {
    bool Update(float) override { return true; }
    void DrawScene() override {}
    void DrawOverlay(int, int) override {}
    void OnUp() override { ++calls["up"]; }
    void OnDown() override { ++calls["down"]; }
    void OnLeft() override { ++calls["left"]; }
    void OnRight() override { ++calls["right"]; }
    void OnFire() override { ++calls["fire"]; }
    std::map<std::string, int> calls;
};

class KeyPresses : public ::testing::Test {
protected:
    CountingStage* stage = nullptr;

    void SetUp() override
    {
        for (bool& k : keys) k = false;
        for (bool& k : keysPressed) k = false;
        stage = new CountingStage();
        currentStage.reset(stage);
        stageCounter = 2;   // a level: it can be paused
        bQuit = bPaused = false;
        Settings::Instance().bShowFPS = false;
    }
    void TearDown() override
    {
        currentStage.reset();
        stageCounter = 0;
        bQuit = bPaused = false;
    }
    static void Down(uint32_t key) { MainWindowProc(nullptr, MSG_KEYDOWN, key, 1); }
    static void Up(uint32_t key) { MainWindowProc(nullptr, MSG_KEYUP, key, LParam(0xC0000001)); }
    static void Tap(uint32_t key)
    {
        Down(key);
        Up(key);
    }
};

TEST_F(KeyPresses, ATapWithinOnePassActsOnceLikeAPress)
{
    Tap(KEY_LEFT);
    Tap(KEY_SPACE);
    HandleKeys();
    EXPECT_EQ(stage->calls["left"], 1);
    EXPECT_EQ(stage->calls["fire"], 1);
    HandleKeys();
    EXPECT_EQ(stage->calls["left"], 1) << "the tap is spent";
    EXPECT_FALSE(keys[KEY_LEFT]);

    // Two taps of one key within a pass are still one press, as a key held over it would be.
    Tap(KEY_D);
    Tap(KEY_D);
    HandleKeys();
    EXPECT_EQ(stage->calls["right"], 1);
}

TEST_F(KeyPresses, AHeldKeyActsOnceEveryPassAsBefore)
{
    Down(KEY_UP);
    for (int pass = 0; pass < 3; ++pass) HandleKeys();
    EXPECT_EQ(stage->calls["up"], 3);
    Down(KEY_UP);   // the keyboard's repeat
    Down(KEY_UP);
    HandleKeys();
    EXPECT_EQ(stage->calls["up"], 4);
    Up(KEY_UP);
    HandleKeys();
    EXPECT_EQ(stage->calls["up"], 4);
}

TEST_F(KeyPresses, TabPAndEscapeTappedWithinOnePassAreSeen)
{
    Tap(KEY_TAB);
    HandleKeys();
    EXPECT_TRUE(Settings::Instance().bShowFPS);
    HandleKeys();
    EXPECT_TRUE(Settings::Instance().bShowFPS) << "one toggle for one tap";

    Tap(KEY_P);
    HandleKeys();
    EXPECT_TRUE(bPaused);
    // A paused game routes no keys, and a tap made meanwhile is not kept for later.
    Tap(KEY_LEFT);
    HandleKeys();
    Tap(KEY_P);
    HandleKeys();
    EXPECT_FALSE(bPaused);
    HandleKeys();
    EXPECT_EQ(stage->calls["left"], 0);

    EXPECT_FALSE(bQuit);
    Tap(KEY_ESCAPE);
    HandleKeys();
    EXPECT_TRUE(bQuit);
}

}  // namespace
