// The camera's frustum from the game's own projection and eye, its visibility tests at their
// boundaries, the scroll and lift it carries from frame to frame, and the same view as the
// simulation's pilots set it without a rendering context.
#include "GlTest.h"

#include "pilots/LevelFlight.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Checks the camera against a frustum worked out here by trigonometry, then its sphere and box
// tests, then what Kick and Update do over time. Most view tests go through LookFromGameEye and
// read the planes it leaves; one writes the planes by hand to get exact boundaries. Each test has
// its own camera, but the scroll speed belongs to the shared SceneManager, so tests that check
// scrolling set it first.
const double kPi = 3.14159265358979323846;
const double kHalfHeight = 60.0 * std::tan(22.5 * kPi / 180.0);   // seen at z = 0 from 60 up
// With half of the 45 degree field this gives about 24.85 up and 33.14 across, so from an eye at y
// = 3 the plane z = 0 shows y from -21.85 to 27.85.
const double kHalfWidth = kHalfHeight * 800.0 / 600.0;

class CameraView : public ::testing::Test {
protected:
    void TearDown() override
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // What the viewport set-up and the main loop do every frame.
    void LookFromGameEye()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        camera.SetGamePerspective(800 / 600.f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.LookAtGame();
    }

    // The same sum the camera forms, so a boundary can be hit exactly.
    float Side(int plane, float x, float y, float z) const
    {
        const float* p = camera.planes[plane];
        // Positive inside, negative outside. Keep the float type and the order of the terms: a
        // regrouped sum may round differently and miss the boundary.
        return p[0] * x + p[1] * y + p[2] * z + p[3];
    }

    Camera camera;
};

}  // namespace

TEST_F(CameraView, PlanesFromTheGameProjection)
{
    for (float scroll : {0.0f, 250.0f}) {
        SCOPED_TRACE(scroll);
        camera.scroll = scroll;
        LookFromGameEye();
        const double eyeY = 3.0 + scroll;
        // Lengths of the side normals before scaling, (60, 33.14) and (60, 24.85), so about 68.54
        // and 64.94; dividing by them gives unit normals.
        const double across = std::sqrt(3600.0 + kHalfWidth * kHalfWidth);
        const double along = std::sqrt(3600.0 + kHalfHeight * kHalfHeight);
        // Inward normals and offsets: sides through the eye at (0, eyeY, 60), far at z = -440,
        // near at z = 58.
        const double expected[6][4] = {
            {-60 / across, 0, -kHalfWidth / across, 60 * kHalfWidth / across},
            {60 / across, 0, -kHalfWidth / across, 60 * kHalfWidth / across},
            {0, 60 / along, -kHalfHeight / along, (-60 * eyeY + 60 * kHalfHeight) / along},
            {0, -60 / along, -kHalfHeight / along, (60 * eyeY + 60 * kHalfHeight) / along},
            {0, 0, 1, 440},
            {0, 0, -1, 58},
        };
        const char* names[6] = {"right", "left", "bottom", "top", "far", "near"};
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Offsets grow with the scroll and lose absolute float precision, so their
                // tolerance grows too: the top plane's offset of about 256.7 at scroll 250 is
                // allowed 0.007.
                const double tolerance = j < 3 ? 1e-5 : 2e-3 * (1 + std::fabs(expected[i][j]) / 100);
                EXPECT_NEAR(expected[i][j], camera.planes[i][j], tolerance) << names[i] << " [" << j << "]";
            }
        }
    }
}

TEST_F(CameraView, SeesTheBandOfThePlayingPlane)
{
    for (float scroll : {0.0f, 250.0f}) {
        SCOPED_TRACE(scroll);
        camera.scroll = scroll;
        LookFromGameEye();
        // Points of radius 0 in pairs 0.1 apart, one on each side of an edge of the visible band.
        const struct { float x, y; bool visible; } probes[] = {
            {0, scroll - 21.8f, true},  {0, scroll - 21.9f, false},
            {0, scroll + 27.8f, true},  {0, scroll + 27.9f, false},
            {33.1f, scroll + 3, true},  {33.2f, scroll + 3, false},
            {-33.1f, scroll + 3, true}, {-33.2f, scroll + 3, false},
        };
        for (const auto& p : probes)
            EXPECT_EQ(p.visible, camera.IsSphereVisible(p.x, p.y, 0, 0)) << "x " << p.x << " y " << p.y;
    }
}

