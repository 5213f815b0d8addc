#pragma once
// Every test starts from the state a fresh start of the test program gives it, so that it behaves the
// same whether CTest runs it alone in a process of its own or the whole program runs every test in one
// process, in any order. The listener puts back, before each test:
//   - the working directory and the environment the program started with;
//   - the shell's globals: no stage, stage counter 0, no key held, not quitting, active, not paused,
//     the window at the default resolution, no shaders or buffer objects decided yet;
//   - the desktop's own messages and counter (no recording written or played, no frame observer) and
//     no message waiting;
//   - the settings at their defaults (never read from a Kaldrex.ini that happens to lie around);
//   - the music library closed, as a run has it before its first sound manager: the game's own
//     manager, once a test has made it, would otherwise hold the output for the rest of the run
//     (its handles stay valid for freeing);
//   - the generator's first seed and a camera with no scroll, no lift and no planes;
//   - the world: empty, a new ship, no scroll or level, and the gun and enemy type records exactly as
//     read from res/ at the start (timers at 0, records added by a test gone).
// GL objects (textures, display lists, programs) live as long as the context and are not touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Kaldrex.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "platform/Music.h"
#include "platform/Recording.h"
#include "platform/Window.h"
#include "stages/GameStage.h"
#include "world/Camera.h"
#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

extern char** environ;

namespace testsupport {

class FreshState : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) home = cwd;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
        }
        // The world reads its type files on first use, from the working directory: let that happen
        // here, where res/ is, rather than wherever the first test that touches the world stands.
        SceneManager& world = SceneManager::Instance();
        for (const auto& gun : world.gunTypes) guns.push_back(*gun);
        for (const auto& type : world.enemyTypes) {
            types.push_back(*type);
            size_t index = 0;
            while (index < world.gunTypes.size() && world.gunTypes[index].get() != type->gunType) ++index;
            typeGuns.push_back(index);   // past the end for a type without a gun
        }
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!home.empty() && chdir(home.c_str()) != 0) std::perror(home.c_str());
        RestoreEnvironment();

        currentStage.reset();
        stageCounter = 0;
        std::fill(std::begin(keys), std::end(keys), false);
        bQuit = false;
        bActive = true;
        bPaused = false;
        Settings::Instance() = Settings();
        iWindowWidth = Settings::Instance().iScreenWidth;
        iWindowHeight = Settings::Instance().iScreenHeight;
        bShadersActive = false;
        bVBOsActive = false;

        std::string unfinished;
        platform::FinishRecording(&unfinished);
        platform::SetFrameObserver(nullptr);
        platform::Message waiting;
        while (platform::PeekMessage(&waiting)) {
        }

        platform::MusicClose();
        SeedRandom(1);
        Camera::Instance() = Camera();

        SceneManager& world = SceneManager::Instance();
        world.Reset();
        world.scrollSpeed = 0.0f;
        world.levelLength = 0;
        world.backgroundLength = 0;
        world.detailTexture = 0;
        world.backgroundTexture = 0;
        world.enemyTypes.clear();
        world.gunTypes.clear();
        for (const GunType& gun : guns) world.gunTypes.emplace_back(new GunType(gun));
        for (size_t i = 0; i < types.size(); ++i) {
            EnemyType* type = new EnemyType(types[i]);
            type->gunType = typeGuns[i] < world.gunTypes.size() ? world.gunTypes[typeGuns[i]].get() : nullptr;
            world.enemyTypes.emplace_back(type);
        }
    }

private:
    void RestoreEnvironment()
    {
        std::vector<std::string> added;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (!environment.count(name)) added.push_back(name);
        }
        for (const std::string& name : added) unsetenv(name.c_str());
        for (const auto& [name, value] : environment) {
            const char* now = std::getenv(name.c_str());
            if (!now || value != now) setenv(name.c_str(), value.c_str(), 1);
        }
    }

    std::string home;
    std::map<std::string, std::string> environment;
    std::vector<GunType> guns;
    std::vector<EnemyType> types;
    std::vector<size_t> typeGuns;
};

// Installs the listener; call after InitGoogleTest, in the working directory the tests run in.
inline void StartEveryTestFresh()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
}

}  // namespace testsupport
