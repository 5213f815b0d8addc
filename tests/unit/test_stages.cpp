// The menu, shop and level stages' own logic, driven through their operations without a renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Kaldrex.h"
#include "base/Settings.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "stages/GameStageLevel.h"
#include "stages/GameStageMenu.h"
#include "stages/GameStageShop.h"
#include "support/TempDir.h"
#include "world/SceneManager.h"

namespace {

// One frame just long enough for the next key to act.
const float kKeyFrame = 201.0f;

// Every test runs in a fresh directory of its own (the options' Back writes Kaldrex.ini there), with
// the settings, the quit flag and the ship as a new game has them (as every test starts), the music off.
class StageTest : public ::testing::Test {
protected:
    // Every step that could fail uses ASSERT, so a failed set-up skips the test body and no test
    // writes its settings file into the directory the suite was started from.
    void SetUp() override
    {
        // The last argument of 0 keeps a driver already chosen in the environment; otherwise SDL's
        // dummy driver lets the tests run on a machine without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The starting directory has to be read before the chdir below, because TearDown returns
        // to it.
        ASSERT_TRUE(getcwd(home, sizeof home));
        ASSERT_FALSE(folder.path().empty());
        dir = folder.path();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        Settings::Instance().bMusic = false;
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so the process has left the
        // temporary folder by the time its TempDir goes. Staying there would also break relative
        // paths in later tests.
        if (chdir(home) != 0) ADD_FAILURE() << "could not return to " << home;
    }
    // The ship belongs to the one shared world, so the stages under test act on the same Player
    // that the tests read and change here.
    static Player* Ship() { return SceneManager::Instance().GetPlayer(); }
    std::string ReadFile(const std::string& name)
    {
        // The path is absolute through dir. Reading through rdbuf leaves the state of the file
        // stream alone, so the test at the end tells a file that could not be opened ("<missing>")
        // from an empty one ("").
        std::ifstream in(dir + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return in ? text.str() : std::string("<missing>");
    }

    char home[4096] = {};
    testsupport::TempDir folder{"kaldrex-stages-"};
    std::string dir;
};

using MenuTest = StageTest;
using ShopTest = StageTest;
using LevelTest = StageTest;

// Presses a key on a stage after enough time has passed for it to act.
template <class Stage>
void Press(Stage& stage, void (Stage::*key)())
{
    // Starting from 0 puts the timer at exactly 201 when the key is called, whatever came before.
    // A key that acts sets it back to 0 and one that is refused leaves 201, which several tests
    // check.
    stage.repeatTimer = 0;
    // This is a full frame of the stage, not just a timer step: in the shop the world moves on by
    // 201 ms with each press as well.
    stage.Update(kKeyFrame);
    (stage.*key)();
}

// Highlights item on a menu or shop screen by pressing Down from the top.
template <class Stage>
void Select(Stage& stage, int item)
{
    while (stage.selected != item) Press(stage, &Stage::OnDown);
}

}  // namespace

// ------------------------------------------------------------------------------------------------ menu

TEST_F(MenuTest, SelectionWrapsAroundOnEveryScreen)
{
    // screenItem is the main menu item that opens the screen to be tested, or -1 to stay on the
    // main menu; from is the item highlighted before the key.
    struct Case { const char* what; int screenItem; int from; void (GameStageMenu::*key)(); int expected; };
    const Case cases[] = {
        {"main: Up on Start game", -1, 0, &GameStageMenu::OnUp, 3},
        {"main: Down on Quit", -1, 3, &GameStageMenu::OnDown, 0},
        {"main: Down on Options", -1, 1, &GameStageMenu::OnDown, 2},
        {"options: Up on Screen Resolution", 1, 0, &GameStageMenu::OnUp, 7},
        {"options: Down on Back", 1, 7, &GameStageMenu::OnDown, 0},
        {"credits: Up", 2, 0, &GameStageMenu::OnUp, 0},
        {"credits: Down", 2, 0, &GameStageMenu::OnDown, 0},
    };
    for (const Case& c : cases) {
        GameStageMenu menu;
        if (c.screenItem >= 0) {
            Select(menu, c.screenItem);
            Press(menu, &GameStageMenu::OnFire);
        }
        // Set directly, and only after the screen has been opened, since opening one puts the
        // highlight back on item 0.
        menu.selected = c.from;
        Press(menu, c.key);
        EXPECT_EQ(menu.selected, c.expected) << c.what;
        // On the credits the highlight cannot move, so only the timer at 0 shows that the key
        // acted there.
        EXPECT_EQ(menu.repeatTimer, 0) << c.what;
    }
}

// The timer holds whole milliseconds and a key needs it above 200, so 200 is refused and 201 acts.
// Acting sets it to 0, which is also what stops two keys bound to the same action from moving
// twice in one frame.
TEST_F(MenuTest, KeysActOnlyAfterMoreThan200MsOfWholeMilliseconds)
{
    GameStageMenu menu;
    menu.Update(200.0f);
    menu.OnDown();
    EXPECT_EQ(menu.selected, 0) << "200 ms is not enough";
    menu.Update(1.0f);
    menu.OnDown();
    EXPECT_EQ(menu.selected, 1);
    menu.OnDown();   // W and the Down arrow held together: the second call finds the timer at 0
    EXPECT_EQ(menu.selected, 1);

    // Each frame's fraction is dropped before the next is added.
    for (int i = 0; i < 3; ++i) menu.Update(66.9f);
    // The timer goes 66, 132, 198, because 132.9 and 198.9 are cut as they are stored; the
    // untruncated sum would be 200.7.
    EXPECT_EQ(menu.repeatTimer, 198);
    // 198 + 2.9 gives 200.9, stored as 200, so the Up that follows is refused.
    menu.Update(2.9f);
    menu.OnUp();
    EXPECT_EQ(menu.selected, 1) << "200.x truncates to 200";
    menu.Update(0.99f);
    menu.Update(0.99f);
    // Both frames of 0.99 ms are lost whole: 200.99 is cut to 200 each time, where a timer with
    // fractions would have passed 201.
    EXPECT_EQ(menu.repeatTimer, 200);
    menu.Update(1.0f);
    menu.OnUp();
    EXPECT_EQ(menu.selected, 0);
}

// 3.0e9 ms is more than an int can hold (2147483647), and converting such a float to int is
// undefined in C++. The timer has to stop at INT_MAX and stay there when more time is added, and
// keys must still act from that value.
TEST_F(MenuTest, HugeFramesKeepTheTimerInsideItsRange)
{
    GameStageMenu menu;
    menu.Update(3.0e9f);   // a window minimised for weeks
    EXPECT_EQ(menu.repeatTimer, INT_MAX);
    menu.Update(16.0f);
    EXPECT_EQ(menu.repeatTimer, INT_MAX);
    menu.OnDown();
    EXPECT_EQ(menu.selected, 1);
}

// The phase grows by 1 in 1500 ms and is reduced only when it is above 1. So 750 + 750 ms rests at
// 1.0, 150 ms more makes 1.1 and wraps to 0.1, and a 3000 ms frame makes 2.1, from which a single
// 1 is taken.
TEST_F(MenuTest, PhaseWrapsOnlyPastOne)
{
    GameStageMenu menu;
    menu.Update(750.0f);
    EXPECT_FLOAT_EQ(menu.phase, 0.5f);
    menu.Update(750.0f);
    EXPECT_FLOAT_EQ(menu.phase, 1.0f) << "exactly 1 stays";
    menu.Update(150.0f);
    EXPECT_FLOAT_EQ(menu.phase, 0.1f);
    menu.Update(3000.0f);
    EXPECT_FLOAT_EQ(menu.phase, 1.1f) << "one subtraction per frame only";
}

TEST_F(MenuTest, MainMenuItems)
{
    {
        GameStageMenu menu;
        EXPECT_TRUE(menu.Update(16.0f));
        // A new menu highlights item 0, Start game, so no Select is needed.
        Press(menu, &GameStageMenu::OnFire);
        EXPECT_TRUE(menu.done);
        EXPECT_FALSE(menu.Update(16.0f)) << "Start game ends the stage";
    }
    {
        GameStageMenu menu;
        Select(menu, 1);
        Press(menu, &GameStageMenu::OnFire);
        EXPECT_EQ(menu.screen, GameStageMenu::SCREEN_OPTIONS);
        EXPECT_EQ(menu.selected, 0);
        EXPECT_EQ(menu.maxIndex, 7);
        EXPECT_EQ(menu.repeatTimer, 0);
    }
    {
        GameStageMenu menu;
        Select(menu, 2);
        Press(menu, &GameStageMenu::OnFire);
        EXPECT_EQ(menu.screen, GameStageMenu::SCREEN_CREDITS);
        EXPECT_EQ(menu.selected, 0);
        EXPECT_EQ(menu.maxIndex, 0);
        // The credits have one item, and Fire on it leads back to the main menu with its highlight
        // and item range restored.
        Press(menu, &GameStageMenu::OnFire);
        EXPECT_EQ(menu.screen, GameStageMenu::SCREEN_MAIN);
        EXPECT_EQ(menu.selected, 0);
        EXPECT_EQ(menu.maxIndex, 3);
        EXPECT_FALSE(menu.done);
    }
    {
        GameStageMenu menu;
        Select(menu, 3);
        // bQuit is a global that outlives the menu, so the test first makes sure that it is the
        // press below that sets it.
        EXPECT_FALSE(bQuit);
        Press(menu, &GameStageMenu::OnFire);
        EXPECT_TRUE(bQuit);
        EXPECT_TRUE(menu.Update(16.0f)) << "Quit leaves the ending to the main loop";
    }
}

// A refused press must not restart the wait: the timer keeps its 200, so one more millisecond is
// enough for the next try.
TEST_F(MenuTest, FireIsIgnoredUntilTheTimerAllowsIt)
{
    GameStageMenu menu;
    menu.Update(200.0f);
    menu.OnFire();
    EXPECT_FALSE(menu.done);
    EXPECT_EQ(menu.repeatTimer, 200);
}

namespace {

// Opens the options screen and changes item once.
void ChangeOption(GameStageMenu& menu, int item)
{
    // The screen is opened only when needed, so that repeated calls on one menu each make one more
    // change. Changing items 0 to 6 stays on the options screen, while item 7 goes back to the
    // main menu and the next call opens the options again.
    if (menu.screen != GameStageMenu::SCREEN_OPTIONS) {
        Select(menu, 1);
        Press(menu, &GameStageMenu::OnFire);
    }
    // Jumps straight to the item, which saves the Down presses and their frames.
    menu.selected = item;
    Press(menu, &GameStageMenu::OnFire);
}

}  // namespace

// The width alone picks the next entry: 640x9999 steps to 800x600 and 800x-1 to 1024x768. A width
// that is not in the list, such as 1000, 0 or -640, gives 640x480, as does the last entry, 1600.
TEST_F(MenuTest, ResolutionStepsThroughItsListAndFallsBackTo640)
{
    struct Case { int width, height, nextWidth, nextHeight; };
    const Case cases[] = {
        {640, 480, 800, 600},   {800, 600, 1024, 768},   {1024, 768, 1280, 1024}, {1280, 1024, 1600, 1200},
        {1600, 1200, 640, 480}, {1000, 700, 640, 480},   {0, 0, 640, 480},        {-640, 480, 640, 480},
        {640, 9999, 800, 600},  {800, -1, 1024, 768},
    };
    for (const Case& c : cases) {
        GameStageMenu menu;
        // Set after the menu has been built, so the step has to work from the settings as they are
        // at the key press.
        Settings::Instance().iScreenWidth = c.width;
        Settings::Instance().iScreenHeight = c.height;
        ChangeOption(menu, 0);
        EXPECT_EQ(Settings::Instance().iScreenWidth, c.nextWidth) << c.width << "x" << c.height;
        EXPECT_EQ(Settings::Instance().iScreenHeight, c.nextHeight) << c.width << "x" << c.height;
    }
}

// The new value is (value + 1) % 3 with C++'s remainder, which takes the sign of the dividend: 7
// gives 8 % 3 = 2, and -5 gives -4 % 3 = -1. INT_MAX must give 2, the remainder of 2147483648, so
// the addition may not wrap around as an int.
TEST_F(MenuTest, QualityAndDifficultyStepBySignedRemainder)
{
    struct Case { int from, to; };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 0}, {7, 2}, {-5, -1}, {-1, 0}, {-3, -2}, {INT_MAX, 2}, {INT_MIN, -1}};
    // Item 2 is the shader quality and item 4 the difficulty; both follow the same rule.
    for (int item : {2, 4}) {
        for (const Case& c : cases) {
            GameStageMenu menu;
            // A reference into the shared settings, so the value read after the key press is the
            // one the menu stored.
            int& field = item == 2 ? Settings::Instance().iShaderQuality : Settings::Instance().iDifficulty;
            field = c.from;
            ChangeOption(menu, item);
            EXPECT_EQ(field, c.to) << "item " << item << " from " << c.from;
        }
    }
    // Stepping on from a negative value reaches the usual cycle.
    GameStageMenu menu;
    Settings::Instance().iShaderQuality = -5;
    ChangeOption(menu, 2);
    ChangeOption(menu, 2);
    ChangeOption(menu, 2);
    // The three steps go from -5 to -1, then 0, then 1.
    EXPECT_EQ(Settings::Instance().iShaderQuality, 1);
}

