// Feeds arbitrary bytes to both type file readers: the gun types first, then the enemy types (whose
// gun look-ups then walk what was just read). The lists are emptied again so memory stays flat.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "ScratchFile.h"
#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScratchFile input("types", ".kdx", data, size);
    if (!input.ok()) return 0;
    SceneManager& world = SceneManager::Instance();
    world.gunTypes.clear();
    world.enemyTypes.clear();
    world.LoadGunTypes(input.c_str());
    world.LoadEnemyTypes(input.c_str());
    world.enemyTypes.clear();
    world.gunTypes.clear();
    return 0;
}
