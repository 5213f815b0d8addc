// Enemy craft: waypoint flight, the 50-unit firing range, and the three gun patterns with their
// shared timers.
#include <cmath>

#include "test_world_fixture.h"

using namespace worldtest;

namespace {

// Registers three gun types and four enemy types, then checks craft in two ways: through
// Enemy::Update, which moves the craft and then fires its gun at the ship, or by calling
// GunType::Shoot directly with a place, an aim, the shooter's size and the elapsed milliseconds.
// Bullets from both collect in World().enemyShots. The firing timers live in the gun type and not
// in the craft, so craft with the same gun add to one timer, and several tests set it by hand to
// start from a known value.
class Enemies : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The number is the ring count: -1 for guns that fire no ring, 4 for a ring of four shots.
        single = AddGunType("Plasma", -1);
        burst = AddGunType("Plasma2", -1);
        ring = AddGunType("Nova", 4);
        // After the name come the size, the hit points and the gun; a null gun makes an unarmed
        // craft.
        AddEnemyType("t_single", 2.5f, 10, single);
        AddEnemyType("t_burst", 2.5f, 10, burst);
        AddEnemyType("t_ring", 4.0f, 10, ring);
        AddEnemyType("t_unarmed", 3.0f, 10, nullptr);
        Ship().position = Point(0, -1000, 0);   // out of range unless a test moves it
    }
    // The look-ups find the res/ types first when names clash, so tests use names of their own.
    static Enemy* Make(const char* type, std::initializer_list<Point> waypoints)
    {
        Enemy* e = new Enemy(type);
        for (const Point& p : waypoints) e->AddWaypoint(p.x, p.y, p.z);   // z carries the speed
        World().AddEnemy(e);
        return e;
    }
    static size_t Shots() { return World().enemyShots.size(); }
    static Bullet& Shot(size_t i) { return *World().enemyShots[i]; }

    GunType* single = nullptr;
    GunType* burst = nullptr;
    GunType* ring = nullptr;
};

TEST_F(Enemies, ConstructionCopiesTheType)
{
    Enemy* e = Make("t_ring", {Point(1, 2, 3)});
    // The fixture's types follow the first enemyTypeCount entries in the order they were added, so
    // 2 further on is t_ring.
    EXPECT_EQ(e->type, World().enemyTypes[enemyTypeCount + 2].get());
    EXPECT_EQ(e->hitPoints, 10);
    EXPECT_FLOAT_EQ(e->GetSize(), 4.0f);
    EXPECT_FALSE(e->activated);
    EXPECT_FALSE(e->destroyed);
    EXPECT_EQ(e->waypointCount, 1);
    EXPECT_EQ(e->currentWaypoint, e->firstWaypoint);
    EXPECT_FLOAT_EQ(e->X(), 1.0f);
    EXPECT_FLOAT_EQ(e->Y(), 2.0f);

    // A name that matches no type still gives a usable object, with no hit points, so its Update
    // returns false from the first frame.
    Enemy* unknown = Make("t_nothing", {Point(0, 0, 1)});
    EXPECT_EQ(unknown->type, nullptr);
    EXPECT_EQ(unknown->hitPoints, 0);
    EXPECT_FLOAT_EQ(unknown->GetSize(), 0.0f);
    EXPECT_FALSE(unknown->Update(16.0f));   // no record, no crash
}

TEST_F(Enemies, WaypointsAreAppendedAfterTheFirst)
{
    Enemy* e = Make("t_single", {Point(0, 0, 1), Point(5, 0, 2), Point(5, 5, 3)});
    EXPECT_EQ(e->waypointCount, 3);
    EXPECT_EQ(e->currentWaypoint, e->firstWaypoint);
    EXPECT_FLOAT_EQ(e->firstWaypoint->next->speed, 2.0f);
    // The last pointer has to move with each append, or a third waypoint would replace the second
    // instead of following it.
    EXPECT_EQ(e->firstWaypoint->next->next, e->lastWaypoint);
    EXPECT_EQ(e->lastWaypoint->next, nullptr);
}