TEST_F(MenuTest, EachToggleInvertsItsOwnSettingOnly)
{
    // The pointer to member names the one setting an item may change, so a single loop can check
    // both that setting and all the others.
    struct Case { int item; bool Settings::*field; };
    const Case cases[] = {
        {1, &Settings::bFullscreen}, {3, &Settings::bBloom}, {5, &Settings::bAutofire}, {6, &Settings::bMusic}};
    for (const Case& c : cases) {
        Settings& s = Settings::Instance();
        // Assigns through the reference and so resets the shared settings themselves; without it
        // each case would start with the toggles of the cases before it.
        s = Settings();
        s.bMusic = false;
        Settings expected = s;
        // The dot binds tighter than .*, so this reads as expected.*(c.field).
        expected.*c.field = !(s.*c.field);
        GameStageMenu menu;
        ChangeOption(menu, c.item);
        EXPECT_EQ(s.iScreenWidth, expected.iScreenWidth) << c.item;
        EXPECT_EQ(s.iScreenHeight, expected.iScreenHeight) << c.item;
        EXPECT_EQ(s.iShaderQuality, expected.iShaderQuality) << c.item;
        EXPECT_EQ(s.iDifficulty, expected.iDifficulty) << c.item;
        // The list also holds bShaders, bVBOs and bShowFPS, which none of the four toggles may
        // touch.
        for (bool Settings::*b : {&Settings::bFullscreen, &Settings::bShaders, &Settings::bBloom, &Settings::bVBOs,
                                  &Settings::bMusic, &Settings::bAutofire, &Settings::bShowFPS})
            EXPECT_EQ(s.*b, expected.*b) << "item " << c.item;
        EXPECT_EQ(menu.screen, GameStageMenu::SCREEN_OPTIONS);
        EXPECT_EQ(menu.selected, c.item);
        // The menu is still on the options screen, so this goes straight to the second change.
        ChangeOption(menu, c.item);
        EXPECT_EQ(s.*c.field, !(expected.*c.field)) << "a second change turns it back";
    }
}

