// Ground images from outside: the terrain built from whatever bytes, then the world cleared again. No
// GL context exists here, so texture calls do nothing; the cutting, the heights and the meshes run.
#include <cstdint>

#include "world/SceneManager.h"
#include "world/SceneSection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneManager& world = SceneManager::Instance();
    if (world.BuildTerrainFromImage(data, size)) {
        // Every height query the ship could make stays inside the sections.
        for (int y = -70; y < world.levelLength; y += 37)
            for (int x = -70; x < 70; x += 13) (void)world.GetTerrainHeight(x, y);
    }
    world.Clear();
    return 0;
}