TEST_F(Enemies, FlightAlongWaypoints)
{
    // A leg's speed is that of the waypoint it starts from, times 5 units a second. Speed 5 for
    // 200 ms is 5 units, along (0.6, 0.8) to (3, 4). Speed 10 covers 10 units in the same time and
    // is not stopped at the waypoint 1 unit away.
    struct Case {
        const char* what;
        std::initializer_list<Point> path;
        float elapsed;
        int frames;
        float x, y;
    } cases[] = {
        {"single waypoint stays", {Point(3, 4, 5)}, 100, 5, 3, 4},
        {"speed 1 is 5 units a second", {Point(0, 0, 1), Point(10, 0, 1)}, 200, 1, 1, 0},
        {"diagonal leg", {Point(0, 0, 5), Point(30, 40, 1)}, 200, 1, 3, 4},
        {"0.2 apart jumps and stays", {Point(0, 0, 1), Point(0.2f, 0, 1)}, 16, 3, 0.2f, 0},
        {"speed 0 never arrives", {Point(0, 0, 0), Point(10, 0, 1)}, 16, 50, 0, 0},
        {"a long step overshoots", {Point(0, 0, 10), Point(1, 0, 1)}, 200, 1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* e = new Enemy("t_unarmed");
        for (const Point& p : c.path) e->AddWaypoint(p.x, p.y, p.z);
        for (int i = 0; i < c.frames; ++i) EXPECT_TRUE(e->Update(c.elapsed));
        EXPECT_NEAR(e->X(), c.x, 1e-5);
        EXPECT_NEAR(e->Y(), c.y, 1e-5);
        // This craft was never added to the world, so the test frees it itself.
        delete e;
    }
}

TEST_F(Enemies, OvershootTurnsBackAndArrivalMovesOnToTheNextLeg)
{
    Enemy* e = Make("t_unarmed", {Point(0, 0, 10), Point(1, 0, 1), Point(1, 10, 1)});
    e->Update(200);                    // to x = 10, past the second waypoint
    e->Update(170);                    // back by 8.5, to 1.5
    EXPECT_NEAR(e->X(), 1.5f, 1e-5);
    // Speed 10 is 50 units a second, so 3 ms is 0.15.
    e->Update(3);                      // 0.15 back: 1.35, still 0.35 away
    e->Update(3);                      // 1.2
    // Already only 0.2 away, but nearness is tested at the start of an Update, so the waypoint
    // changes in the next frame.
    EXPECT_EQ(e->currentWaypoint, e->firstWaypoint);
    EXPECT_NEAR(e->X(), 1.2f, 1e-5);
    e->Update(3);                      // 0.2 away: arrives at (1, 0) without moving on
    EXPECT_EQ(e->currentWaypoint, e->firstWaypoint->next);
    EXPECT_FLOAT_EQ(e->X(), 1.0f);
    EXPECT_FLOAT_EQ(e->Y(), 0.0f);
    e->Update(200);                    // the second leg at its own speed 1
    EXPECT_NEAR(e->Y(), 1.0f, 1e-5);
}

TEST_F(Enemies, FiresOnlyWithinFiftyUnits)
{
    // Exactly 50 away: no shot and no timer progress; 49.9: the shared timer advances.
    struct Case { Point ship; float timer; } cases[] = {
        {Point(30, 40, 0), 0.0f}, {Point(0, -50, 0), 0.0f}, {Point(0, 49.9f, 0), 100.0f}, {Point(-29.9f, -39.9f, 0), 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ship.x << "," << c.ship.y);
        // The gun type outlives each case, so without this the 100 ms of one case would show up in
        // the next. The last ship place is about 49.86 away, just in range.
        single->singleTimer = 0.0f;
        Ship().position = c.ship;
        Enemy* e = Make("t_single", {Point(0, 0, 1)});
        e->Update(100);
        EXPECT_FLOAT_EQ(single->singleTimer, c.timer);
    }
}

TEST_F(Enemies, SingleShotEvery300msAimedAtTheShip)
{
    Ship().position = Point(3, 4, 0);
    Enemy* e = Make("t_single", {Point(0, 0, 1)});
    e->Update(150);
    e->Update(150);   // 300 is not more than 300
    EXPECT_EQ(Shots(), 0u);
    e->Update(1);
    ASSERT_EQ(Shots(), 1u);
    // The timer restarts at 0; the millisecond beyond 300 is not carried over.
    EXPECT_FLOAT_EQ(single->singleTimer, 0.0f);
    // The ship is 5 units away at (3, 4), so the aim has length 1: 3 / 5 and 4 / 5.
    EXPECT_FLOAT_EQ(Shot(0).velocity.x, 0.6f);
    EXPECT_FLOAT_EQ(Shot(0).velocity.y, 0.8f);
    EXPECT_FLOAT_EQ(Shot(0).position.x, 0.0f);
    EXPECT_EQ(Shot(0).damage, 4);   // light plasma
}

TEST_F(Enemies, CraftSharingAGunTypeShareItsTimer)
{
    Ship().position = Point(0, 10, 0);
    Enemy* a = Make("t_single", {Point(0, 0, 1)});
    Enemy* b = Make("t_single", {Point(5, 0, 1)});
    // Set by hand so that both craft take part in World().Update from the first frame.
    a->activated = b->activated = true;
    World().Update(100);
    // Each craft adds the full 100 ms, so the shared timer runs twice as fast as the clock.
    EXPECT_FLOAT_EQ(single->singleTimer, 200.0f);
    World().Update(100);   // a carries it to 300, b past it: b fires, aimed from its own place
    ASSERT_EQ(Shots(), 1u);
    // From (5, 0) to (0, 10) is (-5, 10), of length sqrt(125). A shot from a would have x = 0.
    EXPECT_FLOAT_EQ(Shot(0).velocity.x, float(-5 / std::sqrt(125.0)));
}

TEST_F(Enemies, SingleShotsNeedNoRing)
{
    // A "Plasma" with a ring count fires nothing; names are matched exactly.
    GunType* ringed = AddGunType("Plasma", 12);
    GunType* lower = AddGunType("plasma", -1);
    // The kind comes from the name alone; the ring count is what holds the shots back later, in
    // Shoot.
    EXPECT_EQ(ringed->gunKind, GunType::KIND_SINGLE);
    EXPECT_EQ(lower->gunKind, GunType::KIND_NONE);
    // Ten calls of 200 ms make 2000 ms, far past the 300 ms of a single shot, so silence here is
    // not a matter of waiting.
    for (int i = 0; i < 10; ++i) {
        ringed->Shoot(Point(0, 0, 0), Point(0, 1, 0), 3, 200);
        lower->Shoot(Point(0, 0, 0), Point(0, 1, 0), 3, 200);
    }
    EXPECT_EQ(Shots(), 0u);
    GunType* ringedBurst = AddGunType("Plasma2", 3);
    for (int i = 0; i < 10; ++i) ringedBurst->Shoot(Point(0, 0, 0), Point(0, 1, 0), 3, 200);
    EXPECT_EQ(Shots(), 0u);
}

TEST_F(Enemies, BurstHasCeilOfTheShooterSizeShots)
{
    // Sizes round up, 2.5 to 3 and 0.1 to 1, while zero and negative sizes give no shots.
    struct Case { float size; size_t shots; } cases[] = {{2.5f, 3}, {3.0f, 3}, {0.1f, 1}, {5.5f, 6}, {0.0f, 0}, {-2.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        World().enemyShots.clear();
        burst->spreadTimer = 0.0f;
        burst->Shoot(Point(0, 0, 0), Point(0, 1, 0), c.size, 301);
        EXPECT_EQ(Shots(), c.shots);
        EXPECT_FLOAT_EQ(burst->spreadTimer, 0.0f);   // the timer restarts even when nothing flies
    }
}

TEST_F(Enemies, BurstIsARandomWalkDrawingXThenY)
{
    SeedRandom(99);
    double x = 2, y = 7;
    float expected[3][2];
    for (auto& e : expected) {
        // Rounded to float after every step, as a float coordinate would be, so the rounding
        // carries into the next shot as well. At size 2.5 the spread factor is exactly 1.
        x = float(x + SignedUnit(Random()) * 2.5f / 2.5);
        y = float(y + SignedUnit(Random()) * 2.5f / 2.5);
        e[0] = float(x);
        e[1] = float(y);
    }
    // Back to the same seed, so Shoot draws the very numbers used for the expected places.
    SeedRandom(99);
    burst->Shoot(Point(2, 7, 0), Point(0.6f, 0.8f, 0), 2.5f, 400);
    ASSERT_EQ(Shots(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Shot(i).position.x, expected[i][0]);
        EXPECT_FLOAT_EQ(Shot(i).position.y, expected[i][1]);
        EXPECT_FLOAT_EQ(Shot(i).velocity.x, 0.6f);
        EXPECT_FLOAT_EQ(Shot(i).velocity.y, 0.8f);
        EXPECT_EQ(Shot(i).damage, 8);
    }
}

TEST_F(Enemies, ShotsShowTheGunTypesImageElseThePlasmaImages)
{
    // Texture names are set by hand: no images are loaded without a context.
    GunType* const kinds[] = {single, burst, ring};
    const struct {
        int kind;
        unsigned int own;
        unsigned int expected;
    } cases[] = {
        {0, 31, 31}, {1, 32, 32}, {2, 33, 33},   // each gun type its own image
        {0, 0, 7},   {1, 0, 8},   {2, 0, 8},    // none loaded: single shots plasma, the rest plasma2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " own " << c.own);
        GunType* gun = kinds[c.kind];
        // A texture of 0 stands for no image of its own and brings in the fallback; 7 and 8 differ
        // from each other and from the own images, so the result tells which was used.
        gun->texture = c.own;
        gun->plasmaTexture = 7;
        gun->plasma2Texture = 8;
        World().enemyShots.clear();
        // 800 ms is past the interval of all three kinds, the ring's 750 included, so one call is
        // enough for each.
        gun->Shoot(Point(0, 0, 0), Point(0, 1, 0), 2.5f, 800);
        ASSERT_GT(Shots(), 0u);
        for (size_t i = 0; i < Shots(); ++i) EXPECT_EQ(Shot(i).texture, c.expected) << "shot " << i;
    }
}

TEST_F(Enemies, RingOfFourEvery750ms)
{
    ring->Shoot(Point(1, 2, 0), Point(1, 0, 0), 4, 750);
    EXPECT_EQ(Shots(), 0u);
    ring->Shoot(Point(1, 2, 0), Point(1, 0, 0), 4, 0.5f);
    ASSERT_EQ(Shots(), 4u);
    // Quarter turns starting straight up. The aim passed in is (1, 0), yet the first shot flies
    // along +y, so a ring ignores the aim.
    const float directions[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Shot(i).velocity.x, directions[i][0], 1e-6);
        EXPECT_NEAR(Shot(i).velocity.y, directions[i][1], 1e-6);
        EXPECT_FLOAT_EQ(Shot(i).position.x, 1.0f);
        EXPECT_FLOAT_EQ(Shot(i).position.y, 2.0f);
    }
    GunType* empty = AddGunType("Nova", 0);
    empty->Shoot(Point(0, 0, 0), Point(0, 1, 0), 4, 1000);
    // Still the four from before: a ring count of 0 adds nothing, though its timer restarts as if
    // it had fired.
    EXPECT_EQ(Shots(), 4u);
    EXPECT_FLOAT_EQ(empty->ringTimer, 0.0f);
}

TEST_F(Enemies, AbsurdBurstsAndRingsStayBounded)
{
    // Taken literally, this size asks for a billion shots and the ring below for two billion. Both
    // are cut, to at most 2000 together, but by no less than leaves over 100.
    burst->Shoot(Point(0, 0, 0), Point(0, 1, 0), 1e9f, 301);
    GunType* huge = AddGunType("Nova", 2000000000);
    huge->Shoot(Point(0, 0, 0), Point(0, 1, 0), 1, 751);
    EXPECT_GT(Shots(), 100u);
    EXPECT_LE(Shots(), 2000u);
}

TEST_F(Enemies, UnarmedCraftNeverFires)
{
    Ship().position = Point(0, 10, 0);
    Enemy* e = Make("t_unarmed", {Point(0, 0, 1)});
    // Ten seconds in all with the ship 10 units away, so neither range nor timing explains the
    // silence.
    for (int i = 0; i < 100; ++i) e->Update(100);
    EXPECT_EQ(Shots(), 0u);
}

TEST_F(Enemies, ShipRightOnTheCraftGivesNoShot)
{
    // No direction to aim in: nothing is fired, the timer stands, nothing becomes NaN.
    Ship().position = Point(4, 4, 0);
    Enemy* e = Make("t_single", {Point(4, 4, 1)});
    // Another 100 ms would pass 300, so a shot would be due if there were a direction to fire in.
    single->singleTimer = 299.0f;
    e->Update(100);
    EXPECT_EQ(Shots(), 0u);
    EXPECT_FLOAT_EQ(single->singleTimer, 299.0f);
    Ship().position = Point(4, 5, 0);
    // The kept 299 becomes 399, and the ship straight above gives the aim (0, 1).
    e->Update(100);
    ASSERT_EQ(Shots(), 1u);
    EXPECT_FALSE(std::isnan(Shot(0).velocity.x));
    EXPECT_FLOAT_EQ(Shot(0).velocity.y, 1.0f);
}

TEST_F(Enemies, FiresFromTheWaypointItJumpedTo)
{
    // Straight above the second waypoint: the aim is exactly (0, 1) only if it is taken after the
    // jump. From the first waypoint it would lean slightly to the right.
    Ship().position = Point(0.2f, 20, 0);
    Enemy* e = Make("t_single", {Point(0, 0, 1), Point(0.2f, 0, 1)});
    single->singleTimer = 300.0f;
    e->Update(1);
    ASSERT_EQ(Shots(), 1u);
    EXPECT_FLOAT_EQ(Shot(0).position.x, 0.2f);
    EXPECT_FLOAT_EQ(Shot(0).velocity.y, 1.0f);
}

TEST_F(Enemies, UpdateReportsRemainingHitPoints)
{
    Enemy* e = Make("t_unarmed", {Point(0, 0, 1)});
    EXPECT_TRUE(e->Update(16));
    e->hitPoints = 0;
    EXPECT_FALSE(e->Update(16));
    // Damage can take a craft below zero, so the result must test for more than 0 and not for
    // exactly 0.
    e->hitPoints = -5;
    EXPECT_FALSE(e->Update(16));
}

}  // namespace