TEST_F(MenuTest, ChangesReachTheFileOnlyThroughBack)
{
    GameStageMenu menu;
    // One change to each item except Back. The text expected below is therefore the fixture's
    // settings moved by one step or toggle each: the width of 1024 comes from 800, and bMusic is 1
    // because SetUp turned it off.
    for (int item = 0; item < 7; ++item) ChangeOption(menu, item);
    EXPECT_EQ(ReadFile("Kaldrex.ini"), "<missing>") << "changing an option saves nothing";

    // Item 7 is Back, which saves into the current directory, the fixture's own folder.
    ChangeOption(menu, 7);
    EXPECT_EQ(menu.screen, GameStageMenu::SCREEN_MAIN);
    EXPECT_EQ(menu.selected, 0);
    EXPECT_EQ(menu.maxIndex, 3);
    EXPECT_EQ(ReadFile("Kaldrex.ini"),
              "iScreenWidth: 1024\n"
              "iScreenHeight: 768\n"
              "iShaderQuality: 2\n"
              "iDifficulty: 2\n"
              "bFullscreen: 1\n"
              "bShaders: 1\n"
              "bBloom: 0\n"
              "bMusic: 1\n"
              "bVBOs: 1\n"
              "bAutofire: 1\n"
              "bShowFPS: 0\n");
}

