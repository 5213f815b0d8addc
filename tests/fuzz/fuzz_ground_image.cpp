// Ground images from outside: BuildTerrain on whatever bytes, then the world cleared again. No GL
// context exists here, so texture calls do nothing; the cutting, the heights and the meshes run.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "world/SceneManager.h"
#include "world/SceneSection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/kaldrex_fuzz_ground_" + std::to_string(getpid()) + ".tga";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    SceneManager& world = SceneManager::Instance();
    if (world.BuildTerrain(path.c_str())) {
        // Every height query the ship could make stays inside the sections.
        for (int y = -70; y < world.levelLength; y += 37)
            for (int x = -70; x < 70; x += 13) (void)world.GetTerrainHeight(x, y);
    }
    world.Clear();
    return 0;
}
