#pragma once
// Shared set-up of the world tests: the world singleton reset to an empty scene, a camera that sees
// a known box, a seeded generator, and small stand-ins for shots and craft whose behaviour the test
// chooses. Log lines written by a test are read back from Kaldrex.log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/LogManager.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "pilots/LevelFlight.h"
#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "enemies/Waypoint.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "support/TempDir.h"
#include "world/Camera.h"
#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

namespace worldtest {

using flight::SetView;   // the camera sees x0..x1 by y0..y1 in the plane

inline void SeeNothing() { SetView(10000, 10001, 10000, 10001); }

// A shot that stays put and lives as long as the test says; counts its updates.
struct TestShot : Bullet {
    TestShot(float x, float y, float halfSize_, int damage_, bool alive_ = true)
        : Bullet(Point(x, y, 0), Point(0, 0, 0), 0, 2500, damage_, false, halfSize_), alive(alive_) {}
    ~TestShot() override
    {
        if (onDestroy) onDestroy();
    }
    bool Update(float) override
    {
        ++updates;
        return alive;
    }
    bool alive;
    int updates = 0;
    void (*onDestroy)() = nullptr;
};

// A craft of a given size that stays put; alive while it has hit points, and may hand the world a
// shot or an explosion from its update, as guns and deaths do.
struct TestEnemy : Enemy {
    TestEnemy(float x, float y, float size_, int hp) : size(size_)
    {
        AddWaypoint(x, y, 0);
        hitPoints = hp;
    }
    float GetSize() override { return size; }
    bool Update(float) override
    {
        ++updates;
        if (shotOnUpdate) {
            SceneManager::Instance().AddEnemyShot(shotOnUpdate);
            shotOnUpdate = nullptr;
        }
        return hitPoints > 0;
    }
    float size;
    int updates = 0;
    Bullet* shotOnUpdate = nullptr;
};

// Everything the log gained since the mark, one entry per line, without the level/file/line prefix.
class LogWatch {
public:
    LogWatch() { Mark(); }
    void Mark()
    {
        LOG(TRACE, "%s", "-- test mark --");
        std::ifstream in("Kaldrex.log", std::ios::binary | std::ios::ate);
        offset = in ? std::streamoff(in.tellg()) : 0;
    }
    std::vector<std::string> Lines() const
    {
        std::ifstream in("Kaldrex.log", std::ios::binary);
        in.seekg(offset);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            const size_t cut = line.find(": ", line.find(" : ") + 3);
            lines.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
        }
        return lines;
    }
    // Whole lines with their prefix, for checks of level and source file.
    std::vector<std::string> RawLines() const
    {
        std::ifstream in("Kaldrex.log", std::ios::binary);
        in.seekg(offset);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& l : Lines()) n += l == text;
        return n;
    }
    int CountPrefix(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& l : Lines()) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    std::streamoff offset = 0;
};

// Moves the test into a directory of its own with res/ linked in: test processes that run side by
// side each write (and at their start empty) the Kaldrex.log of their working directory, so a test
// that reads the log back must not share one. The directory goes, with what the test wrote there, when
// the test ends.
class PrivateDir {
public:
    PrivateDir() : folder("kaldrex_worldrun_")
    {
        char cwd[4096];
        if (!getcwd(cwd, sizeof(cwd)) || folder.path().empty()) {
            ADD_FAILURE() << "no directory of its own";
            return;
        }
        previous = cwd;
        if (symlink((previous + "/res").c_str(), folder.File("res").c_str()) != 0 ||
            chdir(folder.path().c_str()) != 0) {
            ADD_FAILURE() << "could not move into " << folder.path();
        }
    }
    ~PrivateDir()
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0) ADD_FAILURE() << "could not return to " << previous;
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

    std::string File(const std::string& name) const { return folder.File(name); }

private:
    testsupport::TempDir folder;
    std::string previous;
};

// The world as an empty scene (every test starts with it empty, a fresh ship at the origin and the
// game's own type records, their gun timers at 0): a level long enough never to end, a camera that
// sees everything near the origin, a seeded generator, and a directory of the test's own.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        privateDir.reset(new PrivateDir());
        SceneManager& w = World();
        w.levelLength = 100000;
        SetView(-1000, 1000, -1000, 1000);
        SeedRandom(12345);
        gunTypeCount = w.gunTypes.size();
        enemyTypeCount = w.enemyTypes.size();
    }
    void TearDown() override
    {
        World().Clear();   // before the directory goes: nothing the test made outlives it
        privateDir.reset();
    }

    static SceneManager& World() { return SceneManager::Instance(); }
    static Player& Ship() { return *World().GetPlayer(); }

    GunType* AddGunType(const char* name, int ringCount)
    {
        GunType* gun = new GunType(name, "", 0, 0.0f, 0.0f, ringCount);
        World().gunTypes.emplace_back(gun);
        return gun;
    }
    EnemyType* AddEnemyType(const char* name, float size, int hp, GunType* gun)
    {
        EnemyType* type = new EnemyType(name, hp, gun ? gun->name : "", "", size, true, 0.0f);
        type->gunType = gun;
        World().enemyTypes.emplace_back(type);
        return type;
    }

    // Explosions of a given size (the ship's own are of size 2).
    int ExplosionsOfSize(float size) const
    {
        int n = 0;
        for (auto& e : World().explosions) n += e->size == size;
        return n;
    }

    // Writes a file of the test's own and returns its path.
    std::string WriteFile(const std::string& name, const std::string& text) const
    {
        const std::string path = privateDir->File(name);
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    size_t gunTypeCount = 0;
    size_t enemyTypeCount = 0;
    std::unique_ptr<PrivateDir> privateDir;
};

}  // namespace worldtest