// ------------------------------------------------------------------------------------------------ shop

TEST_F(ShopTest, SevenPointsBuySevenLevelsAndNoMore)
{
    // The first argument decides the points: true grants 7, false 3.
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    EXPECT_EQ(shop.weaponPoints, 7);
    Select(shop, 1);
    for (int i = 0; i < 7; ++i) Press(shop, &GameStageShop::OnRight);
    EXPECT_EQ(shop.weaponPoints, 0);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_PLASMA), 7);
    // An eighth press with no points left must change neither the points nor any weapon.
    Press(shop, &GameStageShop::OnRight);
    EXPECT_EQ(shop.weaponPoints, 0);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_PLASMA), 7);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_ROCKET), 0);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_HOMING), 0);

    // Selling gives the points back, one per level.
    for (int i = 0; i < 3; ++i) Press(shop, &GameStageShop::OnLeft);
    EXPECT_EQ(shop.weaponPoints, 3);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_PLASMA), 4);
}

TEST_F(ShopTest, TheLaterShopGrantsThreePoints)
{
    GameStageShop shop(false, GameStageShop::FieldsOnly());
    EXPECT_EQ(shop.weaponPoints, 3);
}

// Buying and selling share one timer. At 201 ms the first Right buys and sets it to 0, so both the
// second Right and the Left after it are refused.
TEST_F(ShopTest, TradingWaitsForTheKeyRepeatDelay)
{
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    shop.Update(200.0f);
    shop.OnRight();
    EXPECT_EQ(shop.weaponPoints, 7);
    shop.Update(1.0f);
    shop.OnRight();
    shop.OnRight();   // D and the Right arrow held together buy once
    EXPECT_EQ(shop.weaponPoints, 6);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_ROCKET), 1);
    shop.OnLeft();
    EXPECT_EQ(shop.weaponPoints, 6) << "sold too soon after buying";
}

