// The world's drawing: which sections are drawn, kept or released as the camera moves, the background
// layer under the deep ground, the terrain shader qualities, and frames of the real levels (saved as
// pictures for a look when KALDREX_SHOTS_DIR names a folder).
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "GlTest.h"
#include "app/Kaldrex.h"
#include "base/Settings.h"
#include "player/Player.h"
#include "render/EffectManager.h"
#include "render/Texture.h"
#include "terrain_fixture.h"

using namespace terraintest;

namespace {

// The fixed state the renderer set-up leaves, and the camera of the main loop at the given scroll.
void FrameStart(float scroll, float lift = 0.0f)
{
    glViewport(0, 0, gltest::kWidth, gltest::kHeight);
    SetFixedRenderState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera& camera = Camera::Instance();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    camera.SetGamePerspective(float(gltest::kWidth) / float(gltest::kHeight));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera.scroll = scroll;
    camera.eyeShift = Point(0, 0, lift);
    camera.LookAtGame();
}

void FrameEnd()
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

unsigned int SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t texel[16] = {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return name;
}

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean MeanColour(const std::vector<uint8_t>& rgba)
{
    Mean m;
    const size_t n = rgba.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        m.r += rgba[i * 4];
        m.g += rgba[i * 4 + 1];
        m.b += rgba[i * 4 + 2];
    }
    m.r /= double(n);
    m.g /= double(n);
    m.b /= double(n);
    return m;
}

double Distance(const Mean& a, const Mean& b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Saves the back buffer as NAME.ppm (and .png when ImageMagick is there) in the folder that
// KALDREX_SHOTS_DIR names; without it nothing is written.
void SaveFrame(const std::string& name)
{
    const char* folder = std::getenv("KALDREX_SHOTS_DIR");
    if (!folder || !*folder) return;
    const std::string shots = folder;
    mkdir(shots.c_str(), 0755);
    const std::vector<uint8_t> rgba = gltest::ReadPixels(0, 0, gltest::kWidth, gltest::kHeight);
    const std::string ppm = shots + "/" + name + ".ppm";
    std::FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", gltest::kWidth, gltest::kHeight);
    for (int y = gltest::kHeight - 1; y >= 0; --y)
        for (int x = 0; x < gltest::kWidth; ++x) std::fwrite(&rgba[(size_t(y) * gltest::kWidth + x) * 4], 1, 3, f);
    std::fclose(f);
    const std::string convert = "convert '" + ppm + "' '" + shots + "/" + name + ".png' 2>/dev/null";
    if (std::system(convert.c_str()) == 0) std::remove(ppm.c_str());
}

class WorldDraw : public TerrainTest {
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        SceneManager& world = SceneManager::Instance();
        world.player->position = Point(0, 0, 0);
        world.player->velocity = Point(0, 0, 0);
    }
    void TearDown() override
    {
        FrameEnd();
        TerrainTest::TearDown();
    }
    // A level of flat ground, 8 sections long.
    void FlatLevel(uint8_t alpha, int rows = 1024)
    {
        const std::string path = Ground("flat" + std::to_string(alpha), 128, rows, 32,
                                        [alpha](int, int) { return Pixel{80, 160, 80, alpha}; });
        ASSERT_TRUE(SceneManager::Instance().BuildTerrain(path.c_str()));
    }
};

std::vector<int> Origins()
{
    std::vector<int> origins;
    for (SceneSection* s : Sections()) origins.push_back(s->originY);
    return origins;
}

}  // namespace

TEST_F(WorldDraw, SectionsBehindTheCameraLeaveOneByOneWithBuffers)
{
    if (!GLEW_ARB_vertex_buffer_object) GTEST_SKIP() << "no vertex buffer objects";
    FlatLevel(120);
    SceneManager& world = SceneManager::Instance();
    bShadersActive = false;
    for (bool vbos : {false, true}) {
        SCOPED_TRACE(vbos);
        world.Clear();
        FlatLevel(120);
        bVBOsActive = vbos;
        std::vector<int> before = Origins();
        int removals = 0;
        for (float scroll = 0; scroll <= 800; scroll += 5) {
            FrameStart(scroll);
            world.player->position.y = scroll;
            world.Draw();
            const std::vector<int> after = Origins();
            if (!vbos) {
                ASSERT_EQ(after, before);
                continue;
            }
            // At most one leaves per step, always the first of the list, and the rest keep their order.
            ASSERT_LE(before.size() - after.size(), 1u) << scroll;
            if (after.size() < before.size()) {
                ++removals;
                ASSERT_EQ(std::vector<int>(before.begin() + 1, before.end()), after) << scroll;
            }
            before = after;
        }
        if (vbos) {
            // Of 8 sections the ones still in view at the end stay.
            EXPECT_GE(removals, 5);
            EXPECT_LT(removals, 8);
            for (SceneSection* s : Sections()) EXPECT_GE(s->originY, 512);
        }
    }
}

