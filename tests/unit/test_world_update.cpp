// The world's per-frame update: which shots hit, what rams the ship, what is removed, where the
// scrolling stops, and that what is appended during a frame is handled in that frame.
#include "test_world_fixture.h"

using namespace worldtest;

namespace {

class WorldUpdate : public WorldTest {
protected:
    TestEnemy* AddEnemy(float x, float y, float size, int hp)
    {
        TestEnemy* e = new TestEnemy(x, y, size, hp);
        World().AddEnemy(e);
        return e;
    }
    TestShot* AddPlayerShot(float x, float y, float halfSize, int damage, bool alive = true)
    {
        TestShot* s = new TestShot(x, y, halfSize, damage, alive);
        World().AddPlayerShot(s);
        return s;
    }
    TestShot* AddEnemyShot(float x, float y, float halfSize, int damage, bool alive = true)
    {
        TestShot* s = new TestShot(x, y, halfSize, damage, alive);
        World().AddEnemyShot(s);
        return s;
    }
    // Ship at a known place with a known radius; no shield, so every point lost comes off the hull.
    void PlaceShip(float x, float y, float radius = 2.3f)
    {
        Player& ship = Ship();
        ship.position = Point(x, y, 0);
        ship.velocity = Point(0, 0, 0);
        ship.radius = radius;
        ship.shield = 0.0f;
        ship.hull = 1000.0f;
    }
};

TEST_F(WorldUpdate, EmptyWorldOnlyMovesTheShipAndKeepsTheScroll)
{
    World().scrollSpeed = 0.02f;
    PlaceShip(0, 0);
    World().Update(10.0f);
    EXPECT_TRUE(World().playerShots.empty());
    EXPECT_TRUE(World().enemyShots.empty());
    EXPECT_TRUE(World().enemies.empty());
    EXPECT_FLOAT_EQ(World().scrollSpeed, 0.02f);
    EXPECT_NEAR(Ship().position.y, 0.2f, 1e-5);   // the ship drifts with the scroll
}

TEST_F(WorldUpdate, ScrollStopsNearTheEndOfTheLevel)
{
    // levelLength 5120: nearLevelEnd from 4864 on (the ship drifts at a 3.5th), stop at 4992.
    struct Case { float scroll; bool stopped; float drift; } cases[] = {
        {4863.0f, false, 0.2f}, {4864.0f, false, 0.2f / 3.5f}, {4991.9f, false, 0.2f / 3.5f}, {4992.0f, true, 0.0f},
        {6000.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        World().levelLength = 5120;
        World().scrollSpeed = 0.02f;
        Camera::Instance().scroll = c.scroll;
        PlaceShip(0, c.scroll);
        World().Update(10.0f);
        EXPECT_EQ(World().scrollSpeed == 0.0f, c.stopped);
        EXPECT_NEAR(Ship().position.y - c.scroll, c.drift, 1e-3);
    }
}

TEST_F(WorldUpdate, ShotRadiusIsTheWholePartOfItsHalfSize)
{
    // d² <= (size + trunc(halfSize)) * 1.5, the squared distance against the plain sum.
    struct Case { float size, halfSize, dx; bool hit; } cases[] = {
        {14, 0.45f, 4.5f, true},   // boss and plasma: d² 20.25 <= 21
        {14, 0.45f, 4.6f, false},  // 21.16 > 21
        {14, 0.99f, 4.6f, false},  // below 1 counts as 0
        {14, 1.0f, 4.6f, true},    // 1.0 counts as 1: 21.16 <= 22.5
        {4, 2.0f, 3.0f, true},     // exactly on the bound: 9 <= 9
        {4, 2.9f, 3.0f, true},
        {4, 2.9f, 3.01f, false},
        {0, 0.4f, 0.0f, true},     // same centre always hits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.halfSize << " " << c.dx);
        World().Clear();
        PlaceShip(0, -500);
        TestEnemy* e = AddEnemy(10, 20, c.size, 100);
        AddPlayerShot(10 + c.dx, 20, c.halfSize, 7);
        World().Update(0.0f);
        EXPECT_EQ(e->hitPoints, c.hit ? 93 : 100);
        EXPECT_EQ(World().playerShots.size(), c.hit ? 0u : 1u);
    }
}

TEST_F(WorldUpdate, ShotIsSpentOnTheFirstOfTwoOverlappingEnemies)
{
    PlaceShip(0, -500);
    TestEnemy* first = AddEnemy(5, 5, 3, 10);
    TestEnemy* second = AddEnemy(5, 5, 3, 10);
    AddPlayerShot(5, 5, 0.5f, 4);
    AddPlayerShot(5.5f, 5, 0.5f, 4);   // a second shot hits the same first enemy
    World().Update(0.0f);
    EXPECT_EQ(first->hitPoints, 2);
    EXPECT_EQ(second->hitPoints, 10);
    EXPECT_TRUE(World().playerShots.empty());
}

TEST_F(WorldUpdate, EnemiesOutOfViewAreNeitherWokenNorHit)
{
    // The view test uses the centre truncated toward zero: 32.9 -> 32 is seen, 33.5 -> 33 is not
    // (radius 3 against a view edge at 30); the same on the negative side.
    SetView(-30, 30, -1000, 1000);
    PlaceShip(0, -500);
    struct Case { float x; bool seen; } cases[] = {{32.9f, true}, {33.5f, false}, {-32.9f, true}, {-33.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        World().Clear();
        TestEnemy* e = AddEnemy(c.x, 0, 3, 10);
        AddPlayerShot(c.x, 0, 0.5f, 4);
        World().Update(16.0f);
        EXPECT_EQ(e->activated, c.seen);
        EXPECT_EQ(e->updates, c.seen ? 1 : 0);
        EXPECT_EQ(e->hitPoints, c.seen ? 6 : 10);
    }
}

TEST_F(WorldUpdate, ActivatedEnemyKeepsUpdatingOutOfViewButCannotBeHit)
{
    PlaceShip(0, -500);
    TestEnemy* e = AddEnemy(0, 0, 3, 10);
    World().Update(16.0f);
    ASSERT_TRUE(e->activated);
    SeeNothing();
    AddPlayerShot(0, 0, 0.5f, 4);
    World().Update(16.0f);
    EXPECT_EQ(e->updates, 2);
    EXPECT_EQ(e->hitPoints, 10);
    EXPECT_EQ(World().playerShots.size(), 1u);
}

TEST_F(WorldUpdate, KilledEnemyExplodesAndIsRemovedOnTheNextFrame)
{
    PlaceShip(0, -500);
    TestEnemy* e = AddEnemy(4, 6, 3, 4);
    AddPlayerShot(4, 6, 0.5f, 4);
    World().Update(0.0f);
    ASSERT_EQ(World().enemies.size(), 1u);
    EXPECT_TRUE(e->destroyed);
    EXPECT_EQ(ExplosionsOfSize(3), 1);
    World().Update(0.0f);
    EXPECT_TRUE(World().enemies.empty());
    EXPECT_EQ(ExplosionsOfSize(3), 1);   // no second explosion
}

TEST_F(WorldUpdate, RammingCostsThreeTimesTheRemainingHitPoints)
{
    SeeNothing();   // dormant craft ram as well
    PlaceShip(0, 0);
    TestEnemy* e = AddEnemy(1, 1, 1, 7);
    World().Update(0.0f);
    EXPECT_TRUE(e->destroyed);
    EXPECT_FLOAT_EQ(Ship().hull, 1000.0f - 21.0f);
    EXPECT_EQ(ExplosionsOfSize(1), 1);
}

TEST_F(WorldUpdate, RammingUsesTruncatedPositions)
{
    // Size 0, ship radius 2.3: (1.9, 0.5) truncates to (1, 0), d² 1 — a ram; untruncated it would
    // be 3.86. Truncation is toward zero on the negative side too.
    SeeNothing();
    struct Case { float x, y; bool rams; } cases[] = {
        {1.9f, 0.5f, true}, {-1.9f, -0.5f, true}, {2.0f, 0.0f, false}, {-2.0f, 0.9f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        World().Clear();
        PlaceShip(0, 0);
        TestEnemy* e = AddEnemy(c.x, c.y, 0, 5);
        World().Update(0.0f);
        EXPECT_EQ(e->destroyed, c.rams);
        EXPECT_FLOAT_EQ(Ship().hull, c.rams ? 985.0f : 1000.0f);
    }
}

TEST_F(WorldUpdate, EnemyKilledByShotsInTheSameFrameDoesNotRam)
{
    PlaceShip(0, 0);
    TestEnemy* e = AddEnemy(0, 0, 2.5f, 4);
    AddPlayerShot(0, 0, 0.5f, 4);
    World().Update(0.0f);
    EXPECT_TRUE(e->destroyed);
    EXPECT_FLOAT_EQ(Ship().hull, 1000.0f);
    EXPECT_EQ(ExplosionsOfSize(2.5f), 1);
}

TEST_F(WorldUpdate, EnemyShotsHitTheShipWithoutMovingOrFly)
{
    // d² <= trunc(halfSize) + radius: with radius 2.3 and halfSize 0.45, 1.5 away hits (2.25), 1.6 not.
    PlaceShip(0, 0);
    TestShot* near = AddEnemyShot(1.5f, 0, 0.45f, 8);
    TestShot* far = AddEnemyShot(1.6f, 0, 0.45f, 8);
    TestShot* wide = AddEnemyShot(0, 1.8f, 1.2f, 4);   // 3.24 <= 1 + 2.3
    (void)near; (void)wide;
    World().Update(0.0f);
    ASSERT_EQ(World().enemyShots.size(), 1u);
    EXPECT_EQ(World().enemyShots[0].get(), far);
    EXPECT_EQ(far->updates, 1);
    EXPECT_FLOAT_EQ(Ship().hull, 1000.0f - 12.0f);
}

TEST_F(WorldUpdate, NeighboursExpiringInOneFrameAreBothRemoved)
{
    PlaceShip(0, -500);
    const bool alive[] = {true, false, false, true, false};
    for (int i = 0; i < 5; ++i) {
        AddPlayerShot(100, 100 + i, 0.1f, i, alive[i]);
        AddEnemyShot(-100, 100 + i, 0.1f, i, alive[i]);
        TestEnemy* e = AddEnemy(-200, 100 + 10 * i, 1, 5);
        e->destroyed = !alive[i];
        e->hitPoints = 10 + i;
        World().AddExplosion(new Explosion(Point(0, 0, 0), 0.0f));
        World().explosions.back()->life = alive[i] ? 1000 + i : 5;
    }
    World().Update(10.0f);
    const int kept[] = {0, 3};
    ASSERT_EQ(World().playerShots.size(), 2u);
    ASSERT_EQ(World().enemyShots.size(), 2u);
    ASSERT_EQ(World().enemies.size(), 2u);
    // The ship, with no ground below it, adds explosions of its own (size 2) after these.
    ASSERT_GE(World().explosions.size(), 2u);
    EXPECT_EQ(ExplosionsOfSize(0.2f), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(World().playerShots[k]->damage, kept[k]);
        EXPECT_EQ(World().enemyShots[k]->damage, kept[k]);
        EXPECT_EQ(World().enemies[k]->hitPoints, 10 + kept[k]);
        EXPECT_EQ(World().explosions[k]->life, 990 + kept[k]);
    }
}

TEST_F(WorldUpdate, EnemyShotFiredThisFrameIsTestedThisFrame)
{
    PlaceShip(0, 0);
    TestEnemy* gunner = AddEnemy(0, 20, 1, 5);
    gunner->shotOnUpdate = new TestShot(0.5f, 0, 0.4f, 8);   // lands right on the ship
    TestEnemy* other = AddEnemy(0, 30, 1, 5);
    TestShot* flying = new TestShot(20, 0, 0.4f, 8);
    other->shotOnUpdate = flying;
    World().Update(0.0f);
    EXPECT_FLOAT_EQ(Ship().hull, 992.0f);
    ASSERT_EQ(World().enemyShots.size(), 1u);
    EXPECT_EQ(flying->updates, 1);
}

TEST_F(WorldUpdate, ExplosionOfThisFrameRunsThisFrame)
{
    SeeNothing();
    PlaceShip(0, 0);
    AddEnemy(0, 0, 3, 5);   // rams
    World().Update(10.0f);
    bool found = false;
    for (auto& e : World().explosions) {
        if (e->position.x == 0 && e->size == 3.0f + 0.2f) {
            found = true;
            EXPECT_EQ(e->life, 3990);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(WorldUpdate, VisibleEnemiesAreListedInOrderWithTruncatedCentres)
{
    SetView(-30, 30, -1000, 1000);
    TestEnemy* a = AddEnemy(10, 0, 3, 5);
    AddEnemy(33.5f, 0, 3, 5);   // truncates to 33: outside by exactly its radius
    TestEnemy* c = AddEnemy(-32.9f, 0, 3, 5);
    c->destroyed = true;        // not yet removed: still listed
    std::vector<Enemy*> visible = {a, a, a};
    World().GetVisibleEnemies(visible);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0], a);
    EXPECT_EQ(visible[1], c);
}

bool enemiesPresentAtShotDestruction = false;

TEST_F(WorldUpdate, ClearDestroysShotsBeforeEnemies)
{
    AddEnemy(0, 0, 1, 5);
    TestShot* shot = AddPlayerShot(0, 50, 0.1f, 1);
    enemiesPresentAtShotDestruction = false;
    shot->onDestroy = [] { enemiesPresentAtShotDestruction = !SceneManager::Instance().enemies.empty(); };
    World().Clear();
    EXPECT_TRUE(enemiesPresentAtShotDestruction);
    EXPECT_TRUE(World().enemies.empty());
    EXPECT_TRUE(World().playerShots.empty());
}

TEST_F(WorldUpdate, ResetGivesANewShip)
{
    Ship().hull = 1.0f;
    Ship().SetGunLevel(0, 5);
    AddEnemy(0, 0, 1, 5);
    World().Reset();
    EXPECT_TRUE(World().enemies.empty());
    EXPECT_EQ(Ship().GetGunLevel(0), 0);
    EXPECT_FLOAT_EQ(Ship().hull, Ship().maxHull);
}

}  // namespace
