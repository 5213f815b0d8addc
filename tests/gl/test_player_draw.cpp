/*
 * Draws particle emitters, a shot and the player's ship into the test window and reads single
 * pixels back to see where each lands and in what colour. The fixture saves the GL state, turns
 * off what could alter a drawn colour and sets a flat view, so a test needs only to call Draw and
 * probe points inside and outside the expected edge through At. TearDown puts the saved state
 * back, so that the next test does not inherit it.
 */
#include "GlTest.h"

#include <gtest/gtest.h>

#include "base/Random.h"
#include "enemies/ParticleEmitter.h"
#include "player/PlasmaBullet.h"
#include "player/Player.h"

namespace {

// A plain flat-colour view of the plane z = 0: x and y from -10 to 10 across the window.
class PlayerDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The matrices are popped before the attributes, because glPopAttrib brings back the matrix
    // mode that these pops have to change.
    void TearDown() override
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }

    // The pixel at world (x, y).
    static std::vector<uint8_t> At(float x, float y)
    {
        // World -10 falls on pixel 0 and world 0 on the middle one; 10 would give kWidth, one past
        // the last column, so probes stay below it.
        const int px = int((x + 10) / 20 * gltest::kWidth);
        const int py = int((y + 10) / 20 * gltest::kHeight);
        return gltest::ReadPixels(px, py, 1, 1);
    }
};

}  // namespace

TEST_F(PlayerDrawTest, UnupdatedEmitterShowsEverySlotAtTheOriginAndLeavesWhite)
{
    SeedRandom(31);
    ParticleEmitter e("res/img/smoke.tga", Point(2, 3, 0), Point(), 0, 0, 0, 0.1f, Point(0.5f, 0.5f, 0.5f),
                      Point(0.8f, 0.8f, 0.8f), 4.0f, 1000, 3, false);
    glDisable(GL_TEXTURE_2D);
    // Not white, so that the check for white at the end passes only if Draw sets it.
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    e.Draw();

    // Without blending the last slot drawn covers the others at the origin.
    const float* last = e.colours.data() + 2 * 3;
    std::vector<uint8_t> p = At(2, 3);
    EXPECT_NEAR(p[0], last[0] * 255, 2);
    EXPECT_NEAR(p[1], last[1] * 255, 2);
    EXPECT_NEAR(p[2], last[2] * 255, 2);
    // A size of 4 reaches 2 to each side of the centre: 2.5 away is background, 1.5 away is
    // covered.
    EXPECT_EQ(At(2 + 2.5f, 3)[0], 0) << "squares are size wide";
    EXPECT_NE(At(2 + 1.5f, 3)[0], 0);

    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
}

TEST_F(PlayerDrawTest, ParkedParticlesAreDrawnFarToTheSide)
{
    ParticleEmitter e("res/img/smoke.tga", Point(0, 0, 0), Point(), 0, 0, 0, 0.0f, Point(1, 1, 1), Point(), 2.0f,
                      1000, 4, false);
    e.Update(1.0f);   // no life yet: all parked at x = -100, none born
    glDisable(GL_TEXTURE_2D);
    e.Draw();
    EXPECT_EQ(At(0, 0)[0], 0);
}

TEST_F(PlayerDrawTest, ShotIsASquareOfItsHalfSizeAtItsPosition)
{
    PlasmaBullet shot(Point(-4, 5, 0), Point(0, 1, 0), 0, 1);
    shot.halfSize = 1.0f;
    glColor3f(0, 1, 0);
    shot.Draw();
    EXPECT_EQ(At(-4, 5)[1], 255);
    // This corner point is about 1.13 from the centre, so a disc of radius 1 would miss it where a
    // square does not.
    EXPECT_EQ(At(-4 + 0.8f, 5 - 0.8f)[1], 255);
    EXPECT_EQ(At(-4 + 1.3f, 5)[1], 0);
    EXPECT_EQ(At(-4, 5 + 1.3f)[1], 0);

    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // The bottom entry of the stack and the one pushed by SetUp make 2.
    EXPECT_EQ(depth, 2) << "the shot pops what it pushes";
}

TEST_F(PlayerDrawTest, ShipPlacesTheWarmLightsInItsOwnFrame)
{
    Player ship;
    ship.position = Point(1, 2, 0);
    ship.velocity = Point(0.5f, 0, 0);   // banked 30 degrees; the light sits on the banking axis
    GLint depthBefore = 0, depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    ship.Draw();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);

    GLfloat v[4];
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
        glGetLightfv(light, GL_POSITION, v);   // eye coordinates: the modelview here is the identity
        // The ship stands at (1, 2), so a light at (1, 22) lies 20 along the ship's own y axis.
        EXPECT_NEAR(v[0], 1.0f, 1e-5);
        EXPECT_NEAR(v[1], 22.0f, 1e-5);
        EXPECT_NEAR(v[2], 0.0f, 1e-5);
        EXPECT_NEAR(v[3], 1.0f, 1e-5);
    }
    const GLfloat warm[4] = {1.0f, 0.9f, 0.7f, 1.0f};
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i], warm[i]);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i], warm[i]);

    // The ship's square covers its radius, banked narrower across: cos 30 x 2.3 is about 1.99.
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    ship.Draw();
    EXPECT_EQ(At(1, 2 + 2.0f)[0], 255);
    EXPECT_EQ(At(1 + 1.8f, 2)[0], 255);
    // Without the banking the half width of 2.3 would cover this point.
    EXPECT_EQ(At(1 + 2.2f, 2)[0], 0);
    EXPECT_EQ(At(1, 2 + 2.6f)[0], 0);
}
