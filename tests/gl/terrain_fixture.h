#pragma once
// Shared pieces of the terrain and world-drawing tests: ground images written to temporary files,
// the world emptied before and after, the capability flags restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Kaldrex.h"
#include "render/Camera.h"
#include "world/SceneManager.h"
#include "world/SceneSection.h"

namespace terraintest {

struct Pixel {
    uint8_t r, g, b, a;
};

// Writes an uncompressed true-colour TGA whose pixel rows appear in the file in heightmap order
// (row 0 first). The pixel function gets (column, row).
inline std::string WriteGround(const std::string& name, int width, int height, int bits,
                               const std::function<Pixel(int, int)>& pixel, int truncateBy = 0,
                               uint8_t imageType = 2)
{
    const std::string path = "/tmp/kaldrex_terrain_" + std::to_string(getpid()) + "_" + name + ".tga";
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
    return path;
}

inline std::vector<SceneSection*> Sections()
{
    std::vector<SceneSection*> list;
    for (SceneSection* s = SceneManager::Instance().sections; s; s = s->next) list.push_back(s);
    return list;
}

// Every test starts and ends with an empty world and the flags as it found them.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedShaders = bShadersActive;
        savedVBOs = bVBOsActive;
        SceneManager::Instance().Clear();
        SceneManager::Instance().levelLength = -1;
    }
    void TearDown() override
    {
        SceneManager::Instance().Clear();
        bShadersActive = savedShaders;
        bVBOsActive = savedVBOs;
        Camera::Instance().scroll = 0.0f;
        Camera::Instance().eyeShift = Point(0, 0, 0);
        for (const std::string& path : files) std::remove(path.c_str());
    }
    std::string Ground(const std::string& name, int width, int height, int bits,
                       const std::function<Pixel(int, int)>& pixel, int truncateBy = 0, uint8_t imageType = 2)
    {
        files.push_back(WriteGround(name, width, height, bits, pixel, truncateBy, imageType));
        return files.back();
    }

    bool savedShaders = false;
    bool savedVBOs = false;
    std::vector<std::string> files;
};

}  // namespace terraintest
