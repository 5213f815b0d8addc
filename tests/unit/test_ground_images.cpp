// The generated ground images as the level needs them: sizes, the ship's play area kept below the
// flight plane, water deep enough for the background layer, walls standing above it at the sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Ground {
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> pixels;   // file order: heightmap row 0 first
    int Alpha(int c, int r) const { return pixels[(size_t(r) * width + c) * 4 + 3]; }
};

bool Read(const char* path, Ground& g)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t header[18];
    bool ok = std::fread(header, 1, 18, f) == 18;
    if (ok) {
        g.width = header[12] | header[13] << 8;
        g.height = header[14] | header[15] << 8;
        g.bits = header[16];
        g.pixels.resize(size_t(g.width) * g.height * (g.bits / 8));
        ok = std::fread(g.pixels.data(), 1, g.pixels.size(), f) == g.pixels.size();
    }
    std::fclose(f);
    return ok;
}

// Columns of world x -36 to 36; the ship flies within -32 to 32.
const int kPlayFirst = 28, kPlayLast = 100;

}  // namespace

TEST(GroundImages, PlayAreaStaysBelowTheFlightPlane)
{
    struct Case {
        const char* path;
        int rows;
    };
    for (const Case c : {Case{"res/lvl/1/level1ground.tga", 5014}, Case{"res/lvl/shopground.tga", 258}}) {
        SCOPED_TRACE(c.path);
        Ground g;
        ASSERT_TRUE(Read(c.path, g));
        EXPECT_EQ(g.width, 128);
        EXPECT_EQ(g.height, c.rows);
        ASSERT_EQ(g.bits, 32);
        int highest = 0;
        for (int r = 0; r < g.height; ++r)
            for (int col = kPlayFirst; col <= kPlayLast; ++col) highest = std::max(highest, g.Alpha(col, r));
        // Alpha 195 is z = 0; the jitter adds at most half a unit.
        EXPECT_LE(highest, 190);
    }
}

TEST(GroundImages, LevelHasWaterBelowTheLayerAndWallsAboveThePlane)
{
    Ground g;
    ASSERT_TRUE(Read("res/lvl/1/level1ground.tga", g));
    int rowsWithWater = 0, rowsWithWalls = 0;
    for (int r = 0; r < g.height; ++r) {
        bool water = false, wall = false;
        for (int col = 0; col < g.width; ++col) {
            water = water || g.Alpha(col, r) < 60;
            if (col < kPlayFirst || col > kPlayLast) wall = wall || g.Alpha(col, r) > 195;
        }
        rowsWithWater += water;
        rowsWithWalls += wall;
    }
    // The river runs the whole level; the lake lowers the walls for a while.
    EXPECT_GT(rowsWithWater, g.height * 95 / 100);
    EXPECT_GT(rowsWithWalls, g.height * 80 / 100);
}
