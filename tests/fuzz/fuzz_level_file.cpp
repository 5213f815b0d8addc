// Feeds arbitrary bytes to the level file reader with the game's own enemy types, then clears the
// world so nothing piles up between inputs.
#include <cstdint>
#include <string_view>

#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "player/Bullet.h"
#include "world/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneManager& world = SceneManager::Instance();
    world.ReadLevelFile(std::string_view(reinterpret_cast<const char*>(data), size));
    world.Update(16.0f);   // the craft just read must be safe to run
    world.Clear();
    return 0;
}