TEST_F(WorldDraw, UploadedSectionLeavingTheViewIsUnlinkedFromTheMiddle)
{
    if (!GLEW_ARB_vertex_buffer_object) GTEST_SKIP() << "no vertex buffer objects";
    SceneManager& world = SceneManager::Instance();
    bVBOsActive = true;
    bShadersActive = false;
    FlatLevel(120);
    // Jumping in at row ~450 uploads only the sections seen there; those before it were never drawn.
    FrameStart(400);
    world.Draw();
    std::set<int> uploaded;
    for (SceneSection* s : Sections())
        if (s->IsUploaded()) uploaded.insert(s->originY);
    ASSERT_FALSE(uploaded.empty());
    ASSERT_FALSE(uploaded.count(0));

    FrameStart(900);
    world.Draw();
    const std::vector<int> after = Origins();
    // The never-drawn head stays; every uploaded section now out of view is gone; no one twice.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), 0);
    const Camera& camera = Camera::Instance();
    std::set<int> seen;
    for (SceneSection* s : Sections()) {
        EXPECT_TRUE(seen.insert(s->originY).second);
        if (uploaded.count(s->originY)) {
            EXPECT_TRUE(camera.IsBoxVisible(s->GetBoundsMin(), s->GetBoundsMax()));
        }
    }
    int removed = 0;
    for (int origin : uploaded) removed += seen.count(origin) ? 0 : 1;
    EXPECT_GE(removed, 1);
    for (size_t i = 1; i < after.size(); ++i) EXPECT_LT(after[i - 1], after[i]);
}

TEST_F(WorldDraw, SectionAheadSeenDuringALiftIsReleasedAndStaysGone)
{
    if (!GLEW_ARB_vertex_buffer_object) GTEST_SKIP() << "no vertex buffer objects";
    SceneManager& world = SceneManager::Instance();
    bVBOsActive = true;
    bShadersActive = false;
    FlatLevel(120);
    FrameStart(0);
    world.Draw();
    const std::vector<SceneSection*> low = Sections();
    const size_t seenLow = std::count_if(low.begin(), low.end(), [](SceneSection* s) { return s->IsUploaded(); });
    FrameStart(0, 150.0f);   // a high lift sees much further ahead
    world.Draw();
    const std::vector<SceneSection*> lifted = Sections();
    const size_t seenHigh = std::count_if(lifted.begin(), lifted.end(), [](SceneSection* s) { return s->IsUploaded(); });
    ASSERT_GT(seenHigh, seenLow);
    FrameStart(0);
    world.Draw();
    const size_t left = Sections().size();
    EXPECT_EQ(left, 8 - (seenHigh - seenLow));
    FrameStart(0, 150.0f);
    world.Draw();
    EXPECT_EQ(Sections().size(), left);
}

