/*
 * Drives a ship through single frames and long runs, checking its strength, damage, guns,
 * steering, limits, shield and contact with the ground. A request only sets a flag; the next
 * Update turns the flags into velocity or shots and clears them, so steering that is held has to
 * be requested again before each frame. The ship works on the shared Settings, Camera and
 * SceneManager, and its shots and explosions are counted in the scene's lists. Since the ground
 * can hurt the ship, a case either armours it or works the contact into the expected numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Settings.h"
#include "enemies/ParticleEmitter.h"
#include "player/Bullet.h"
#include "player/HomingGun.h"
#include "player/PlasmaGun.h"
#include "player/Player.h"
#include "player/RocketGun.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

// A ship of the test's own in a clean world with no scroll, the camera at the start and the default
// settings (no autofire, normal difficulty), as every test starts.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { ship.reset(new Player()); }
    void TearDown() override
    {
        ship.reset();
        // Shots and explosions live in the shared scene, so they are dropped here before another
        // case counts its own.
        SceneManager::Instance().Clear();
    }

    // Ground contact depends on the terrain the world holds, so tests that don't care make the ship
    // tough enough to ignore it.
    void Armour() { ship->hull = ship->shield = 1e9f; }

    // Whether the ground (or the lack of any) touches the ship at its current spot.
    static bool Scrapes(const Player& p)
    {
        // A height of zero or more counts as contact. The casts cut towards zero, so a ship at
        // (3.5, -2.5) is tested against the ground at (3, -2).
        return SceneManager::Instance().GetTerrainHeight(int(p.position.x), int(p.position.y)) >= 0;
    }
    // Contact costs the whole milliseconds of the frame: 16 for a frame of 16.7 ms, nothing for
    // one of 0.8 ms.
    static int ContactDamage(const Player& p, float elapsed) { return Scrapes(p) ? int(elapsed) : 0; }

    std::unique_ptr<Player> ship;
};

}  // namespace

TEST_F(PlayerTest, DifficultyFixesStrengthAndSize)
{
    struct Case {
        int difficulty;
        float hull;
        float shield;
        float radius;
    } cases[] = {
        {0, 100, 150, 1.9f}, {1, 50, 50, 2.3f}, {2, 20, 20, 3.1f}, {3, 50, 50, 2.3f}, {-1, 50, 50, 2.3f},
    };
    for (const Case& c : cases) {
        // The constructor reads the difficulty, so it has to be set before the ship is made.
        // Values outside 0 to 2 give the same ship as 1.
        Settings::Instance().iDifficulty = c.difficulty;
        Player p;
        EXPECT_EQ(p.maxHull, c.hull) << c.difficulty;
        EXPECT_EQ(p.hull, c.hull) << c.difficulty;
        EXPECT_EQ(p.maxShield, c.shield) << c.difficulty;
        EXPECT_EQ(p.shield, c.shield) << c.difficulty;
        EXPECT_EQ(p.radius, c.radius) << c.difficulty;
        EXPECT_FALSE(p.dead);
        for (int gun = 0; gun < 3; ++gun) EXPECT_EQ(p.GetGunLevel(gun), 0);
    }
}

TEST_F(PlayerTest, ExhaustBurnsBehindTheShipInItsOwnFrame)
{
    const ParticleEmitter& e = *ship->exhaust;
    // At 0.15 a millisecond, a frame of 16.7 ms gives birth to two particles, so at that pace six
    // slots are reused after three frames, long before the lifetime of 500 ms is over.
    EXPECT_EQ(e.count, 6);
    EXPECT_EQ(e.origin.x, 0.035f);
    EXPECT_EQ(e.origin.y, -0.9f);
    EXPECT_EQ(e.origin.z, 0.1f);
    EXPECT_EQ(e.direction.y, -2.0f);
    EXPECT_EQ(e.rate, 0.15f);
    EXPECT_EQ(e.lifetime, 500.0f);
    EXPECT_EQ(e.halfSize, 0.3f);
    EXPECT_FALSE(e.followScroll);

    ship->position = Point(10, 20, 0);
    ship->Update(16.0f, false);
    EXPECT_EQ(ship->exhaust->origin.x, 0.035f) << "the ship never moves the flame's origin";
}

TEST_F(PlayerTest, DamageTakesTheShieldFirstThenTheHull)
{
    // The shield absorbs what it can and the hull takes the rest: 25 points against a shield of 10
    // leave 15 for a hull of 50, which drops to 35. The hull may go below zero, as 100 points show
    // with -40.
    struct Case {
        float shield;
        float hull;
        int amount;
        float shieldAfter;
        float hullAfter;
        bool dead;
    } cases[] = {
        {10, 50, 25, 0, 35, false},
        {10, 50, 5, 5, 50, false},
        {10, 50, 10, 0, 50, false},
        {10, 50, 60, 0, 0, true},    // exactly zero is the end
        {10, 50, 100, 0, -40, true},
        {0, 1, 1, 0, 0, true},
        {0.5f, 50, 1, 0, 49.5f, false},
    };
    for (const Case& c : cases) {
        Player p;
        p.shield = c.shield;
        p.hull = c.hull;
        p.Damage(c.amount);
        EXPECT_EQ(p.shield, c.shieldAfter) << c.shield << "/" << c.hull << " - " << c.amount;
        EXPECT_EQ(p.hull, c.hullAfter) << c.shield << "/" << c.hull << " - " << c.amount;
        EXPECT_EQ(p.dead, c.dead) << c.shield << "/" << c.hull << " - " << c.amount;
    }
}

TEST_F(PlayerTest, GunLevelsAreClampedAndUnknownGunsIgnored)
{
    // Levels are held to 0 to 15, and a gun number outside 0 to 2 changes none of the three guns.
    struct Case {
        int gun;
        int level;
        int rocket, plasma, homing;
    } cases[] = {
        {0, 20, 15, 0, 0}, {1, -3, 0, 0, 0}, {5, 4, 0, 0, 0}, {-1, 4, 0, 0, 0},
        {2, 7, 0, 0, 7},   {1, 15, 0, 15, 0}, {0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Player p;
        p.SetGunLevel(c.gun, c.level);
        EXPECT_EQ(p.GetGunLevel(0), c.rocket) << c.gun << " <- " << c.level;
        EXPECT_EQ(p.GetGunLevel(1), c.plasma) << c.gun << " <- " << c.level;
        EXPECT_EQ(p.GetGunLevel(2), c.homing) << c.gun << " <- " << c.level;
        // The level must reach the gun object itself, not just the value that GetGunLevel reports.
        EXPECT_EQ(p.rocketGun->level, c.rocket);
        EXPECT_EQ(p.plasmaGun->level, c.plasma);
        EXPECT_EQ(p.homingGun->level, c.homing);
    }
}

TEST_F(PlayerTest, HeldSteeringSettlesAtThreeQuartersWhateverTheFrameTime)
{
    Armour();
    // A request adds 0.004 of velocity per millisecond while damping takes 8 % every 15 ms. The
    // two balance at 0.004 x 15 / 0.08 = 0.75, and the frame time drops out of that sum.
    for (float frameMs : {10.0f, 15.0f, 16.7f, 33.3f}) {
        ship->position = Point(-31, 0, 0);
        ship->velocity = Point();
        float before = ship->position.x;
        // Stepping by whole milliseconds only sets the number of frames, 125 of them at 16.7 ms.
        // Starting from -31, about two seconds of travel end short of the edge at 32, so no
        // push-back disturbs the result.
        for (int t = 0; t < 2000; t += int(frameMs)) {
            before = ship->position.x;
            ship->RequestRight();
            ship->Update(frameMs, false);
        }
        ASSERT_LT(ship->position.x, 32.0f);
        // Dividing the last frame's move by frameMs / 35 turns it back into a velocity.
        EXPECT_NEAR((ship->position.x - before) / (frameMs / 35), 0.75f, 1e-3) << frameMs << " ms frames";
        EXPECT_EQ(ship->position.y, 0.0f);
    }
}

TEST_F(PlayerTest, RequestsLastOneFrame)
{
    Armour();
    ship->RequestLeft();
    ship->RequestUp();
    ship->RequestFire();
    ship->Update(15.0f, false);
    EXPECT_FALSE(ship->wantLeft || ship->wantRight || ship->wantUp || ship->wantDown || ship->wantFire);
    // The second Update gets no requests, so any flag left standing would add to this velocity
    // instead of letting it shrink.
    const Point v = ship->velocity;
    EXPECT_LT(v.x, 0.0f);
    EXPECT_GT(v.y, 0.0f);
    ship->Update(15.0f, false);
    EXPECT_FLOAT_EQ(ship->velocity.x, v.x * 0.92f) << "only damping on a frame without requests";
}

TEST_F(PlayerTest, BeyondTheEdgeARequestOutwardsAndThePushBackCancel)
{
    Armour();
    ship->position = Point(33, 0, 0);
    // Outside the edge at 32 the request and the push-back are equal and opposite, which leaves
    // damping alone to act on this speed. The ship coasts about one and a half units further, and
    // 300 frames are ample for it to come to rest.
    ship->velocity = Point(0.3f, 0, 0);
    float x = 0;
    for (int frame = 0; frame < 300; ++frame) {
        ship->RequestRight();
        x = ship->position.x;
        ship->Update(16.0f, false);
    }
    // Coasted to rest a little beyond the edge instead of being pushed back in.
    EXPECT_GT(ship->position.x, 33.0f);
    EXPECT_NEAR(ship->position.x, x, 1e-5);
    EXPECT_NEAR(ship->velocity.x, 0.0f, 1e-6);

    // Without the request the same ship is pushed back towards the play area.
    ship->Update(16.0f, false);
    EXPECT_LT(ship->velocity.x, 0.0f);
}

TEST_F(PlayerTest, SoftLimitsPushBackOnEverySide)
{
    Armour();
    // With the scroll at 100 the limits in y are 79 and 127; in x they are -32 and 32. A ship
    // exactly on a limit is not pushed, as the last two cases show.
    Camera::Instance().scroll = 100.0f;
    struct Case {
        Point at;
        float vx, vy;   // signs of the push
    } cases[] = {
        {Point(32.5f, 100, 0), -1, 0}, {Point(-32.5f, 100, 0), 1, 0}, {Point(0, 78.5f, 0), 0, 1},
        {Point(0, 127.5f, 0), 0, -1},  {Point(32, 79, 0), 0, 0},      {Point(-32, 127, 0), 0, 0},
    };
    for (const Case& c : cases) {
        ship->position = c.at;
        ship->velocity = Point();
        ship->Update(10.0f, false);
        // Testing both signs on each axis means that an expected 0 demands no push at all, not
        // merely none in one direction.
        EXPECT_EQ(ship->velocity.x > 0, c.vx > 0) << c.at.x << "," << c.at.y;
        EXPECT_EQ(ship->velocity.x < 0, c.vx < 0) << c.at.x << "," << c.at.y;
        EXPECT_EQ(ship->velocity.y > 0, c.vy > 0) << c.at.x << "," << c.at.y;
        EXPECT_EQ(ship->velocity.y < 0, c.vy < 0) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PlayerTest, NoVelocityBeyondOneSurvivesIntoTheMove)
{
    Armour();
    struct Case {
        Point at;
        // A pointer to the request method lets each row choose its own steering.
        void (Player::*request)();
        float frameMs;
        float dx, dy;   // move in units of frameMs / 35
    } cases[] = {
        {Point(40, 0, 0), &Player::RequestLeft, 500, -1, 0},    // request and push-back together: -4
        {Point(-40, 0, 0), &Player::RequestRight, 500, 1, 0},
        {Point(0, -30, 0), &Player::RequestUp, 300, 0, 1},
        {Point(0, 40, 0), &Player::RequestDown, 300, 0, -1},
        {Point(0, 0, 0), &Player::RequestRight, 100, 0.4f, 0},  // below the limit it moves as steered
    };
    for (const Case& c : cases) {
        ship->position = c.at;
        ship->velocity = Point();
        (ship.get()->*c.request)();
        ship->Update(c.frameMs, false);
        // In the first case 500 ms of request and of push-back add -2 each. The sum of -4 is cut
        // to -1 before the move, so the ship goes 500 / 35 = 14.3 units left instead of 57. In the
        // last case 100 ms give 0.4, which passes uncut.
        EXPECT_NEAR(ship->position.x - c.at.x, c.dx * c.frameMs / 35, 1e-4) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(ship->position.y - c.at.y, c.dy * c.frameMs / 35, 1e-4) << c.at.x << "," << c.at.y;
    }

    // Height is not limited.
    ship->position = Point();
    ship->velocity = Point(0, 0, 5);
    // A frame of 35 ms covers a velocity exactly once, so the full 5 shows that z is neither
    // limited nor damped before the move.
    ship->Update(35.0f, false);
    EXPECT_FLOAT_EQ(ship->position.z, 5.0f);
}

TEST_F(PlayerTest, DriftsWithTheScrollAndSlowsNearTheLevelEnd)
{
    Armour();
    SceneManager::Instance().scrollSpeed = 0.02f;
    Camera::Instance().scroll = 0.0f;
    for (bool nearEnd : {false, true}) {
        ship->position = Point(0, 0, 0);
        ship->velocity = Point();
        ship->Update(15.0f, nearEnd);
        // The scroll carries the ship 0.02 x 15 = 0.3 up the level in this frame, and near the end
        // that is divided by 3.5.
        EXPECT_NEAR(ship->position.y, nearEnd ? 0.3f / 3.5f : 0.3f, 1e-6) << nearEnd;
    }
}

TEST_F(PlayerTest, ShieldRegeneratesUpToItsCapEvenWhenDestroyed)
{
    // Frames under a millisecond scrape nothing off, whatever ground the world holds.
    struct Case {
        float shield;
        bool dead;
        float after;
    } cases[] = {
        {10, false, 10 + 0.8f / 400},
        {10, true, 10 + 0.8f / 400},
        {49.999f, false, 50},
        {50, true, 50},
    };
    // A frame of 0.8 ms brings back 0.8 / 400 = 0.002 of shield. From 49.999 that would pass the
    // cap of 50, so the result stops there.
    for (const Case& c : cases) {
        ship->shield = c.shield;
        ship->dead = c.dead;
        ship->Update(0.8f, false);
        EXPECT_FLOAT_EQ(ship->shield, c.after) << c.shield << (c.dead ? " dead" : "");
    }

    // 400 ms bring back one point, less whatever the ground takes.
    ship->dead = false;
    ship->shield = 20;
    ship->hull = 1e6f;
    // Taken before the Update, and still right during it, because the ship is at rest and stays
    // over the same ground.
    const int contact = ContactDamage(*ship, 400.0f);
    ship->Update(400.0f, false);
    // Comparing the sum of shield and hull makes it irrelevant how the contact damage is split
    // between them.
    EXPECT_FLOAT_EQ(ship->shield + ship->hull, 20 + 1 + 1e6f - contact);
}

TEST_F(PlayerTest, FiresOnRequestOrAutofireButNeverWhenDestroyed)
{
    struct Case {
        bool request;
        bool autofire;
        bool dead;
        bool fires;
    } cases[] = {
        {true, false, false, true},
        {false, true, false, true},
        {false, false, false, false},
        {true, false, true, false},
        {false, true, true, false},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count below holds this ship's shots alone.
        SceneManager::Instance().Clear();
        Settings::Instance().bAutofire = c.autofire;
        Player p;
        p.hull = p.shield = 1e9f;
        p.dead = c.dead;
        for (int gun = 0; gun < 3; ++gun) p.SetGunLevel(gun, 1);
        if (c.request) p.RequestFire();
        p.Update(16.0f, false);
        // One rocket, two plasma shots, one missile.
        EXPECT_EQ(SceneManager::Instance().playerShots.size(), c.fires ? 4u : 0u)
            << c.request << c.autofire << c.dead;
        // The guns' first frame of cooldown already counts down.
        EXPECT_EQ(p.rocketGun->cooldown, c.fires ? 750 - 16 : 0);
        EXPECT_EQ(p.homingGun->cooldown, c.fires ? 1425 - 16 : 0);
    }
}

TEST_F(PlayerTest, AutofireKeepsEveryGunGoingAtItsOwnInterval)
{
    Armour();
    Settings::Instance().bAutofire = true;
    ship->SetGunLevel(Player::GUN_ROCKET, 2);   // 2 rockets every 750
    ship->SetGunLevel(Player::GUN_PLASMA, 0);
    ship->SetGunLevel(Player::GUN_HOMING, 15);  // 1 missile every 375
    // Rockets leave at 0 and 750 ms, two at a time, and missiles at 0, 375, 750 and 1125 ms, which
    // makes eight shots. The run stops just before the next rocket volley falls due. Only the ship
    // is updated here, not the scene that holds the shots.
    for (int frame = 0; frame < 150; ++frame) ship->Update(10.0f, false);   // 1.5 s
    EXPECT_EQ(SceneManager::Instance().playerShots.size(), 2u * 2u + 4u);
}

TEST_F(PlayerTest, GroundContactScrapesTruncatedFrameTimeAndExplodes)
{
    for (float frameMs : {16.7f, 0.5f, 33.0f}) {
        SceneManager::Instance().Clear();
        ship.reset(new Player());   // full shield: regeneration adds nothing
        ship->position = Point(3.5f, -2.5f, 0);
        // Asked before the Update, while the ship is still on the spot that was set.
        const bool scrapes = Scrapes(*ship);
        const float before = ship->shield + ship->hull;
        ship->Update(frameMs, false);
        EXPECT_EQ(ship->shield + ship->hull, before - (scrapes ? int(frameMs) : 0)) << frameMs;
        // The explosion depends on contact alone: at 0.5 ms the damage is cut to zero, yet one
        // still appears.
        EXPECT_EQ(SceneManager::Instance().explosions.size(), scrapes ? 1u : 0u) << frameMs;
    }
    // Where there is no ground at all the world reports height 0, so the ship scrapes.
    SceneManager::Instance().Clear();
    // Runs only if the world holds no terrain; otherwise this last check is passed over.
    if (SceneManager::Instance().sections == nullptr && SceneManager::Instance().GetTerrainHeight(3, -2) == 0.0f) {
        ship.reset(new Player());
        ship->Update(16.7f, false);
        EXPECT_EQ(ship->shield, ship->maxShield - 16);
    }
}

TEST_F(PlayerTest, ADestroyedShipExplodesOnEveryFrame)
{
    ship->dead = true;
    auto& explosions = SceneManager::Instance().explosions;
    for (int frame = 1; frame <= 5; ++frame) {
        // Explosions pile up in the scene from frame to frame, so each frame is judged by what it
        // adds: one for being destroyed and a second if the ground is touched.
        const size_t before = explosions.size();
        const bool scrapes = Scrapes(*ship);
        ship->Update(16.0f, false);
        EXPECT_EQ(explosions.size() - before, scrapes ? 2u : 1u) << "frame " << frame;
        EXPECT_TRUE(ship->dead) << "nothing brings it back";
    }
}

TEST_F(PlayerTest, FullArsenalInTheWorldKeepsABoundedFiniteSwarmOfShots)
{
    SceneManager& world = SceneManager::Instance();
    // The scene's own ship is used instead of the fixture's, since world.Update has to move ship
    // and shots together.
    Player& p = *world.GetPlayer();
    p.hull = p.shield = 1e9f;
    p.position = Point(-15, 3, 0);
    for (int gun = 0; gun < 3; ++gun) p.SetGunLevel(gun, 15);
    Settings::Instance().bAutofire = true;

    size_t most = 0;
    for (int frame = 0; frame < 600; ++frame) {   // ten seconds
        world.Update(16.7f);
        most = std::max(most, world.playerShots.size());
    }
    // Every shot expires: at most one lifetime's worth of volleys is ever in flight.
    const size_t bound = 9 * (2500 / 750 + 1) + 7 * (2500 / 50 + 1) + (4000 / 375 + 1);
    EXPECT_LE(most, bound);
    // The lower bound keeps the check above from passing merely because the guns fell silent.
    EXPECT_GT(world.playerShots.size(), 300u);
    for (auto& shot : world.playerShots) {
        ASSERT_TRUE(std::isfinite(shot->position.x) && std::isfinite(shot->position.y));
        ASSERT_TRUE(std::isfinite(shot->velocity.x) && std::isfinite(shot->velocity.y));
    }
}
