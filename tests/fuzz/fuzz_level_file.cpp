// Feeds arbitrary bytes to the level file reader with the game's own enemy types, then clears the
// world so nothing piles up between inputs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "ScratchFile.h"
#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "player/Bullet.h"
#include "world/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScratchFile input("level", ".kdx", data, size);
    if (!input.ok()) return 0;
    SceneManager& world = SceneManager::Instance();
    world.LoadLevelFile(input.c_str());
    world.Update(16.0f);   // the craft just read must be safe to run
    world.Clear();
    return 0;
}