TEST_F(CameraView, SphereTouchingTheRightPlaneFromOutsideIsHidden)
{
    LookFromGameEye();
    const float x = 40.0f, y = 3.0f;
    // The point lies outside, so its side is negative and r is its positive distance: 60 * (40 -
    // 33.14) / 68.54, about 6.01.
    const float r = -Side(Camera::PLANE_RIGHT, x, y, 0);
    // The centre's distance from the plane, about 6 units: the plane is normalised.
    EXPECT_NEAR(60 * (x - kHalfWidth) / std::sqrt(3600 + kHalfWidth * kHalfWidth), r, 1e-3);
    EXPECT_FALSE(camera.IsSphereVisible(x, y, 0, r));
    EXPECT_TRUE(camera.IsSphereVisible(x, y, 0, std::nextafter(r, 100.0f)));
}

TEST_F(CameraView, BoxesAgainstNearAndFarPlanes)
{
    LookFromGameEye();
    // Near lies at z = 58 and far at -440. At z = -20 the top edge has risen only to about 36.1,
    // so a box starting at y = 64 is hidden, whichever corner comes first.
    const struct { const char* what; Point a, b; bool visible; } boxes[] = {
        {"behind the near plane", Point(-1, 2, 59), Point(1, 4, 70), false},
        {"crossing the near plane", Point(-1, 2, 50), Point(1, 4, 70), true},
        {"crossing the far plane", Point(-1, 2, -450), Point(1, 4, -430), true},
        {"beyond the far plane", Point(-1, 2, -470), Point(1, 4, -450), false},
        {"a terrain section below the view", Point(-64, 0, -20), Point(64, 32, 0), true},
        {"a section far ahead", Point(-64, 64, -20), Point(64, 96, 0), false},
        {"a section far ahead, corners swapped", Point(64, 96, 0), Point(-64, 64, -20), false},
    };
    for (const auto& box : boxes) EXPECT_EQ(box.visible, camera.IsBoxVisible(box.a, box.b)) << box.what;
}

TEST_F(CameraView, BoundariesOfACubeFrustum)
{
    // A frustum set by hand, the cube -10..10, so every boundary is exact.
    const float cube[6][4] = {{-1, 0, 0, 10}, {1, 0, 0, 10}, {0, 1, 0, 10},
                              {0, -1, 0, 10}, {0, 0, 1, 10}, {0, 0, -1, 10}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) camera.planes[i][j] = cube[i][j];

    // A sphere that only touches from outside is hidden (x = 12 gives -12 + 10 = -2, which is -r),
    // yet a point of radius 0 lying on a plane is visible. A change to the comparison must keep
    // both.
    const struct { const char* what; float x, y, z, r; bool visible; } spheres[] = {
        {"touching the right plane from outside", 12, 0, 0, 2, false},
        {"a hair closer", 11.999f, 0, 0, 2, true},
        {"a point on the right plane", 10, 0, 0, 0, true},
        {"a point on the near plane", 0, 0, 10, 0, true},
        {"a point just outside", 10.001f, 0, 0, 0, false},
        {"touching the bottom from outside", 0, -13, 0, 3, false},
        {"touching the far plane from outside", 0, 0, -12.5f, 2.5f, false},
        {"larger than the frustum", 25, 25, 0, 100, true},
    };
    for (const auto& s : spheres) EXPECT_EQ(s.visible, camera.IsSphereVisible(s.x, s.y, s.z, s.r)) << s.what;

    // Unlike a point, a box needs more than contact: with x from 10 to 12 no corner is strictly
    // inside the right plane. The enclosing box has no corner within the cube but must be visible,
    // so corners have to be judged plane by plane.
    const struct { const char* what; Point a, b; bool visible; } boxes[] = {
        {"a face on the right plane, outside", Point(10, 0, 0), Point(12, 1, 1), false},
        {"reaching inside", Point(9.5f, 0, 0), Point(12, 1, 1), true},
        {"reaching inside, corners swapped", Point(12, 1, 1), Point(9.5f, 0, 0), true},
        {"only its B corner inside", Point(30, 30, 30), Point(0, 0, 0), true},
        {"enclosing the frustum", Point(-20, -20, -20), Point(20, 20, 20), true},
        {"a flat box on the top plane", Point(-1, 10, -1), Point(1, 10, 1), false},
        {"outside the top", Point(-1, 11, -1), Point(1, 15, 1), false},
    };
    for (const auto& b : boxes) EXPECT_EQ(b.visible, camera.IsBoxVisible(b.a, b.b)) << b.what;
}