// 15 is the highest weapon level. Buying at that level still counts as a trade: the point goes
// from 7 to 6 and the timer restarts, though the level stays.
TEST_F(ShopTest, APointSpentOnAFullWeaponIsLost)
{
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    Ship()->SetGunLevel(Player::GUN_HOMING, 15);
    Select(shop, 2);
    Press(shop, &GameStageShop::OnRight);
    EXPECT_EQ(shop.weaponPoints, 6);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_HOMING), 15);
    EXPECT_EQ(shop.repeatTimer, 0);
}

TEST_F(ShopTest, TradesThatDoNothing)
{
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    // Selling an empty weapon keeps the points, the timer and the sequence.
    shop.sequenceProgress = 2;
    // Called directly rather than through Press, so that the 201 checked below is plainly this one
    // frame left unused.
    shop.Update(kKeyFrame);
    shop.OnLeft();
    EXPECT_EQ(shop.weaponPoints, 7);
    EXPECT_EQ(shop.sequenceProgress, 2);
    EXPECT_EQ(shop.repeatTimer, 201);

    // On Continue neither key trades, but buying there still breaks the sequence.
    Ship()->SetGunLevel(Player::GUN_ROCKET, 3);
    // Walking down to Continue uses up the timer at each step, so the progress is set by hand only
    // once the highlight is there.
    Select(shop, 3);
    shop.sequenceProgress = 2;
    Press(shop, &GameStageShop::OnLeft);
    EXPECT_EQ(shop.weaponPoints, 7);
    EXPECT_EQ(shop.sequenceProgress, 2);
    Press(shop, &GameStageShop::OnRight);
    EXPECT_EQ(shop.weaponPoints, 7);
    EXPECT_EQ(shop.sequenceProgress, 0);
    // A refused purchase clears the sequence but does not restart the key delay.
    EXPECT_EQ(shop.repeatTimer, 201);
    for (int gun = 0; gun < 3; ++gun) EXPECT_EQ(Ship()->GetGunLevel(gun), gun == 0 ? 3 : 0);

    // Out of points, a buy attempt is refused but still breaks the sequence.
    shop.weaponPoints = 0;
    Select(shop, 1);
    shop.sequenceProgress = 4;
    Press(shop, &GameStageShop::OnRight);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_PLASMA), 0);
    EXPECT_EQ(shop.sequenceProgress, 0);
}

