// Drawing in batches must give the picture of drawing piece by piece: the terrain through its shared
// corners and only the bands in view, and shots drawn in runs.
#include "GlTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Kaldrex.h"
#include "player/Bullet.h"
#include "player/PlasmaBullet.h"
#include "player/RocketBullet.h"
#include "world/Camera.h"
#include "world/SceneSection.h"

namespace {

// Hills and valleys, so that every normal and height differs from its neighbours'.
SceneSection* HillySection(int originY)
{
    const int columns = 128, rows = 130;
    std::vector<float> samples(size_t(columns) * rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            samples[size_t(j) * columns + i] =
                float(120 + 60 * std::sin(i * 0.21) * std::cos(j * 0.17) + (i * 7 + j * 3) % 11);
    return new SceneSection(samples.data(), int(samples.size()), 0, 0, originY, columns, rows, 0);
}

class DrawBatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
    }

    // The game's view of the plane z = 0 from 60 above, lit by one light, its planes in the camera.
    static void GameView(float scroll)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        Camera& camera = Camera::Instance();
        camera.SetGamePerspective(float(gltest::kWidth) / float(gltest::kHeight));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.scroll = scroll;
        camera.eyeShift = Point(0, 0, 0);
        camera.LookAtGame();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat position[4] = {0.3f, 1.0f, 0.4f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
    }

    static void Arrays(bool enable)
    {
        const auto set = enable ? glEnableClientState : glDisableClientState;
        set(GL_VERTEX_ARRAY);
        set(GL_NORMAL_ARRAY);
        glClientActiveTextureARB(GL_TEXTURE0_ARB);
        set(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTextureARB(GL_TEXTURE1_ARB);
        set(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTextureARB(GL_TEXTURE0_ARB);
    }

    static std::vector<uint8_t> Frame() { return gltest::ReadPixels(0, 0, gltest::kWidth, gltest::kHeight); }
};

}  // namespace

TEST_F(DrawBatches, SharedCornersDrawTheTriangleListsPicture)
{
    bVBOsActive = false;   // the arrays stay in memory, to draw them once more as a plain list
    std::unique_ptr<SceneSection> section(HillySection(0));
    // The whole section from above, its every quad in the window.
    GameView(0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-70, 70, -70, 70, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Arrays(true);
    section->Draw();
    const std::vector<uint8_t> shared = Frame();

    // The same state as the section's own drawing, every corner sent as it is stored.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, section->groundTexture);
    glTexCoordPointer(2, GL_FLOAT, 0, section->groundTexCoords.data());
    glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, section->detailTexture);
    glTexCoordPointer(2, GL_FLOAT, 0, section->detailTexCoords.data());
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glVertexPointer(3, GL_FLOAT, 0, section->positions.data());
    glNormalPointer(GL_FLOAT, 0, section->normals.data());
    glDrawArrays(GL_TRIANGLES, 0, section->vertexCount);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    Arrays(false);
    const std::vector<uint8_t> plain = Frame();

    size_t lit = 0;
    for (size_t i = 0; i < plain.size(); i += 4) lit += plain[i] | plain[i + 1] | plain[i + 2] ? 1 : 0;
    EXPECT_GT(lit, plain.size() / 4 / 2) << "the ground fills much of the window";
    EXPECT_TRUE(shared == plain);
}

TEST_F(DrawBatches, BandsOutOfViewMakeNoPixel)
{
    for (const bool vbos : {false, GLEW_ARB_vertex_buffer_object != 0}) {
        SCOPED_TRACE(vbos);
        bVBOsActive = vbos;
        // A section whose lower part lies behind the view: the camera looks at y = 3 + 90.
        std::unique_ptr<SceneSection> section(HillySection(0));
        GameView(90.0f);
        const Camera& camera = Camera::Instance();
        int first = section->BandCount(), last = -1;
        for (int band = 0; band < section->BandCount(); ++band) {
            Point low, high;
            section->GetBandBounds(band, low, high);
            if (camera.IsBoxVisible(low, high)) {
                first = std::min(first, band);
                last = band;
            }
        }
        ASSERT_LE(first, last);
        EXPECT_GT(first, 0) << "the first bands lie out of view";

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Arrays(true);
        section->Draw(first, last);
        const std::vector<uint8_t> inView = Frame();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        section->Draw();
        const std::vector<uint8_t> all = Frame();
        Arrays(false);
        EXPECT_TRUE(inView == all);
        EXPECT_TRUE(section->IsUploaded() == vbos);
    }
}

TEST_F(DrawBatches, ShotsInRunsLandWhereEachWouldAndTrailsFollowTheirShot)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // Two runs of plain shots with a rocket between them; every texture name differs.
    std::vector<std::unique_ptr<Bullet>> shots;
    shots.emplace_back(new PlasmaBullet(Point(-6, -6, 0), Point(0, 1, 0), 11, 1));
    shots.emplace_back(new PlasmaBullet(Point(-3, -6, 0), Point(0, 1, 0), 11, 2));
    shots.emplace_back(new RocketBullet(Point(0, 0, 0), Point(0, 1, 0), 12, 3, false));
    shots.emplace_back(new PlasmaBullet(Point(4, 5, 0), Point(0, 1, 0), 13, 1));
    shots.emplace_back(new PlasmaBullet(Point(6, 5, 0), Point(0, 1, 0), 13, 1));

    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    for (auto& shot : shots) shot->Draw();
    const std::vector<uint8_t> oneByOne = Frame();

    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    Bullet::DrawAll(shots);
    const std::vector<uint8_t> inRuns = Frame();

    // Squares of whole pixels here (20 units across 800 by 600): the same pixels either way.
    size_t differ = 0;
    for (size_t i = 0; i < inRuns.size(); i += 4) differ += inRuns[i] != oneByOne[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u);
    const auto at = [&](float x, float y) {
        const int px = int((x + 10) / 20 * gltest::kWidth), py = int((y + 10) / 20 * gltest::kHeight);
        return inRuns[(size_t(py) * gltest::kWidth + px) * 4];
    };
    EXPECT_EQ(at(-6, -6), 255);
    EXPECT_EQ(at(6, 5), 255);
    EXPECT_EQ(at(-6, -7), 0);
    EXPECT_LT(at(0, 0), 255) << "the rocket's smoke, drawn after it, covers it";
    GLint enabled = 1;
    glGetIntegerv(GL_VERTEX_ARRAY, &enabled);
    EXPECT_EQ(enabled, 0) << "no client array is left on";
}
