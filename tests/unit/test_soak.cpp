// Long play with the real world and the game's own data, at fixed 16 ms frames: games one after the
// other, each with a visit to the shop (weapons bought, the ship firing), level 1 flown by a simple
// autopilot until the ship is lost (then 3 s more, as the level stage shows the wreck) or the boss is
// beaten, the later shop and the level after it, and the world reset for the next game.
//
// The suite flies two minutes of game time; KALDREX_SOAK_MINUTES asks for more (thirty for a real
// soak, best under the sanitizer build, whose leak check then covers the whole run). Memory must stay
// flat: each load of level 1 gives the world the same objects, each reset leaves it empty, and the
// resident size at the end is within a margin of the size after the first game. (How many shots fly
// at once is no measure: the boss's last phase fires thousands a second.)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "enemies/Boss1.h"
#include "pilots/Autopilot.h"
#include "pilots/LevelFlight.h"
#include "test_world_fixture.h"
#include "world/SceneSection.h"

using namespace worldtest;
using namespace flight;

namespace {

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t SectionCount(const SceneManager& world)
{
    size_t n = 0;
    for (const SceneSection* s = world.sections; s; s = s->next) ++n;
    return n;
}

// Everything the world holds that a frame can add to.
size_t LiveObjects(const SceneManager& world)
{
    return world.playerShots.size() + world.enemyShots.size() + world.enemies.size() + world.explosions.size() +
           SectionCount(world);
}

double SoakMinutes()
{
    const char* text = std::getenv("KALDREX_SOAK_MINUTES");
    const double minutes = text ? std::atof(text) : 0.0;
    return minutes > 0.0 ? minutes : 2.0;
}

class Soak : public WorldTest {
protected:
    // Advances the world and the camera by one frame, as the main loop does.
    void Frame(bool pilot)
    {
        SceneManager& world = World();
        FollowCamera();
        autopilot.careless = careless;
        if (pilot && !Ship().dead) autopilot.Steer(world);
        world.Update(kFrame);
        Camera::Instance().Update(kFrame);
        gameMs += kFrame;
        peakObjects = std::max(peakObjects, LiveObjects(world));
    }

    // The shop's scene: its set-up, weapons bought with its points, a few seconds of the firing ship.
    void Shop(int points, int game)
    {
        // Without a context the set-up ends at the detail texture; the ground is built here, or the
        // ship would scrape on ground of height 0.
        if (!World().LoadLevel(0)) {
            EXPECT_TRUE(World().BuildTerrain("res/lvl/shopground.tga"));
        }
        Player& ship = Ship();
        for (int i = 0; i < points; ++i) {
            const int gun = (game + i) % 3;
            ship.SetGunLevel(gun, ship.GetGunLevel(gun) + 1 + game % 5);
        }
        if (game % 4 == 2) {   // now and then a full arsenal, strong enough for the boss
            for (int gun = 0; gun < 3; ++gun) ship.SetGunLevel(gun, 15);
        }
        for (int t = 0; t < 2000; t += int(kFrame)) {
            ship.RequestFire();
            Frame(false);
        }
    }

    // Level 1 as far as a context-free run allows; the sections and craft that loading gave.
    size_t LoadLevelOne()
    {
        SceneManager& world = World();
        if (!world.LoadLevel(1)) {
            EXPECT_TRUE(world.BuildTerrain("res/lvl/1/level1ground.tga"));
            EXPECT_TRUE(world.LoadLevelFile("res/lvl/1/level1.kdx"));
        }
        return LiveObjects(world);
    }

    // Flies level 1 until the ship has been lost for 3 s or the level is over; true if the ship survived.
    bool FlyLevelOne()
    {
        SceneManager& world = World();
        float deadFor = 0.0f, stoppedFor = 0.0f;
        for (;;) {
            Frame(true);
            if (Ship().dead && (deadFor += kFrame) > 3000.0f) return false;
            if (world.scrollSpeed == 0.0f && (stoppedFor += kFrame) > 10000.0f) return true;
        }
    }

    double gameMs = 0.0;
    size_t peakObjects = 0;
    bool careless = false;
    Autopilot autopilot;
};

TEST_F(Soak, GamesAfterGamesKeepMemoryFlat)
{
    SceneManager& world = World();
    const double targetMs = SoakMinutes() * 60000.0;

    size_t levelObjects = 0;     // what every load of level 1 must give
    size_t firstPeak = 0;        // the most objects the first game ever held at once
    long firstGameKb = 0;
    int games = 0, lost = 0;
    float farthest = 0.0f;
    int bossesBeaten = 0;
    while (gameMs < targetMs || games < 4) {
        world.Reset();
        Settings::Instance().iDifficulty = games % 3;
        world.Reset();           // the ship of the next game takes the difficulty, as after a loss
        SeedRandom(unsigned(1000 + games));
        careless = games % 2 == 1;
        Shop(7, games);

        const size_t loaded = LoadLevelOne();
        if (games == 0) levelObjects = loaded;
        EXPECT_EQ(loaded, levelObjects) << "game " << games;
        ASSERT_GT(loaded, 10u) << "level 1 must have its ground and craft";

        const bool survived = FlyLevelOne();
        bossesBeaten += std::none_of(world.enemies.begin(), world.enemies.end(),
                                     [](const std::unique_ptr<Enemy>& e) { return dynamic_cast<Boss1*>(e.get()); });
        farthest = std::max(farthest, Camera::Instance().scroll);
        if (survived) {
            Shop(3, games);
            world.LoadLevel(2);  // the level after the second shop has no data: a still, empty scene
            for (int t = 0; t < 3000; t += int(kFrame)) Frame(true);
        } else {
            ++lost;
        }
        world.Reset();
        EXPECT_EQ(LiveObjects(world), 0u);
        if (games == 0) {
            firstPeak = peakObjects;
            firstGameKb = ResidentKb();
        }
        ++games;
    }
    const long endKb = ResidentKb();

    std::printf("[ soak ] %.1f min of game time: %d games, %d ships lost, %d bosses beaten "
                "(farthest scroll %.0f); peak %zu objects (first game %zu); "
                "resident %ld kB after the first game, %ld kB at the end\n",
                gameMs / 60000.0, games, lost, bossesBeaten, farthest, peakObjects, firstPeak, firstGameKb, endKb);
    EXPECT_GT(lost, 0) << "the autopilot should lose some ships";
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in quarantine (256 MB by default) before they return.
    const long marginKb = 320 * 1024;
#else
    const long marginKb = 48 * 1024;
#endif
    EXPECT_LE(endKb, firstGameKb + marginKb);
}

}  // namespace