TEST_F(ShopTest, ContinueEndsTheShopWithPointsLeft)
{
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    Ship()->maxHull = Ship()->hull = 1.0e9f;   // no ground in this scene: the ship would scrape
    // Items 0 to 2 are the weapons and item 3 is Continue; only the last may end the stage.
    for (int item = 0; item < 3; ++item) {
        Select(shop, item);
        Press(shop, &GameStageShop::OnFire);
        EXPECT_FALSE(shop.done) << "choosing a weapon does nothing else";
    }
    Select(shop, 3);
    Press(shop, &GameStageShop::OnFire);
    EXPECT_TRUE(shop.done);
    EXPECT_FALSE(shop.Update(16.0f));
    EXPECT_EQ(shop.weaponPoints, 7);
}

TEST_F(ShopTest, TheShipFiresInTheShopWithoutAutofire)
{
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    // Turned off so that any shot seen below comes from the shop itself and not from the player's
    // autofire setting.
    Settings::Instance().bAutofire = false;
    Ship()->maxHull = Ship()->hull = 1.0e9f;
    // The shots belong to the shared world, not to the shop, so the list is emptied before the
    // test and again after it.
    SceneManager::Instance().playerShots.clear();
    shop.Update(16.0f);
    EXPECT_TRUE(SceneManager::Instance().playerShots.empty()) << "no weapon bought yet";
    Ship()->SetGunLevel(Player::GUN_PLASMA, 1);
    // 20 frames make 320 ms, time enough for a level 1 plasma gun to fire at least once.
    for (int i = 0; i < 20; ++i) shop.Update(16.0f);
    EXPECT_FALSE(SceneManager::Instance().playerShots.empty());
    SceneManager::Instance().playerShots.clear();
}

namespace {

// The hidden choices, in order, as item indices.
const int kHiddenChoices[] = {2, 1, 2, 0, 0, 1};

void Choose(GameStageShop& shop, int item)
{
    // Nothing is pressed if the item is already highlighted, so the two zeros in a row in the
    // sequence become two Fire presses. To reach an item further up, the highlight goes down past
    // Continue and wraps to the top.
    Select(shop, item);
    Press(shop, &GameStageShop::OnFire);
}

void Sell(GameStageShop& shop, int item)
{
    Select(shop, item);
    Press(shop, &GameStageShop::OnLeft);
}

}  // namespace

