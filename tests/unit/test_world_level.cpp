// The level file reader and the level set-up that can run without a rendering context.
#include "enemies/Boss1.h"
#include "test_world_fixture.h"

using namespace worldtest;

namespace {

// Adds two craft types that the level texts can name, with different sizes and hit points so that
// a test can tell which type a craft was built from.
class WorldLevel : public WorldTest {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the private directory that LoadFile writes into, and it
        // counts the game's own types before the two test types join them.
        WorldTest::SetUp();
        AddEnemyType("t_craft", 3, 10, nullptr);
        AddEnemyType("t_other", 4, 20, nullptr);
    }
    bool LoadFile(const std::string& text)
    {
        return World().LoadLevelFile(WriteFile("level.kdx", text).c_str());
    }
    static Enemy& Craft(size_t i) { return *World().enemies[i]; }
};

// A record is a type name, a waypoint count and then x, y and speed for each waypoint, one value
// per line. The first craft here has the waypoints (1.5, 60, speed 1) and (-4, 70, speed 2.5) and
// stands at the first of them.
TEST_F(WorldLevel, RecordsBecomeCraftWithTheirWaypointsInOrder)
{
    for (const char* end : {"", "\n"}) {
        SCOPED_TRACE(*end ? "with final line feed" : "without");
        // Empties the scene for the second round; the craft types survive this, so the same text
        // can be loaded again.
        World().Clear();
        LogWatch log;
        ASSERT_TRUE(LoadFile(std::string("t_craft\n2\n1.5\n60\n1\n-4\n70\n2.5\nt_other\n1\n0\n100\n0") + end));
        ASSERT_EQ(World().enemies.size(), 2u);
        EXPECT_EQ(Craft(0).waypointCount, 2);
        EXPECT_FLOAT_EQ(Craft(0).X(), 1.5f);
        EXPECT_FLOAT_EQ(Craft(0).Y(), 60.0f);
        EXPECT_FLOAT_EQ(Craft(0).lastWaypoint->x, -4.0f);
        EXPECT_FLOAT_EQ(Craft(0).lastWaypoint->speed, 2.5f);
        EXPECT_EQ(Craft(0).hitPoints, 10);
        EXPECT_FLOAT_EQ(Craft(1).GetSize(), 4.0f);
        EXPECT_EQ(log.Count("New Enemie: - t_craft"), 1);
        EXPECT_EQ(log.Count("New Enemie: - t_other"), 1);
    }
}

// After a count of 0 or -1 the reader takes the very next line as a type name, so the third record
// is still read correctly and puts its craft at x 5.
TEST_F(WorldLevel, CountsOfZeroOrLessAddNoCraft)
{
    LogWatch log;
    ASSERT_TRUE(LoadFile("t_craft\n0\nt_craft\n-1\nt_other\n1\n5\n6\n1\n"));
    ASSERT_EQ(World().enemies.size(), 1u);
    EXPECT_FLOAT_EQ(Craft(0).X(), 5.0f);
    EXPECT_EQ(log.CountPrefix("New Enemie: - "), 1);
    EXPECT_EQ(log.Count("New Enemie: - t_craft"), 0);
}

// The six waypoint lines of the unknown type have to be consumed, or its numbers would be taken
// for the names and counts of further records.
TEST_F(WorldLevel, UnknownTypeIsSkippedWithItsWaypoints)
{
    LogWatch log;
    ASSERT_TRUE(LoadFile("t_ghost\n2\n1\n2\n3\n4\n5\n6\nt_craft\n1\n7\n8\n9\n"));
    ASSERT_EQ(World().enemies.size(), 1u);
    EXPECT_FLOAT_EQ(Craft(0).X(), 7.0f);
    EXPECT_FLOAT_EQ(Craft(0).Y(), 8.0f);
    EXPECT_EQ(log.Count("Unknown enemy type: t_ghost"), 1);
    EXPECT_EQ(log.CountPrefix("New Enemie: - "), 1);
    bool loggedAsError = false;
    // Needs the raw lines, because Lines strips the prefix that holds the level; the level name is
    // padded to eight characters.
    for (const std::string& raw : log.RawLines())
        loggedAsError |= raw.find("Unknown enemy type") != std::string::npos && raw.compare(0, 8, "ERROR   ") == 0;
    EXPECT_TRUE(loggedAsError);
}

TEST_F(WorldLevel, UnreadableLinesAndAnEarlyEndKeepTheLastValues)
{
    // The second waypoint's y line is empty: it keeps 60. The file then ends inside the second
    // record, whose waypoints repeat the last values read.
    ASSERT_TRUE(LoadFile("t_craft\n2\n1\n60\n2\n3\n\n4\nt_other\n3\n9\n"));
    ASSERT_EQ(World().enemies.size(), 2u);
    const Waypoint* w = Craft(0).firstWaypoint->next;
    EXPECT_FLOAT_EQ(w->x, 3.0f);
    EXPECT_FLOAT_EQ(w->y, 60.0f);
    EXPECT_FLOAT_EQ(w->speed, 4.0f);
    // The count read before the file ended still holds: all three waypoints are made, each from
    // the x of 9 just read and the y of 60 carried over from the first record.
    EXPECT_EQ(Craft(1).waypointCount, 3);
    EXPECT_FLOAT_EQ(Craft(1).lastWaypoint->x, 9.0f);
    EXPECT_FLOAT_EQ(Craft(1).lastWaypoint->y, 60.0f);
}