TEST_F(WorldDraw, BackgroundShowsOnlyWhereTheGroundLiesDeeper)
{
    SceneManager& world = SceneManager::Instance();
    bVBOsActive = false;
    bShadersActive = false;
    const unsigned int red = SolidTexture(255, 0, 0, 255);
    world.backgroundTexture = red;
    world.backgroundLength = 128;
    world.detailTexture = SolidTexture(128, 128, 128, 255);
    struct Case {
        const char* name;
        int alpha;   // -1: no terrain at all
        bool red;
    };
    const Case cases[] = {{"empty", -1, true}, {"deep", 0, true}, {"high", 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Clear();
        if (c.alpha >= 0) FlatLevel(uint8_t(c.alpha));
        for (int frame = 0; frame < 2; ++frame) {   // the second frame has the ship's lights in place
            FrameStart(0);
            world.Draw();
        }
        // Sample away from the ship in the middle.
        const std::vector<uint8_t> px = gltest::ReadPixels(200, 150, 1, 1);
        EXPECT_EQ(px[0] > 200 && px[1] < 40 && px[2] < 40, c.red) << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
        // The ship is drawn over it all, terrain or not.
        GLdouble model[16], projection[16], sx, sy, sz;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(0, 0, 0, model, projection, viewport, &sx, &sy, &sz);
        const std::vector<uint8_t> ship = gltest::ReadPixels(int(sx), int(sy), 1, 1);
        EXPECT_FALSE(ship[0] > 200 && ship[1] < 40 && ship[2] < 40) << "no ship at " << sx << "," << sy;
    }
    // The drawing leaves lighting off, blending on and unit 0 active with texturing on.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE0_ARB);
    glDeleteTextures(1, &red);
}

TEST_F(WorldDraw, ShaderQualitiesLookDifferent)
{
    if (!GLEW_ARB_fragment_shader || !GLEW_ARB_vertex_shader) GTEST_SKIP() << "no GLSL";
    SceneManager& world = SceneManager::Instance();
    bShadersActive = true;
    bVBOsActive = false;
    world.detailTexture = LoadTexture("res/lvl/detail.tga");
    world.backgroundTexture = LoadTexture("res/lvl/bg.tga");
    world.backgroundLength = 512;
    // Rolling ground so light and fog have something to work on.
    const std::string path = Ground("hills", 128, 256, 32, [](int c, int r) {
        const double h = 120 + 40 * std::sin(c * 0.15) * std::cos(r * 0.11);
        return Pixel{110, 140, 90, uint8_t(h)};
    });
    ASSERT_TRUE(world.BuildTerrain(path.c_str()));
    const char* fragments[3] = {"res/shaders/terrainlow.frag", "res/shaders/terrain.frag", "res/shaders/terrainhigh.frag"};
    Mean means[3];
    for (int q = 0; q < 3; ++q) {
        world.LoadTerrainShader("res/shaders/terrain.vert", fragments[q]);
        GLint linked = 0;
        glGetObjectParameterivARB(terrainProgram, GL_OBJECT_LINK_STATUS_ARB, &linked);
        ASSERT_TRUE(linked) << fragments[q];
        for (int frame = 0; frame < 2; ++frame) {
            FrameStart(40);
            world.player->position = Point(0, 40, 0);
            world.Draw();
        }
        means[q] = MeanColour(gltest::ReadPixels(0, 0, gltest::kWidth, gltest::kHeight));
        SaveFrame(std::string("quality") + char('0' + q));
        EXPECT_GT(means[q].r + means[q].g + means[q].b, 60.0) << q;
    }
    EXPECT_GT(Distance(means[0], means[1]), 3.0);
    EXPECT_GT(Distance(means[1], means[2]), 3.0);
    EXPECT_GT(Distance(means[0], means[2]), 3.0);
    bShadersActive = false;
    world.LoadTerrainShader("res/shaders/terrain.vert", "res/shaders/terrain.frag");
}

TEST_F(WorldDraw, HighQualityKeepsPaleGroundShortOfWhite)
{
    // Pale sand just under the flight plane, right under the ship's light: the brightest ground the
    // levels have. Sky, light and glint together must not burn it out, or shots over it can't be seen.
    if (!GLEW_ARB_fragment_shader || !GLEW_ARB_vertex_shader) GTEST_SKIP() << "no GLSL";
    SceneManager& world = SceneManager::Instance();
    bShadersActive = true;
    bVBOsActive = false;
    world.detailTexture = LoadTexture("res/lvl/detail.tga");
    world.backgroundTexture = LoadTexture("res/lvl/bg.tga");
    world.backgroundLength = 512;
    const std::string path = Ground("pale", 128, 256, 32, [](int c, int r) {
        const double h = 180 + 6 * std::sin(c * 0.3) * std::cos(r * 0.25);
        return Pixel{236, 214, 168, uint8_t(h)};
    });
    ASSERT_TRUE(world.BuildTerrain(path.c_str()));
    world.LoadTerrainShader("res/shaders/terrain.vert", "res/shaders/terrainhigh.frag");
    for (int frame = 0; frame < 2; ++frame) {
        FrameStart(40);
        world.player->position = Point(0, 40, 0);
        world.Draw();
    }
    const std::vector<uint8_t> px = gltest::ReadPixels(0, 0, gltest::kWidth, gltest::kHeight);
    SaveFrame("high_pale_ground");
    size_t burnt = 0, peak = 0;
    const size_t n = px.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &px[i * 4];
        if (std::min({p[0], p[1], p[2]}) > 235) ++burnt;
        peak = std::max<size_t>(peak, std::max({p[0], p[1], p[2]}));
    }
    // The ship itself may have a few white pixels; the ground none.
    EXPECT_LT(double(burnt) / double(n), 0.002) << burnt << " white pixels";
    EXPECT_GT(peak, 150u) << "the ground is still lit";
    bShadersActive = false;
    world.LoadTerrainShader("res/shaders/terrain.vert", "res/shaders/terrain.frag");
}

