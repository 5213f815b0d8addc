/*
 * Flies plasma shots, rockets and homing missiles frame by frame and checks lifetime, movement,
 * drag, trails and steering. Update moves a shot by its velocity per 35 ms plus the world's
 * scroll, brings its trail along, takes the frame time off an integer lifetime and returns false
 * once nothing is left. Missiles steer differently: the fading launch velocity and the direction
 * to the target are added and scaled to a constant speed. Targets are handed over as plain
 * pointers to enemies that outlive the missile's updates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "enemies/Enemy.h"
#include "enemies/ParticleEmitter.h"
#include "enemies/Waypoint.h"
#include "player/HomingBullet.h"
#include "player/PlasmaBullet.h"
#include "player/RocketBullet.h"
#include "world/SceneManager.h"

namespace {

// The world's scroll speed starts at 0 for every test; the tests that drift set it themselves.
class ProjectileTest : public ::testing::Test {};

// A motionless target for missiles, which stands on a waypoint stored inside itself. It is given
// straight to the missile and not added to the world.
class ParkedEnemy : public Enemy {
public:
    ParkedEnemy(float x, float y)
    {
        spot = Waypoint{x, y, 0.0f, nullptr};
        currentWaypoint = &spot;
    }
    // Members are destroyed before the base class, so the pointer is cleared here; otherwise the
    // Enemy destructor would run with a pointer to a waypoint that no longer exists.
    ~ParkedEnemy() override { currentWaypoint = nullptr; }
    float GetSize() override { return 2.0f; }
    Waypoint spot;
};

bool Finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

TEST_F(ProjectileTest, PlasmaKindsCarryTheirDamageAndSize)
{
    PlasmaBullet light(Point(1, 2, 0), Point(0.5f, 1, 0), 7, 1);
    PlasmaBullet heavy(Point(1, 2, 0), Point(0.5f, 1, 0), 7, 2);
    EXPECT_EQ(light.damage, 4);
    EXPECT_EQ(light.halfSize, 0.4f);
    EXPECT_EQ(heavy.damage, 8);
    EXPECT_EQ(heavy.halfSize, 0.45f);
    for (const PlasmaBullet* b : {&light, &heavy}) {
        EXPECT_EQ(b->lifetime, 2500);
        EXPECT_FALSE(b->drag);
        EXPECT_EQ(b->trail, nullptr);
        EXPECT_EQ(b->texture, 7u);
    }
}

TEST_F(ProjectileTest, LifetimeLosesTheFractionOfEveryFrame)
{
    PlasmaBullet shot(Point(), Point(0, 1, 0), 0, 1);
    // The remainder is stored as an int: 2500 - 16.7 = 2483.3 becomes 2483. Each frame so costs
    // 17, and the shot ends on frame 148 instead of 150.
    for (int expected : {2483, 2466, 2449, 2432}) {
        EXPECT_TRUE(shot.Update(16.7f));
        EXPECT_EQ(shot.lifetime, expected);
    }
}

TEST_F(ProjectileTest, ShotExpiresOnTheFrameItsLifetimeReachesZero)
{
    // The truncated remainder decides: 2 - 1.5 = 0.5 becomes 0 and ends the shot, while 2 - 0.9 =
    // 1.1 becomes 1 and keeps it. Overshoot is kept as a negative number, 10 - 16.7 giving -6.
    struct Case {
        int lifetime;
        float elapsed;
        bool alive;
        int after;
    } cases[] = {
        {2500, 2500.0f, false, 0},
        {2500, 2499.5f, false, 0},   // 0.5 left truncates to nothing
        {2, 1.5f, false, 0},
        {2, 0.9f, true, 1},
        {10, 16.7f, false, -6},
        {1, 0.0f, true, 1},
    };
    for (const Case& c : cases) {
        PlasmaBullet shot(Point(), Point(0, 1, 0), 0, 1);
        shot.lifetime = c.lifetime;
        EXPECT_EQ(shot.Update(c.elapsed), c.alive) << c.lifetime << " - " << c.elapsed;
        EXPECT_EQ(shot.lifetime, c.after);
    }
}

TEST_F(ProjectileTest, ShotsMoveByVelocityPer35MsAndDriftWithTheScroll)
{
    // The scroll is added to y on top of the velocity and does not depend on it: 0.02 x 35 = 0.7,
    // or 0.3 for 15 ms.
    struct Case {
        float scrollSpeed;
        float elapsed;
        float dx;
        float dy;
    } cases[] = {
        {0.0f, 35.0f, 1.0f, 0.5f},     // the shop: velocity only
        {0.0f, 17.5f, 0.5f, 0.25f},
        {0.02f, 35.0f, 1.0f, 0.5f + 0.7f},
        {0.02f, 15.0f, 15.0f / 35, 0.5f * 15 / 35 + 0.3f},
    };
    for (const Case& c : cases) {
        SceneManager::Instance().scrollSpeed = c.scrollSpeed;
        PlasmaBullet shot(Point(-5, 10, 0), Point(1, 0.5f, 0), 0, 2);
        shot.Update(c.elapsed);
        EXPECT_NEAR(shot.position.x, -5 + c.dx, 1e-5) << c.scrollSpeed << " " << c.elapsed;
        EXPECT_NEAR(shot.position.y, 10 + c.dy, 1e-5) << c.scrollSpeed << " " << c.elapsed;
        EXPECT_EQ(shot.position.z, 0.0f);
        EXPECT_EQ(shot.velocity.x, 1.0f) << "no drag on plasma";
    }
}

TEST_F(ProjectileTest, DragStraightensOnlyTheSidewaysSpeed)
{
    RocketBullet dragged(Point(), Point(0.2f, 1, 0), 0, 1, true);
    RocketBullet straight(Point(), Point(0.2f, 1, 0), 0, 1, false);
    float vx = 0.2f;
    for (int frame = 0; frame < 5; ++frame) {
        dragged.Update(15.0f);
        straight.Update(15.0f);
        // Drag takes 0.08 per 15 ms off the sideways speed, so five frames bring 0.2 down to about
        // 0.13.
        vx *= 0.92f;
        EXPECT_NEAR(dragged.velocity.x, vx, 1e-6) << "frame " << frame;
        EXPECT_EQ(dragged.velocity.y, 1.0f);
        EXPECT_EQ(straight.velocity.x, 0.2f);
    }
    // The first frame moves with the undamped speed.
    RocketBullet one(Point(), Point(0.2f, 1, 0), 0, 1, true);
    one.Update(35.0f);
    EXPECT_FLOAT_EQ(one.position.x, 0.2f);
}

TEST_F(ProjectileTest, TrailsFollowTheRearEdgeOfTheirShot)
{
    // The expected trail settings for the three rocket kinds and one missile. The shot owns its
    // trail, so the reference taken in the loop is valid as long as the case is.
    struct Case {
        std::unique_ptr<Bullet> shot;
        int count;
        float sideJitter;
        float rate;
        float lifetime;
        float halfSize;
    };
    Case cases[4];
    cases[0] = {std::unique_ptr<Bullet>(new RocketBullet(Point(2, 3, 0), Point(0, 1, 0), 0, 1, false)), 35, 0.2f,
                0.25f, 1000, 0.45f};
    cases[1] = {std::unique_ptr<Bullet>(new RocketBullet(Point(2, 3, 0), Point(0, 1, 0), 0, 2, false)), 60, 0.3f,
                0.25f, 1000, 0.45f};
    cases[2] = {std::unique_ptr<Bullet>(new RocketBullet(Point(2, 3, 0), Point(0, 1, 0), 0, 3, false)), 100, 0.4f,
                0.25f, 1000, 0.45f};
    cases[3] = {std::unique_ptr<Bullet>(new HomingBullet(Point(2, 3, 0), Point(0, 1, 0), 0, nullptr, 1)), 30, 0.05f,
                0.1f, 1500, 0.5f};
    SceneManager::Instance().scrollSpeed = 0.02f;
    for (Case& c : cases) {
        ParticleEmitter& trail = *c.shot->trail;
        SCOPED_TRACE(c.count);
        EXPECT_EQ(trail.count, c.count);
        EXPECT_EQ(trail.sideJitter, c.sideJitter);
        EXPECT_EQ(trail.rate, c.rate);
        EXPECT_EQ(trail.lifetime, c.lifetime);
        EXPECT_EQ(trail.halfSize, c.halfSize);
        EXPECT_TRUE(trail.followScroll);
        EXPECT_EQ(trail.speed, 0.0f);
        EXPECT_EQ(trail.origin.x, 2.0f);
        // At launch the trail still starts at the shot's centre; the first Update moves it to the
        // rear edge.
        EXPECT_EQ(trail.origin.y, 3.0f);
        for (int frame = 0; frame < 3; ++frame) {
            c.shot->Update(16.0f);
            EXPECT_EQ(trail.origin.x, c.shot->position.x);
            // Holds only if the trail's origin is set after the shot has moved in the same frame.
            EXPECT_EQ(trail.origin.y, c.shot->position.y - c.shot->halfSize);
            EXPECT_EQ(trail.origin.z, c.shot->position.z);
        }
        // 0.25 x 16 = 4 (rockets) or 0.1 x 16 = 1 (missiles) new particles a frame.
        EXPECT_EQ(trail.nextSlot, (3 * int(16 * c.rate)) % c.count);
    }
}

TEST_F(ProjectileTest, HomingLaunchDirectionIsScaledToOne)
{
    // The launch vector has length 0.5, so both components double. Its length has no influence on
    // the missile's speed.
    HomingBullet missile(Point(), Point(0.3f, -0.4f, 0), 0, nullptr, 3);
    EXPECT_FLOAT_EQ(missile.velocity.x, 0.6f);
    EXPECT_FLOAT_EQ(missile.velocity.y, -0.8f);
    EXPECT_EQ(missile.damage, 8);
    EXPECT_EQ(missile.lifetime, 4000);
}

TEST_F(ProjectileTest, HomingMissileFliesAtConstantSpeedTowardsItsTarget)
{
    ParkedEnemy enemy(10.9f, 60.7f);   // aimed at as (10, 60)
    HomingBullet missile(Point(10, 0, 0), Point(1, 0, 0), 0, &enemy, 5);

    // First heading: the bisector of the launch direction and the target direction.
    missile.Update(35.0f);
    EXPECT_NEAR(missile.position.x, 10 + std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(missile.position.y, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(missile.velocity.x, 1 - 0.08f * 35 / 15, 1e-6) << "the launch velocity fades";
    EXPECT_EQ(missile.velocity.y, 0.0f);

    Point lastStep, lastToTarget;
    // 80 frames cover about 34 units, so the missile is still well short of the target and its
    // heading is steady at the last step.
    for (int frame = 0; frame < 80; ++frame) {
        const Point before = missile.position;
        missile.Update(15.0f);
        lastStep = missile.position - before;
        lastToTarget = Point(10, 60, 0) - before;
        EXPECT_NEAR(lastStep.Length(), 15.0f / 35, 1e-5) << "frame " << frame;
    }
    // By now the launch velocity has faded and it heads straight at (10, 60).
    const float cross = (lastStep.x * lastToTarget.y - lastStep.y * lastToTarget.x) / lastToTarget.Length();
    EXPECT_LT(std::fabs(cross), 0.002f);
    // The sideways part would also be near zero when flying directly away, so the direction along
    // the line is checked too.
    EXPECT_GT(lastStep.y, 0.0f);
    EXPECT_EQ(missile.target, &enemy);
}

TEST_F(ProjectileTest, HomingMissileSteersOnceMoreAtADestroyedTargetThenFliesWithoutOne)
{
    ParkedEnemy enemy(-20, 0);
    enemy.destroyed = true;
    HomingBullet missile(Point(0, 10, 0), Point(0, 0, 0), 0, &enemy, 1);
    missile.velocity = Point(0, 0, 0);   // pure homing, to see where it aims

    // The destroyed enemy is aimed at in this update and let go at its end, so the pointer is not
    // used in later frames.
    missile.Update(35.0f);
    EXPECT_EQ(missile.target, nullptr);
    const Point towards = Point(-20, -10, 0) * (1.0f / Point(-20, -10, 0).Length());
    EXPECT_NEAR(missile.position.x, towards.x, 1e-5);
    EXPECT_NEAR(missile.position.y, 10 + towards.y, 1e-5);

    // Without a target it flies away from the world's origin.
    const Point from = missile.position;
    // The heading is now the missile's own position scaled to length 1.
    missile.Update(35.0f);
    const Point away = from * (1.0f / from.Length());
    EXPECT_NEAR(missile.position.x - from.x, away.x, 1e-5);
    EXPECT_NEAR(missile.position.y - from.y, away.y, 1e-5);
}

TEST_F(ProjectileTest, HomingMissileInTheShopBendsOffToTheLeft)
{
    // The shop's ship sits at (-15, 3) and nothing is in view.
    HomingBullet missile(Point(-15, 3, 0), Point(0.2f, 0.3f, 0), 0, nullptr, 1);
    // Away from the origin means about (-0.98, 0.2) from here. That outweighs the rightward launch
    // as it fades, and 60 frames cover about 28 units.
    for (int frame = 0; frame < 60; ++frame) missile.Update(16.7f);
    EXPECT_LT(missile.position.x, -30.0f);
    EXPECT_GT(missile.position.y, 3.0f);
}

TEST_F(ProjectileTest, HomingMissileNeverTurnsAZeroVectorIntoNaN)
{
    ParkedEnemy enemy(5.5f, 7.2f);   // truncated to (5, 7)
    struct Case {
        const char* what;
        Point position;
        Point direction;
        Enemy* target;
    } cases[] = {
        {"no target at the world origin", Point(0, 0, 0), Point(0.5f, 0.5f, 0), nullptr},
        {"zero launch direction at the origin", Point(0, 0, 0), Point(0, 0, 0), nullptr},
        {"zero launch direction, no target", Point(-15, 3, 0), Point(0, 0, 0), nullptr},
        {"target exactly under the missile", Point(5, 7, 0), Point(0, 0, 0), &enemy},
        {"launch straight away from the target", Point(5, 0, 0), Point(0, -1, 0), &enemy},
    };
    for (const Case& c : cases) {
        HomingBullet missile(c.position, c.direction, 0, c.target, 1);
        // The constructor scales the launch direction as well, so a zero one must already be
        // handled before the first update.
        EXPECT_TRUE(Finite(missile.velocity)) << c.what;
        // 200 frames also cover what happens after the start, as the missile closes in on the
        // target's truncated position and its distance may shrink towards zero.
        for (int frame = 0; frame < 200; ++frame) {
            const Point before = missile.position;
            missile.Update(16.7f);
            ASSERT_TRUE(Finite(missile.position)) << c.what << ", frame " << frame;
            ASSERT_TRUE(Finite(missile.velocity)) << c.what << ", frame " << frame;
            // It keeps its speed: it never stalls on the zero vector.
            ASSERT_NEAR((missile.position - before).Length(), 16.7f / 35, 1e-4) << c.what << ", frame " << frame;
        }
    }
}