// The sale unlocks when all six choices were made in order, it brings the points to 7 and it
// leaves every weapon at level 0. Here one point buys a rocket level (6 left), the choices raise
// the progress to 6, and selling that level gives 7 points and empty guns.
TEST_F(ShopTest, HiddenUnlockRaisesEveryWeaponToFifteen)
{
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    Press(shop, &GameStageShop::OnRight);   // one rocket level, bought before the choices
    EXPECT_EQ(shop.weaponPoints, 6);
    int progress = 0;
    for (int item : kHiddenChoices) {
        Choose(shop, item);
        EXPECT_EQ(shop.sequenceProgress, ++progress);
    }
    Sell(shop, 0);
    EXPECT_EQ(shop.weaponPoints, 7);
    for (int gun = 0; gun < 3; ++gun) EXPECT_EQ(Ship()->GetGunLevel(gun), 15) << "gun " << gun;
    EXPECT_EQ(shop.sequenceProgress, 6) << "the unlock keeps the progress";

    // A later sale with other points does not unlock again and starts the sequence over.
    Sell(shop, 1);
    // This sale makes 8 points, so the condition fails, the progress falls to 0 and plasma merely
    // drops from 15 to 14.
    EXPECT_EQ(shop.sequenceProgress, 0);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_PLASMA), 14);
}

TEST_F(ShopTest, HiddenUnlockNeedsEveryConditionAtTheSale)
{
    struct Case {
        const char* what;
        int wrongChoiceAt;   // index of the choice replaced by another item, or -1
        bool extraChoice;    // one more weapon choice after the whole sequence
        int homingBefore;    // homing levels the ship brought into the shop
        int plasmaBought;    // plasma levels bought before the choices
        int sold;            // the weapon sold at the end
    };
    // Each row after the first spoils one condition. With plasma bought, 7 - 2 + 1 leaves 6
    // points. With a homing level brought along and sold, 7 - 1 + 1 gives the right 7 points, but
    // the rocket level remains.
    const Case cases[] = {
        {"the walk itself unlocks", -1, false, 0, 0, 0},
        {"a wrong choice in the middle", 3, false, 0, 0, 0},
        {"one choice too many", -1, true, 0, 0, 0},
        {"six points after the sale", -1, false, 0, 1, 0},
        {"seven points but a rocket level left", -1, false, 1, 0, 2},
    };
    for (const Case& c : cases) {
        // The ship outlives the shop of each case, so levels from the case before, 15 after an
        // unlock, have to be cleared.
        for (int gun = 0; gun < 3; ++gun) Ship()->SetGunLevel(gun, 0);
        Ship()->SetGunLevel(Player::GUN_HOMING, c.homingBefore);
        GameStageShop shop(true, GameStageShop::FieldsOnly());
        // Every case buys one rocket level, so that there is something to sell at the end.
        Press(shop, &GameStageShop::OnRight);
        Select(shop, 1);
        for (int i = 0; i < c.plasmaBought; ++i) Press(shop, &GameStageShop::OnRight);
        // A wrongChoiceAt of -1 matches no index and leaves the sequence as it is; 3 replaces the
        // fourth choice, 0, by 2.
        for (int i = 0; i < 6; ++i) Choose(shop, i == c.wrongChoiceAt ? 2 : kHiddenChoices[i]);
        if (c.extraChoice) Choose(shop, 2);
        Sell(shop, c.sold);
        const bool unlocked = c.wrongChoiceAt < 0 && !c.extraChoice && c.homingBefore == 0 && c.plasmaBought == 0;
        EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_PLASMA) == 15, unlocked) << c.what;
        EXPECT_EQ(shop.sequenceProgress, unlocked ? 6 : 0) << c.what;
    }
}

// The final sale leaves 7 points and empty weapons, just as in a successful unlock. Only the
// progress differs, cleared by the purchase, so this shows that the choices must come after the
// last purchase.
TEST_F(ShopTest, BuyingAfterTheChoicesBreaksTheUnlock)
{
    GameStageShop shop(true, GameStageShop::FieldsOnly());
    for (int item : kHiddenChoices) Choose(shop, item);
    EXPECT_EQ(shop.sequenceProgress, 6);
    Select(shop, 0);
    Press(shop, &GameStageShop::OnRight);
    EXPECT_EQ(shop.sequenceProgress, 0);
    Sell(shop, 0);
    EXPECT_EQ(shop.weaponPoints, 7);
    EXPECT_EQ(Ship()->GetGunLevel(Player::GUN_PLASMA), 0);
}

