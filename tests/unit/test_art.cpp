// The generated pictures fit the places the game draws them: accepted by the loader, power-of-two
// sizes with alpha, the status panel's bar slots where the bars go, a detail grain around middle grey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "render/TgaFile.h"

namespace {

// Pixel (x, y) counted from the top of the picture; TGA rows are stored bottom row first.
const unsigned char* At(const TgaImage& image, int x, int y)
{
    const int bytes = image.bitsPerPixel / 8;
    return &image.pixels[(size_t(image.height - 1 - y) * image.width + x) * bytes];
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

TEST(Art, EverySpriteIsAPowerOfTwoPictureWithAlpha)
{
    const char* sprites[] = {
        "res/img/font.tga", "res/img/ship.tga", "res/img/shipmenu.tga", "res/img/logo.tga", "res/img/fire.tga",
        "res/img/smoke.tga", "res/img/homingsmoke.tga", "res/img/explosion.tga", "res/img/bullets/plasma.tga",
        "res/img/bullets/plasma2.tga", "res/img/bullets/enemyshot.tga", "res/img/bullets/enemyburst.tga",
        "res/img/bullets/enemynova.tga", "res/img/bullets/rocket.tga", "res/img/bullets/homing.tga",
        "res/img/enemies/boss1.tga", "res/img/enemies/drone.tga", "res/img/enemies/scout.tga",
        "res/img/enemies/fighter.tga", "res/img/enemies/bomber.tga", "res/img/enemies/gunship.tga",
        "res/img/gui/gui.tga", "res/img/gui/hp.tga", "res/img/gui/shield.tga", "res/lvl/bg.tga",
        "res/lvl/detail.tga",
    };
    for (const char* path : sprites) {
        SCOPED_TRACE(path);
        TgaImage image;
        ASSERT_TRUE(ReadTgaFile(path, image));
        EXPECT_EQ(32, image.bitsPerPixel);
        EXPECT_TRUE(PowerOfTwo(image.width)) << image.width;
        EXPECT_TRUE(PowerOfTwo(image.height)) << image.height;
    }
}

TEST(Art, SpritesFadeToNothingAtTheirEdges)
{
    // Particles and flashes are drawn as squares; a hard edge would show as a box around them.
    for (const char* path : {"res/img/smoke.tga", "res/img/homingsmoke.tga", "res/img/explosion.tga",
                             "res/img/fire.tga", "res/img/bullets/plasma.tga", "res/img/bullets/plasma2.tga",
                             "res/img/bullets/enemyshot.tga", "res/img/bullets/enemyburst.tga",
                             "res/img/bullets/enemynova.tga"}) {
        SCOPED_TRACE(path);
        TgaImage image;
        ASSERT_TRUE(ReadTgaFile(path, image));
        int edgeAlpha = 0;
        for (int i = 0; i < image.width; ++i) {
            edgeAlpha = std::max<int>(edgeAlpha, At(image, i, 0)[3]);
            edgeAlpha = std::max<int>(edgeAlpha, At(image, i, image.height - 1)[3]);
            edgeAlpha = std::max<int>(edgeAlpha, At(image, 0, i * image.height / image.width)[3]);
            edgeAlpha = std::max<int>(edgeAlpha, At(image, image.width - 1, i * image.height / image.width)[3]);
        }
        EXPECT_LE(edgeAlpha, 8);
    }
}

TEST(Art, EnemyFireIsWarmWithADarkRim)
{
    // Shots a few pixels wide must read on bright sand as on dark water: a warm ball, held in a rim
    // darker than any ground, unlike the ship's cold plasma.
    for (const char* path :
         {"res/img/bullets/enemyshot.tga", "res/img/bullets/enemyburst.tga", "res/img/bullets/enemynova.tga"}) {
        SCOPED_TRACE(path);
        TgaImage image;
        ASSERT_TRUE(ReadTgaFile(path, image));
        const int c = image.width / 2;
        // Ball: opaque and warm from the centre out to a quarter of its radius.
        for (int dx = 0; dx <= image.width / 8; ++dx) {
            const unsigned char* p = At(image, c + dx, c);
            EXPECT_EQ(p[3], 255) << dx;
            EXPECT_GT(p[0], 220) << dx;
            EXPECT_GT(int(p[0]) - int(p[2]), 60) << dx;   // red well above blue
        }
        // Rim: on all four sides, at seven tenths of the radius, nearly solid and dark.
        const int r = image.width * 7 / 20;
        const int sides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : sides) {
            const unsigned char* p = At(image, c + d[0] * r - (d[0] < 0), c + d[1] * r - (d[1] < 0));
            EXPECT_GT(p[3], 200) << d[0] << "," << d[1];
            EXPECT_LT(std::max({p[0], p[1], p[2]}), 70) << d[0] << "," << d[1];
        }
    }
}

TEST(Art, EnemyGunsFireImagesOfTheirOwn)
{
    // Every image the gun type file names is there, and none is one the ship's plasma gun fires.
    FILE* f = std::fopen("res/GunTypes.kdx", "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    int images = 0;
    while (std::fgets(line, sizeof line, f)) {
        std::string path(line);
        path.erase(path.find_last_not_of(" \r\n") + 1);
        if (path.rfind("res/img/", 0) != 0) continue;
        SCOPED_TRACE(path);
        ++images;
        TgaImage image;
        EXPECT_TRUE(ReadTgaFile(path.c_str(), image));
        EXPECT_NE(path, "res/img/bullets/plasma.tga");
        EXPECT_NE(path, "res/img/bullets/plasma2.tga");
    }
    std::fclose(f);
    EXPECT_GE(images, 3);
}

TEST(Art, StatusPanelSlotsLieWhereTheBarsAreDrawn)
{
    // The level draws the bars at W-151..W-34 and H-93..H-70 (hull) and H-58..H-35 (shield)
    // over the panel at W-256..W, H-256..H: in the picture, x 105..221 and y 163..185, 198..220.
    TgaImage panel;
    ASSERT_TRUE(ReadTgaFile("res/img/gui/gui.tga", panel));
    ASSERT_EQ(256, panel.width);
    ASSERT_EQ(256, panel.height);
    struct Slot { int top, bottom; } slots[] = {{163, 185}, {198, 220}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.top);
        double inside = 0;
        int n = 0;
        for (int y = s.top + 2; y <= s.bottom - 2; ++y)
            for (int x = 107; x <= 219; ++x, ++n) {
                const unsigned char* p = At(panel, x, y);
                inside += (p[0] + p[1] + p[2]) / 3.0;
                EXPECT_GT(p[3], 128) << "slot must be opaque at " << x << "," << y;
            }
        // A dark recess, so that a cropped bar reads against it.
        EXPECT_LT(inside / n, 60.0);
    }
    // The top-left of the panel stays clear of the play field.
    EXPECT_EQ(0, At(panel, 10, 10)[3]);
}

TEST(Art, StatusPanelFaceShowsWhatFliesUnderIt)
{
    // The ship can fly under the panel: its face is tinted glass, while the frame around it is solid.
    TgaImage panel;
    ASSERT_TRUE(ReadTgaFile("res/img/gui/gui.tga", panel));
    struct Box { int x0, y0, x1, y1; const char* name; } faces[] = {
        {30, 230, 95, 255, "below the labels"},
        {110, 231, 220, 255, "below the shield bar"},
        {228, 160, 255, 240, "right of the bars"},
    };
    for (const Box& b : faces) {
        SCOPED_TRACE(b.name);
        double alpha = 0;
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++n) alpha += At(panel, x, y)[3];
        EXPECT_LT(alpha / n, 0.45 * 255);
        EXPECT_GT(alpha / n, 0.1 * 255) << "still a visible panel";
    }
    for (int x = 100; x < 250; ++x) EXPECT_GT(At(panel, x, 135)[3], 200) << "frame at " << x;
}

TEST(Art, DetailGrainAveragesMiddleGrey)
{
    // The terrain doubles ground times detail, so a mean of 128 leaves the ground's colours as they are.
    TgaImage detail;
    ASSERT_TRUE(ReadTgaFile("res/lvl/detail.tga", detail));
    double sum = 0, sumSquares = 0;
    const int n = detail.width * detail.height;
    for (int y = 0; y < detail.height; ++y)
        for (int x = 0; x < detail.width; ++x) {
            const unsigned char* p = At(detail, x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            sum += p[0];
            sumSquares += double(p[0]) * p[0];
        }
    const double mean = sum / n;
    const double spread = std::sqrt(sumSquares / n - mean * mean);
    EXPECT_NEAR(128.0, mean, 3.0);
    EXPECT_GT(spread, 8.0);    // visible grain
    EXPECT_LT(spread, 50.0);   // but no harsh blotches
}