TEST_F(WorldLevel, MissingFileIsLogged)
{
    LogWatch log;
    EXPECT_FALSE(World().LoadLevelFile("/nonexistent/level.kdx"));
    EXPECT_FALSE(World().LoadLevelFile(nullptr));
    EXPECT_FALSE(World().LoadLevelFile(""));
    const std::vector<std::string> expected = {"Cant open enemy file: /nonexistent/level.kdx", "Cant open enemy file: "};
    // Compares the whole log and not just a count: three failed calls leave exactly two entries,
    // so one of them is refused without a message.
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_TRUE(World().enemies.empty());
    EXPECT_TRUE(LoadFile(""));
    EXPECT_TRUE(World().enemies.empty());
}

TEST_F(WorldLevel, LevelSetUpWithoutTexturesStopsAfterTheBossAndTheScroll)
{
    // Without a rendering context the detail texture can't be made: the set-up stops there, with the
    // world cleared, the ship and camera at the start, and (in level 1) the boss waiting.
    World().AddEnemy(new TestEnemy(0, 0, 1, 1));
    World().AddPlayerShot(new TestShot(0, 0, 1, 1));
    Camera::Instance().scroll = 300;
    // Everything set up here is a leftover that the level set-up must replace, except for the
    // height: x and y return to 0 while z keeps its 0.5, as checked below.
    Ship().position = Point(7, 8, 0.5f);
    EXPECT_FALSE(World().LoadLevel(1));
    EXPECT_TRUE(World().playerShots.empty());
    ASSERT_EQ(World().enemies.size(), 1u);
    Boss1* boss = dynamic_cast<Boss1*>(World().enemies[0].get());
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->Y(), 4895.0f);
    EXPECT_FLOAT_EQ(World().scrollSpeed, 0.02f);
    EXPECT_FLOAT_EQ(Camera::Instance().scroll, 0.0f);
    EXPECT_FLOAT_EQ(Ship().position.x, 0.0f);
    EXPECT_FLOAT_EQ(Ship().position.y, 0.0f);
    EXPECT_FLOAT_EQ(Ship().position.z, 0.5f);

    // Loading level 0 afterwards also shows that the boss and the scroll speed of level 1 do not
    // carry over.
    EXPECT_FALSE(World().LoadLevel(0));
    EXPECT_TRUE(World().enemies.empty());
    EXPECT_FLOAT_EQ(World().scrollSpeed, 0.0f);
    EXPECT_FLOAT_EQ(Ship().position.x, -15.0f);
    EXPECT_FLOAT_EQ(Ship().position.y, 3.0f);
}

TEST_F(WorldLevel, UnknownLevelsGiveAnEmptyStillScene)
{
    for (int level : {2, -1, 99}) {
        SCOPED_TRACE(level);
        World().AddEnemy(new TestEnemy(0, 0, 1, 1));
        // Starts from a moving scene, so that the 0 found afterwards must come from the failed
        // load.
        World().scrollSpeed = 0.02f;
        LogWatch log;
        EXPECT_FALSE(World().LoadLevel(level));
        EXPECT_TRUE(World().enemies.empty());
        EXPECT_FLOAT_EQ(World().scrollSpeed, 0.0f);
        EXPECT_EQ(log.Count("Unknown level: " + std::to_string(level)), 1);
        World().Update(16);   // and the world still runs
    }
}

TEST_F(WorldLevel, BackgroundLengthFollowsTheImageShape)
{
    // Builds an 18-byte TGA header for an uncompressed 32-bit image, with width and height stored
    // low byte first.
    auto header = [](int width, int height) {
        std::string h = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        h += char(width & 255);
        h += char(width >> 8);
        h += char(height & 255);
        h += char(height >> 8);
        h += char(32);
        h += char(8);
        return h;
    };
    // The length matches 128 * height / width with the fraction dropped: 300 by 100 gives 12800 /
    // 300, so 42. A zero width, a header cut to 15 bytes and an image type of 3 yield no length.
    struct Case { std::string file; int length; } cases[] = {
        {header(128, 512), 512}, {header(256, 512), 256}, {header(300, 100), 42}, {header(0, 512), -1},
        {header(128, 512).substr(0, 15), -1}, {std::string("\0\0\3", 3) + header(128, 512).substr(3), -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Set before each load so that the length of the case before cannot pass for a result.
        World().backgroundLength = -1;
        // No rendering context: the texture is 0, so the result is false either way.
        EXPECT_FALSE(World().LoadBackground(WriteFile("bg.tga", c.file).c_str()));
        EXPECT_EQ(World().backgroundLength, c.length);
    }
    EXPECT_FALSE(World().LoadBackground("/nonexistent/bg.tga"));
}

TEST_F(WorldLevel, NoShaderWorkWithoutGlsl)
{
    LogWatch log;
    World().LoadTerrainShader("res/shaders/terrain.vert", "res/shaders/terrain.frag");
    // The log stands in for the shader work here: no line with this prefix may appear.
    EXPECT_EQ(log.CountPrefix("GLSL Info: "), 0);
}

}  // namespace