// ------------------------------------------------------------------------------------------------ level

TEST_F(LevelTest, FadeFallsOverTwoSecondsOfPlay)
{
    GameStageLevel level{GameStageLevel::FieldsOnly()};
    Ship()->maxHull = Ship()->hull = 1.0e9f;   // no ground loaded: the ship would scrape
    EXPECT_EQ(level.fade, 1.0f);
    // The fade loses 1 in 2000 ms, so 1000 ms takes it to 0.5; the third second checks that it
    // stops at 0 instead of going negative.
    EXPECT_TRUE(level.Update(1000.0f));
    EXPECT_FLOAT_EQ(level.fade, 0.5f);
    EXPECT_TRUE(level.Update(1000.0f));
    EXPECT_EQ(level.fade, 0.0f);
    EXPECT_TRUE(level.Update(1000.0f));
    EXPECT_EQ(level.fade, 0.0f);
    EXPECT_EQ(level.deathTime, 0.0f);
}

TEST_F(LevelTest, TheStageEndsOnThe188thFrameOf16MsAfterTheShipIsLost)
{
    GameStageLevel level{GameStageLevel::FieldsOnly()};
    // Starts from a fully clear picture, so that the rise after the loss can be followed from 0.
    level.fade = 0.0f;
    Ship()->dead = true;
    // 187 frames of 16 ms make 2992 ms, still within the 3000 ms allowed; the 188th makes 3008 and
    // ends the stage.
    for (int call = 1; call <= 187; ++call) {
        ASSERT_TRUE(level.Update(16.0f)) << "call " << call;
        // After 62 frames 992 ms have passed, and 992 / 2000 is 0.496. The tolerance covers the
        // rounding of 62 float additions.
        if (call == 62) {
            EXPECT_NEAR(level.fade, 0.496f, 1e-4f);
        }
    }
    EXPECT_EQ(level.fade, 1.0f) << "risen and held at 1";
    EXPECT_FLOAT_EQ(level.deathTime, 2992.0f);
    EXPECT_FALSE(level.Update(16.0f));
}

// The stage ends only when the time since the loss is above 3000 ms. That time keeps its
// fractions, unlike the whole-millisecond key timer of the menu, so half a millisecond more is
// enough.
TEST_F(LevelTest, ExactlyThreeSecondsStillGoesOn)
{
    GameStageLevel level{GameStageLevel::FieldsOnly()};
    Ship()->dead = true;
    EXPECT_TRUE(level.Update(3000.0f));
    EXPECT_FALSE(level.Update(0.5f));
}

// No Update runs here, so the requests are read just as the key left them.
TEST_F(LevelTest, KeysSteerTheShipOnlyWhileItIsIntact)
{
    struct Case { void (GameStageLevel::*key)(); bool Player::*request; };
    const Case cases[] = {
        {&GameStageLevel::OnUp, &Player::wantUp},       {&GameStageLevel::OnDown, &Player::wantDown},
        {&GameStageLevel::OnLeft, &Player::wantLeft},   {&GameStageLevel::OnRight, &Player::wantRight},
        {&GameStageLevel::OnFire, &Player::wantFire},
    };
    GameStageLevel level{GameStageLevel::FieldsOnly()};
    Player* ship = Ship();
    for (bool dead : {false, true}) {
        for (const Case& c : cases) {
            // Cleared by hand before each key, since a request left over from the previous case
            // would spoil the count below.
            ship->wantUp = ship->wantDown = ship->wantLeft = ship->wantRight = ship->wantFire = false;
            ship->dead = dead;
            (level.*c.key)();
            EXPECT_EQ(ship->*c.request, !dead);
            // The flags add up as 0 or 1 each, so a sum of 1 together with the check above proves
            // that the key set its own request and no other.
            EXPECT_EQ(ship->wantUp + ship->wantDown + ship->wantLeft + ship->wantRight + ship->wantFire, dead ? 0 : 1);
        }
    }
}