// Frames of the real shop and level 1, with the High terrain shader and the bloom where GLSL is there.
TEST_F(WorldDraw, RealLevelsAtSeveralScrollPositions)
{
    SceneManager& world = SceneManager::Instance();
    bShadersActive = GLEW_ARB_fragment_shader && GLEW_ARB_vertex_shader;
    bVBOsActive = GLEW_ARB_vertex_buffer_object;
    Settings& settings = Settings::Instance();
    const int savedQuality = settings.iShaderQuality;
    settings.iShaderQuality = 2;
    EffectManager& effects = EffectManager::Instance();
    if (bShadersActive && !effects.composeProgram) effects.Init();
    if (!effects.sceneTexture) effects.sceneTexture = SolidTexture(0, 0, 0, 255);
    if (!effects.bloomTexture) effects.bloomTexture = SolidTexture(0, 0, 0, 255);

    struct Shot {
        int level;
        float scroll;
    };
    const Shot shots[] = {{0, 0},      {1, 0},      {1, 700},    {1, 1350},   {1, 2100},
                          {1, 2950},   {1, 3650},   {1, 4400},   {1, 4950}};
    int loadedLevel = -1;
    for (const Shot& s : shots) {
        SCOPED_TRACE(testing::Message() << s.level << " at " << s.scroll);
        if (s.level != loadedLevel) {
            world.LoadLevel(s.level);
            loadedLevel = s.level;
            ASSERT_NE(world.sections, nullptr);
        }
        Player& player = *world.player;
        if (s.level == 1) player.position = Point(6, s.scroll + 2, 0);
        for (int frame = 0; frame < 3; ++frame) {
            FrameStart(s.scroll);
            world.Draw();
        }
        if (bShadersActive) {
            effects.Apply(gltest::kWidth, gltest::kHeight, 0.0f);
            glActiveTextureARB(GL_TEXTURE1_ARB);
            glDisable(GL_TEXTURE_2D);
            glActiveTextureARB(GL_TEXTURE0_ARB);
        }
        const std::vector<uint8_t> px = gltest::ReadPixels(0, 0, gltest::kWidth, gltest::kHeight);
        const Mean m = MeanColour(px);
        EXPECT_GT(m.r + m.g + m.b, 90.0);
        EXPECT_LT(m.r + m.g + m.b, 600.0);
        SaveFrame("level" + std::to_string(s.level) + "_" + std::to_string(int(s.scroll)));
    }
    // The same stretch without GLSL: fixed-function lighting and texture combination only.
    bShadersActive = false;
    world.LoadLevel(1);
    for (int frame = 0; frame < 3; ++frame) {
        FrameStart(700);
        world.player->position = Point(6, 702, 0);
        world.Draw();
    }
    const Mean fixed = MeanColour(gltest::ReadPixels(0, 0, gltest::kWidth, gltest::kHeight));
    EXPECT_GT(fixed.r + fixed.g + fixed.b, 60.0);
    SaveFrame("level1_700_fixed");
    settings.iShaderQuality = savedQuality;
    world.Clear();
}

// Along the whole of level 1, with sections released behind the camera as in play, every point of
// the ship's band (x -32 to 32, scroll - 21 to scroll + 27) has ground under it and below the plane.
TEST_F(WorldDraw, ShipBandKeepsGroundBelowThePlaneThroughLevel1)
{
    SceneManager& world = SceneManager::Instance();
    bShadersActive = false;
    bVBOsActive = GLEW_ARB_vertex_buffer_object;
    world.LoadLevel(1);
    ASSERT_EQ(world.levelLength, 5014);
    float highest = -100.0f;
    for (float scroll = 0; scroll <= float(world.levelLength - 128); scroll += 16) {
        FrameStart(scroll);
        world.player->position = Point(0, scroll, 0);
        world.Draw();
        for (int y = int(scroll) - 21; y <= int(scroll) + 27; ++y)
            for (int x = -32; x <= 32; ++x) {
                const float h = world.GetTerrainHeight(x, y);
                ASSERT_LT(h, 0.0f) << "at " << x << "," << y << " with scroll " << scroll;
                highest = std::max(highest, h);
            }
    }
    EXPECT_LT(highest, -1.0f);
    world.Clear();
}
