// Feeds arbitrary bytes to both type file readers: the gun types first, then the enemy types (whose
// gun look-ups then walk what was just read). The lists are emptied again so memory stays flat.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/kaldrex_fuzz_types_" + std::to_string(getpid()) + ".kdx";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    SceneManager& world = SceneManager::Instance();
    world.gunTypes.clear();
    world.enemyTypes.clear();
    world.LoadGunTypes(path.c_str());
    world.LoadEnemyTypes(path.c_str());
    world.enemyTypes.clear();
    world.gunTypes.clear();
    return 0;
}
