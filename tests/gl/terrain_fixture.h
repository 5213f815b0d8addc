#pragma once
// Shared pieces of the terrain and world-drawing tests: ground images written to a folder of the
// test's own, the world emptied before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Kaldrex.h"
#include "support/TempDir.h"
#include "world/Camera.h"
#include "world/SceneManager.h"
#include "world/SceneSection.h"

namespace terraintest {

struct Pixel {
    uint8_t r, g, b, a;
};

// Writes an uncompressed true-colour TGA at path whose pixel rows appear in the file in heightmap
// order (row 0 first). The pixel function gets (column, row).
inline void WriteGround(const std::string& path, int width, int height, int bits,
                        const std::function<Pixel(int, int)>& pixel, int truncateBy = 0, uint8_t imageType = 2)
{
    std::vector<uint8_t> bytes = {0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  uint8_t(width & 0xFF), uint8_t(width >> 8), uint8_t(height & 0xFF),
                                  uint8_t(height >> 8), uint8_t(bits), 8};
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const Pixel p = pixel(c, r);
            bytes.push_back(p.b);
            bytes.push_back(p.g);
            bytes.push_back(p.r);
            if (bits == 32) bytes.push_back(p.a);
        }
    bytes.resize(bytes.size() - std::min<size_t>(bytes.size(), size_t(truncateBy)));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::vector<SceneSection*> Sections()
{
    std::vector<SceneSection*> list;
    for (SceneSection* s = SceneManager::Instance().sections; s; s = s->next) list.push_back(s);
    return list;
}

// Every test starts (as all tests do) and ends with an empty world, its sections' GL objects released
// while the test's context state still stands.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Instance().levelLength = -1; }
    void TearDown() override { SceneManager::Instance().Clear(); }
    // A ground image of the test's own, NAME.tga in its folder.
    std::string Ground(const std::string& name, int width, int height, int bits,
                       const std::function<Pixel(int, int)>& pixel, int truncateBy = 0, uint8_t imageType = 2)
    {
        const std::string path = folder.File(name + ".tga");
        WriteGround(path, width, height, bits, pixel, truncateBy, imageType);
        return path;
    }
    // A path in the test's folder where nothing is.
    std::string Missing(const std::string& name) const { return folder.File(name); }

    testsupport::TempDir folder{"kaldrex_terrain_"};
};

}  // namespace terraintest