TEST_F(CameraView, KickReplacesTheLiftWhichDecays)
{
    camera.Kick();
    EXPECT_EQ(10.0f, camera.eyeShift.z);
    camera.Update(100.0f);
    EXPECT_LT(camera.eyeShift.z, 10.0f);
    camera.Kick();
    EXPECT_EQ(10.0f, camera.eyeShift.z) << "a second explosion resets the lift, it does not add";
    EXPECT_EQ(0.0f, camera.eyeShift.x);
    EXPECT_EQ(0.0f, camera.eyeShift.y);

    SceneManager::Instance().scrollSpeed = 0.0f;
    camera.Update(15.0f);
    EXPECT_FLOAT_EQ(9.2f, camera.eyeShift.z);   // 8 % per 15 ms
    camera.Kick();
    camera.Update(7.5f);
    // The loss is linear in the frame time, 4 % for half of 15 ms; a true exponential would give
    // about 9.592.
    EXPECT_FLOAT_EQ(9.6f, camera.eyeShift.z);

    // At 15 ms frames half the height is gone after about 125 ms.
    camera.Kick();
    // Eight frames leave 10 * 0.92^8, about 5.13, and the ninth leaves 4.72.
    for (int frame = 0; frame < 8; ++frame) camera.Update(15.0f);
    EXPECT_GT(camera.eyeShift.z, 5.0f);
    camera.Update(15.0f);
    EXPECT_LT(camera.eyeShift.z, 5.0f);
    // After 1009 frames the lift is near 3e-36, still within the normal float range; many more
    // frames would test underflow instead.
    for (int frame = 0; frame < 1000; ++frame) camera.Update(15.0f);
    EXPECT_GT(camera.eyeShift.z, 0.0f) << "approaches 0, never clamped";
}

TEST_F(CameraView, ScrollFollowsTheWorldsSpeed)
{
    SceneManager::Instance().scrollSpeed = 0.02f;
    camera.scroll = 40.0f;
    camera.Kick();
    camera.Update(0.0f);
    EXPECT_EQ(40.0f, camera.scroll);
    EXPECT_EQ(10.0f, camera.eyeShift.z);

    for (int frame = 0; frame < 50; ++frame) camera.Update(16.0f);
    // 50 frames * 16 ms * 0.02 adds 16 to 40; the tolerance covers the rounding of 50 additions.
    EXPECT_NEAR(56.0f, camera.scroll, 1e-3);

    SceneManager::Instance().scrollSpeed = 0.0f;   // the shop
    const float before = camera.scroll;
    for (int frame = 0; frame < 50; ++frame) camera.Update(16.0f);
    EXPECT_EQ(before, camera.scroll);
}

TEST_F(CameraView, LiftWidensTheView)
{
    LookFromGameEye();
    EXPECT_FALSE(camera.IsSphereVisible(0, -24, 0, 0));
    camera.Kick();
    // The lift counts only once the view is set again: half the height is then 70 * tan 22.5°,
    // about 29, so the lower edge moves from -21.85 to about -26.
    LookFromGameEye();
    EXPECT_TRUE(camera.IsSphereVisible(0, -24, 0, 0));   // from 70 up the band starts near -26
    EXPECT_FALSE(camera.IsSphereVisible(0, -26.5f, 0, 0));
}

// The simulation's pilots, who fly without a rendering context, set the camera's planes from the
// game's view themselves: they see the band of the plane that the game's own projection sees, lifted
// or not, wherever the scroll stands.
TEST(PilotsView, IsTheGamesView)
{
    Camera& camera = Camera::Instance();
    const Camera saved = camera;
    // Where a plane crosses the playing plane z = 0, as x (the sides) or y (bottom and top).
    const auto edges = [&camera] {
        const auto crossing = [&camera](int plane, int axis) {
            return -camera.planes[plane][3] / camera.planes[plane][axis];
        };
        return std::array<float, 4>{crossing(Camera::PLANE_LEFT, 0), crossing(Camera::PLANE_RIGHT, 0),
                                    crossing(Camera::PLANE_BOTTOM, 1), crossing(Camera::PLANE_TOP, 1)};
    };
    for (float scroll : {0.0f, 1234.5f}) {
        for (float lift : {0.0f, 7.0f}) {
            SCOPED_TRACE(testing::Message() << "scroll " << scroll << " lift " << lift);
            camera.scroll = scroll;
            camera.eyeShift = Point(0, 0, lift);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            camera.SetGamePerspective(800 / 600.f);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            camera.LookAtGame();
            const std::array<float, 4> game = edges();
            flight::FollowCamera();
            const std::array<float, 4> pilots = edges();
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(game[i], pilots[i], 2e-3f * (1 + std::fabs(game[i]) / 100)) << i;
        }
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera = saved;
}
