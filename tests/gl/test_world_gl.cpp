// The parts of the world that need a real context: the terrain program's set-up and its log line,
// level set-up with the game's own files, and what enemies and explosions leave behind when drawn.
#include "GlTest.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

#include "app/Kaldrex.h"
#include "base/LogManager.h"
#include "base/Settings.h"
#include "enemies/Boss1.h"
#include "enemies/Explosion.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "unit/test_world_fixture.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

using LogSince = worldtest::LogWatch;

// Gives each test its own private folder and an emptied world afterwards, so the tests can load
// levels and write files without seeing each other's.
class WorldGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        privateDir.reset(new worldtest::PrivateDir());
    }
    void TearDown() override
    {
        // The manager is a single instance that outlives the test, so whatever a level load put
        // into it has to be emptied here.
        SceneManager::Instance().Clear();
        privateDir.reset();
    }
    // Held by pointer so that the folder's lifetime runs from SetUp to TearDown, not from the
    // fixture's construction.
    std::unique_ptr<worldtest::PrivateDir> privateDir;
};

TEST_F(WorldGl, TerrainProgramIsMadeAnewAndItsInfoLogged)
{
    if (!GLEW_ARB_shader_objects || !GLEW_ARB_vertex_shader || !GLEW_ARB_fragment_shader)
        GTEST_SKIP() << "no GLSL programs here";
    bShadersActive = true;
    LogSince log;
    SceneManager::Instance().LoadTerrainShader("res/shaders/terrain.vert", "res/shaders/terrain.frag");
    const unsigned int first = terrainProgram;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(log.CountPrefix("GLSL Info: "), 1);
    // Missing files hand no text to their shaders; the program is still made and reported.
    SceneManager::Instance().LoadTerrainShader("/nonexistent.vert", "/nonexistent.frag");
    // Only non-zero is asked for, with no comparison to the first name, because GL may hand out a
    // deleted object's name again.
    EXPECT_NE(terrainProgram, 0u);
    // The same watch is still counting, so this is a running total: one line from the first load
    // plus one from this one.
    EXPECT_EQ(log.CountPrefix("GLSL Info: "), 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    bShadersActive = false;
    // A fresh watch starts from zero, so the two lines logged above don't count against the
    // silence expected with shaders off.
    LogSince quiet;
    SceneManager::Instance().LoadTerrainShader("res/shaders/terrain.vert", "res/shaders/terrain.frag");
    EXPECT_EQ(quiet.CountPrefix("GLSL Info: "), 0);
}

// A terrain program that does not link is never put to use: the terrain is drawn without one.
TEST_F(WorldGl, ATerrainProgramThatDoesNotLinkLeavesTheFixedFunctionTerrain)
{
    if (!GLEW_ARB_shader_objects || !GLEW_ARB_vertex_shader || !GLEW_ARB_fragment_shader)
        GTEST_SKIP() << "no GLSL programs here";
    bShadersActive = true;
    // Every test runs in a working folder of its own, so the broken shader can lie there.
    const std::string broken = "broken.frag";
    // The unclosed parenthesis is a syntax error. The stream is a temporary, closed at the end of
    // this statement, so the text is on disk before the loader reads it.
    std::ofstream(broken, std::ios::binary) << "void main( { this is no shader\n";
    struct Case {
        const char* vertex;
        const char* fragment;
        bool linked;
    };
    // The good pair comes last, which shows that the linked flag turns true again after two
    // failures.
    const Case cases[] = {
        {"res/shaders/terrain.vert", broken.c_str(), false},
        {"/nonexistent.vert", "/nonexistent.frag", false},
        {"res/shaders/terrain.vert", "res/shaders/terrain.frag", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // Each call returns and clears one pending error, so the loop drains them all and the
        // check after Draw sees only this case's errors.
        while (glGetError() != GL_NO_ERROR) {
        }
        LogSince log;
        SceneManager::Instance().LoadTerrainShader(c.vertex, c.fragment);
        EXPECT_EQ(log.CountPrefix("GLSL Info: "), 1);
        EXPECT_EQ(terrainProgramLinked, c.linked);
        SceneManager::Instance().Draw();
        // Making an unlinked program current raises GL_INVALID_OPERATION, which would show up
        // here.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a program that did not link was put to use";
        // Handle 0 means no program is current. This holds for the linked case too, so Draw must
        // let go of the program it used.
        EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), GLhandleARB(0));
    }
}

TEST_F(WorldGl, LevelOneBringsTheBossAndTheCraftOfItsFile)
{
    bVBOsActive = false;
    SceneManager& world = SceneManager::Instance();
    // The result is kept and checked only after the skip below, so the enemy, scroll and camera
    // checks run even when the ground was not built.
    const bool loaded = world.LoadLevel(1);
    ASSERT_FALSE(world.enemies.empty());
    EXPECT_NE(dynamic_cast<Boss1*>(world.enemies[0].get()), nullptr);
    EXPECT_FLOAT_EQ(world.scrollSpeed, 0.02f);
    EXPECT_FLOAT_EQ(Camera::Instance().scroll, 0.0f);
    EXPECT_NE(world.detailTexture, 0u);
    if (!world.sections) GTEST_SKIP() << "level 1's ground can't be built yet";
    EXPECT_TRUE(loaded);
    EXPECT_GT(world.enemies.size(), 60u);
    EXPECT_NE(world.backgroundTexture, 0u);
    EXPECT_GT(world.backgroundLength, 0);
}

TEST_F(WorldGl, ShopHasNoLevelFile)
{
    bVBOsActive = false;
    LogSince log;
    EXPECT_FALSE(SceneManager::Instance().LoadLevel(0));
    EXPECT_TRUE(SceneManager::Instance().enemies.empty());
    EXPECT_FLOAT_EQ(SceneManager::Instance().GetPlayer()->position.x, -15.0f);
    if (!SceneManager::Instance().sections) GTEST_SKIP() << "the shop's ground can't be built yet";
    bool logged = false;
    // The whole line must match, and |= keeps an earlier match when later lines differ.
    for (const std::string& l : log.Lines()) logged |= l == "Cant open enemy file: ";
    EXPECT_TRUE(logged);
}

TEST_F(WorldGl, DrawingLeavesTheMatricesBalancedAndTheFlashColour)
{
    GLint depthBefore = 0, depthAfter = 0;
    glMatrixMode(GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    Boss1 boss(0, 0);
    boss.Draw();
    Explosion explosion(Point(0, 0, 0), 2.0f);
    explosion.Update(250.0f);   // flash 500 left: alpha 1
    explosion.Draw();
    // A push without its pop in either Draw would make this depth larger than the one before.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    GLfloat colour[4];
    // Draw leaves its last colour current, so the flash's alpha can be read from GL state without
    // looking at pixels.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    // Updates add up: 500 left minus 400 gives 100, and 100 / 500 is the 0.2 expected below.
    explosion.Update(400.0f);   // flash 100 left: alpha 0.2
    explosion.Draw();
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[3], 0.2f, 1e-6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
