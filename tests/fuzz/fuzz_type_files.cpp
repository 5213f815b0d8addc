// Feeds arbitrary bytes to both type file readers: the gun types first, then the enemy types (whose
// gun look-ups then walk what was just read). The lists are emptied again so memory stays flat.
#include <cstdint>
#include <string_view>

#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SceneManager& world = SceneManager::Instance();
    world.gunTypes.clear();
    world.enemyTypes.clear();
    world.ReadGunTypes(text);
    world.ReadEnemyTypes(text);
    world.enemyTypes.clear();
    world.gunTypes.clear();
    return 0;
}
