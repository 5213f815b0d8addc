// Terrain sections: the ground image cut into sections, their meshes, heights and normals.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Random.h"
#include "terrain_fixture.h"

using namespace terraintest;

namespace {

Pixel Flat(uint8_t alpha) { return Pixel{90, 120, 60, alpha}; }

// A hand-made section with exact samples (no jitter), standard size unless told otherwise.
SceneSection* MakeSection(float sample, int originY = 0, int columns = 128, int rows = 130)
{
    std::vector<float> samples(size_t(columns) * rows, sample);
    return new SceneSection(samples.data(), int(samples.size()), 0, 0, originY, columns, rows, 0);
}

// Reads level 0 back into a tightly packed array. Pack alignment 1 keeps GL from padding rows to
// four bytes, so texel (c, r) starts at (r * width + c) * n with n of 4 or 3. The texture stays
// bound and the pack alignment stays 1 afterwards.
std::vector<uint8_t> TextureBytes(unsigned int texture, GLenum format, int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * height * (format == GL_RGBA ? 4 : 3));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

GLint TextureFormat(unsigned int texture)
{
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

}  // namespace

// Expected lengths follow height * 128 / width, so the 64 by 256 image gives 512. The section
// count is height / 128 rounded down: 258 rows give 2 and 100 rows give none, although that build
// still succeeds.
TEST_F(TerrainTest, ImageSizeGivesSectionsAndLevelLength)
{
    struct Case {
        const char* name;
        int width, height, bits;
        bool ok;
        int levelLength;
        int sections;
    };
    const Case cases[] = {
        {"standard", 128, 1024, 32, true, 1024, 8},
        {"short", 128, 100, 32, true, 100, 0},
        {"narrow", 64, 256, 32, true, 512, 2},
        {"spare_rows", 128, 258, 32, true, 258, 2},
        {"wide", 256, 256, 32, false, 128, 0},     // does not fit the 128-texel tile
        {"no_rows", 128, 0, 32, false, 0, 0},
        {"no_columns", 0, 128, 32, false, 0, 0},   // no length rather than a division by zero
        {"16bit", 128, 256, 16, false, 256, 0},
        {"8bit", 128, 256, 8, false, 256, 0},
    };
    SceneManager& world = SceneManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Depths 8 and 16 are first written as 24-bit images and then relabelled below, so only
        // the header tells them apart from a valid file.
        const int bytes = c.bits == 32 ? 32 : 24;
        const std::string path = Ground(c.name, c.width, c.height, bytes, [](int, int) { return Flat(100); });
        if (c.bits != 32 && c.bits != 24) {
            // Patch the depth byte only: the pixel data stay as written.
            std::FILE* f = std::fopen(path.c_str(), "r+b");
            // Byte 16 of a TGA header holds the bits per pixel.
            std::fseek(f, 16, SEEK_SET);
            std::fputc(c.bits, f);
            std::fclose(f);
        }
        world.Clear();
        // -1 is a length that no case expects, so a build that leaves the field untouched is
        // noticed even where the expected length is 0.
        world.levelLength = -1;
        EXPECT_EQ(world.BuildTerrain(path.c_str()), c.ok);
        EXPECT_EQ(world.levelLength, c.levelLength);
        const std::vector<SceneSection*> list = Sections();
        // This has to be an ASSERT, because the loop below indexes the list up to the expected
        // count.
        ASSERT_EQ(int(list.size()), c.sections);
        for (int s = 0; s < c.sections; ++s) {
            EXPECT_EQ(list[s]->originX, 0);
            EXPECT_EQ(list[s]->originY, 128 * s);
            EXPECT_EQ(list[s]->columns, c.width);
            // Sections start 128 rows apart but hold 130, so each shares two rows with its
            // successor. 130 rows make 129 rows of quads with six vertices per quad: a width of 64
            // gives 63 * 129 * 6 = 48762 vertices.
            EXPECT_EQ(list[s]->rows, 130);
            EXPECT_EQ(list[s]->vertexCount, (c.width - 1) * 129 * 6);
        }
    }
}

TEST_F(TerrainTest, BrokenFilesAreRefusedWithoutSections)
{
    SceneManager& world = SceneManager::Instance();
    const auto flat = [](int, int) { return Flat(100); };
    struct Case {
        const char* name;
        std::string path;
        int levelLength;   // -1: the header was never read that far
    };
    // The cut sizes are measured against the 128 * 256 * 4 bytes of pixel data. Cutting 6 or 1
    // bytes more than that must leave the length at -1, while a cut of a single byte is noticed
    // only after the length has been set to 256.
    const Case cases[] = {
        {"missing", Missing("no_such_ground.tga"), -1},
        {"rle", Ground("rle", 128, 256, 32, flat, 0, 10), -1},
        {"header_only", Ground("header_only", 128, 256, 32, flat, 128 * 256 * 4 + 6), -1},
        {"short_info", Ground("short_info", 128, 256, 32, flat, 128 * 256 * 4 + 1), -1},
        {"short_pixels", Ground("short_pixels", 128, 256, 32, flat, 1), 256},
    };
    EXPECT_FALSE(world.BuildTerrain(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.levelLength = -1;
        EXPECT_FALSE(world.BuildTerrain(c.path.c_str()));
        EXPECT_EQ(world.levelLength, c.levelLength);
        // The world is not cleared between cases, so a section left behind by one refused file
        // would also fail the cases after it.
        EXPECT_EQ(world.sections, nullptr);
    }
}

// One draw per byte of pixel data, in order; a pixel's sample is its alpha plus the draw of its alpha byte.
TEST_F(TerrainTest, JitterFollowsTheGeneratorBytePerByte)
{
    SceneManager& world = SceneManager::Instance();
    const auto pixel = [](int c, int r) { return Pixel{1, 2, 3, uint8_t((c * 7 + r * 3) % 256)}; };
    for (int bits : {32, 24}) {
        SCOPED_TRACE(bits);
        // An image of 4 by 130 pixels yields exactly one section whose 130 rows all exist in the
        // image. No row is repeated, and heights can be compared pixel by pixel at r * 4 + c.
        const std::string path = Ground("jitter" + std::to_string(bits), 4, 130, bits, pixel);
        world.Clear();
        SeedRandom(1234);
        ASSERT_TRUE(world.BuildTerrain(path.c_str()));
        ASSERT_NE(world.sections, nullptr);

        // Seeding again with the same value replays the draws that the build consumed. Any extra
        // or missing draw in BuildTerrain would shift all the samples after it.
        SeedRandom(1234);
        const int bytesPerPixel = bits / 8;
        for (int r = 0; r < 130; ++r)
            for (int c = 0; c < 4; ++c) {
                double jitter = 0;
                // Each pass overwrites the jitter, so the draw of the pixel's last byte is the one
                // that counts. The earlier draws must still be made to stay in step with the
                // generator: four per pixel at 32 bits, three at 24.
                for (int b = 0; b < bytesPerPixel; ++b) jitter = (Random() + 1) / 32767.0 - 0.5;
                // A 24-bit image has no height of its own: it lies at the middle value 128.
                const double base = bits == 32 ? pixel(c, r).a : 128.0;
                // The heights array keeps raw samples on the alpha scale; the conversion to world
                // height, sample / 3 - 65, happens elsewhere.
                ASSERT_FLOAT_EQ(world.sections->heights[r * 4 + c], float(base + jitter)) << c << "," << r;
            }
    }
}

TEST_F(TerrainTest, HeightsFollowAlphaAndWorldPlacement)
{
    SceneManager& world = SceneManager::Instance();
    // Alpha grows with the column, so the column that answers can be told from the height.
    const std::string path = Ground("columns", 128, 256, 32, [](int c, int) { return Flat(uint8_t(c * 2)); });
    ASSERT_TRUE(world.BuildTerrain(path.c_str()));
    // Jitter moves a sample by about half a unit at most, which the division by 3 shrinks as well.
    // The extra 1e-4 absorbs rounding.
    const float jitter = 0.5f / 3.0f + 1e-4f;
    struct Case {
        int x, y;
        float expected;
    };
    // World coordinates are offset by 64 from image columns and rows. For x = 10 the column is 74,
    // its alpha 148 and its height 148 / 3 - 65, about -15.67. An expected value of 0 marks a
    // point outside, which works because no inside case here has height 0.
    const Case cases[] = {
        {63, 0, 254.0f / 3 - 65},   // column 127
        {-64, 0, -65.0f},           // column 0
        {0, 0, 128.0f / 3 - 65},
        {10, -64, 148.0f / 3 - 65},  // row 0
        {10, 193, 148.0f / 3 - 65},  // row 257 is past the image but clamped into the last section
        {64, 0, 0.0f},              // column 128 lies outside every section
        {-65, 0, 0.0f},
        {0, -65, 0.0f},
        {0, 194, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const float h = world.GetTerrainHeight(c.x, c.y);
        // Outside points must give exactly 0, so they get no jitter tolerance.
        if (c.expected == 0.0f) {
            EXPECT_EQ(h, 0.0f);
        } else {
            EXPECT_NEAR(h, c.expected, jitter);
        }
    }
}

TEST_F(TerrainTest, AlphaMapsToDepthAroundTheFlightPlane)
{
    SceneManager& world = SceneManager::Instance();
    // The three values span the range: alpha 0 lies at -65, 195 at 0 and 255 at 20.
    for (int alpha : {0, 195, 255}) {
        SCOPED_TRACE(alpha);
        const std::string path = Ground("alpha" + std::to_string(alpha), 128, 128, 32,
                                        [alpha](int, int) { return Flat(uint8_t(alpha)); });
        // The first matching section answers a lookup, so one kept from the previous alpha would
        // hide the new one.
        world.Clear();
        ASSERT_TRUE(world.BuildTerrain(path.c_str()));
        for (int x = -64; x < 64; x += 9) EXPECT_NEAR(world.GetTerrainHeight(x, 0), alpha / 3.0 - 65.0, 0.5 / 3 + 1e-4);
    }
}

TEST_F(TerrainTest, EarlierSectionAnswersWhereTwoOverlap)
{
    SceneManager& world = SceneManager::Instance();
    // The sections cover rows 0 to 129 and 128 to 257. Their heights of -55 and 15 show which of
    // them answered.
    world.AddSection(MakeSection(30.0f, 0));
    world.AddSection(MakeSection(240.0f, 128));
    EXPECT_FLOAT_EQ(world.GetTerrainHeight(0, 128 - 64), 30.0f / 3 - 65);   // row 128: in both
    EXPECT_FLOAT_EQ(world.GetTerrainHeight(0, 129 - 64), 30.0f / 3 - 65);   // row 129: in both
    EXPECT_FLOAT_EQ(world.GetTerrainHeight(0, 130 - 64), 240.0f / 3 - 65);  // row 130: only the second
    // Appended at the end, in order.
    ASSERT_EQ(Sections().size(), 2u);
    EXPECT_EQ(Sections()[1]->originY, 128);
}

TEST_F(TerrainTest, LastSectionWithoutSpareRowsRepeatsTheLastRow)
{
    SceneManager& world = SceneManager::Instance();
    const std::string path = Ground("exact", 128, 256, 32, [](int, int r) { return Flat(uint8_t(r)); });
    ASSERT_TRUE(world.BuildTerrain(path.c_str()));
    const std::vector<SceneSection*> list = Sections();
    ASSERT_EQ(list.size(), 2u);
    const SceneSection* last = list[1];
    for (int c = 0; c < 128; ++c) {
        // The second section starts at image row 128, so its local row 127 is the last image row,
        // 255, and rows 128 and 129 have no source. Exact equality requires the already jittered
        // sample to be repeated, not jittered afresh.
        EXPECT_EQ(last->heights[128 * 128 + c], last->heights[127 * 128 + c]);
        EXPECT_EQ(last->heights[129 * 128 + c], last->heights[127 * 128 + c]);
        EXPECT_NEAR(last->heights[127 * 128 + c], 255.0f, 0.5f);
    }
    // The first section reads the real rows 128 and 129 of the image.
    EXPECT_NEAR(list[0]->heights[129 * 128], 129.0f, 0.5f);
}

TEST_F(TerrainTest, TilesHoldTheirRowsOfColour)
{
    SceneManager& world = SceneManager::Instance();
    // Red carries the column and green the row, so swapped axes, swapped channels or a tile taken
    // from the wrong rows all show up. With 256 rows neither value wraps.
    const auto pixel = [](int c, int r) { return Pixel{uint8_t(c), uint8_t(r), uint8_t(r >> 8 | 0x40), uint8_t(100 + r % 50)}; };
    for (int bits : {32, 24}) {
        SCOPED_TRACE(bits);
        world.Clear();
        const std::string path = Ground("tile" + std::to_string(bits), 128, 256, bits, pixel);
        ASSERT_TRUE(world.BuildTerrain(path.c_str()));
        const std::vector<SceneSection*> list = Sections();
        ASSERT_EQ(list.size(), 2u);
        const GLenum format = bits == 32 ? GL_RGBA : GL_RGB;
        const int n = bits / 8;
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(TextureFormat(list[s]->groundTexture), GLint(format));
            // The tile has 128 rows although the mesh has 130; the two shared rows belong to the
            // next tile's colours.
            const std::vector<uint8_t> bytes = TextureBytes(list[s]->groundTexture, format, 128, 128);
            for (int r = 0; r < 128; r += 13)
                for (int c = 0; c < 128; c += 11) {
                    const Pixel p = pixel(c, 128 * s + r);
                    const uint8_t* t = &bytes[(size_t(r) * 128 + c) * n];
                    ASSERT_EQ(t[0], p.r);
                    ASSERT_EQ(t[1], p.g);
                    ASSERT_EQ(t[2], p.b);
                    if (n == 4) {
                        ASSERT_EQ(t[3], p.a);
                    }
                }
        }
    }
}

TEST_F(TerrainTest, MeshCornersPositionsAndCoordinates)
{
    std::vector<float> samples(128 * 130);
    // The samples run from 150 to 209 and differ between neighbouring columns and rows, so a
    // vertex built from the wrong grid point gets a wrong height.
    for (int j = 0; j < 130; ++j)
        for (int i = 0; i < 128; ++i) samples[j * 128 + i] = float(150 + (i + 2 * j) % 60);
    SceneSection section(samples.data(), int(samples.size()), 0, 0, 256, 128, 130, 0);
    ASSERT_EQ(section.vertexCount, 98298);

    // Quad (i, j) = (5, 7): corners (0,0) (1,0) (0,1) (1,0) (1,1) (0,1).
    const int corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    // Quads are stored row by row, 127 to a row, which makes this quad 7 * 127 + 5 = 894 and its
    // first vertex 894 * 6 = 5364.
    const int quad = 7 * 127 + 5;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const int gi = 5 + corners[k][0], gj = 7 + corners[k][1];
        const float* p = &section.positions[(quad * 6 + k) * 3];
        EXPECT_EQ(p[0], float(gi - 64));
        EXPECT_EQ(p[1], float(gj - 65 + 256));
        EXPECT_FLOAT_EQ(p[2], float(samples[gj * 128 + gi] / 3.0 - 65.0));
        // ComputeNormal takes the row counted over the whole level, hence the added origin of 256,
        // while the samples are indexed by local row.
        const Point n = section.ComputeNormal(gi, gj + 256);
        EXPECT_EQ(section.normals[(quad * 6 + k) * 3 + 1], n.y);
        const float* g = &section.groundTexCoords[(quad * 6 + k) * 2];
        EXPECT_FLOAT_EQ(g[0], gi / 128.0f);
        // The ground coordinate is shifted by one row: local row 0 maps to 1 / 130 and row 129 to
        // exactly 1. The detail coordinates below repeat every 20 grid steps instead.
        EXPECT_FLOAT_EQ(g[1], (gj + 1) / 130.0f);
        const float* d = &section.detailTexCoords[(quad * 6 + k) * 2];
        EXPECT_FLOAT_EQ(d[0], gi / 20.0f);
        EXPECT_FLOAT_EQ(d[1], gj / 20.0f);
    }
    // Box: halves of 64 and 65 around the origin, z over the samples' whole range.
    EXPECT_EQ(section.GetBoundsMin().x, -64.0f);
    EXPECT_EQ(section.GetBoundsMin().y, 256.0f - 65.0f);
    EXPECT_EQ(section.GetBoundsMax().x, 64.0f);
    EXPECT_EQ(section.GetBoundsMax().y, 256.0f + 65.0f);
    EXPECT_FLOAT_EQ(section.GetBoundsMin().z, float(150 / 3.0 - 65));
    EXPECT_FLOAT_EQ(section.GetBoundsMax().z, float(209 / 3.0 - 65));
}

TEST_F(TerrainTest, ContainsAndGetHeightShareTheirRange)
{
    // A height of 1 can be told from the 0 that GetHeight returns outside the section.
    SceneSection* section = MakeSection(198.0f, 128);   // z exactly 1
    std::unique_ptr<SceneSection> owner(section);
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{0, 128, true}, {127, 257, true}, {-0.5f, 200, false}, {127.5f, 200, false},
                          {10, 127.9f, false}, {10, 257.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(section->Contains(c.x, c.y), c.inside);
        // Only whole coordinates go to GetHeight, since the cast to int would turn -0.5 into
        // column 0, which is inside.
        if (c.x == std::floor(c.x) && c.y == std::floor(c.y)) {
            EXPECT_EQ(section->GetHeight(int(c.x), int(c.y)), c.inside ? 1.0f : 0.0f);
        }
    }
    // In a flat array, column 128 would land on the next row's first sample and column -1 on the
    // previous row's last, so columns need their own range check.
    EXPECT_EQ(section->GetHeight(128, 200), 0.0f);
    EXPECT_EQ(section->GetHeight(-1, 200), 0.0f);
}

TEST_F(TerrainTest, NormalsTruncateTheCentreHeight)
{
    struct Case {
        float sample;
        bool flat;
    };
    // 195 and 198 lie at whole heights 0 and 1; 196 at 0.33 and 60 at -45, whose truncation tilts the normal.
    const Case cases[] = {{195.0f, true}, {198.0f, true}, {196.0f, false}, {60.0f, true}, {61.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        std::unique_ptr<SceneSection> section(MakeSection(c.sample));
        const Point n = section->ComputeNormal(40, 50);
        EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
        if (c.flat) {
            EXPECT_EQ(n.x, 0.0f);
            EXPECT_EQ(n.y, 1.0f);
            EXPECT_EQ(n.z, 0.0f);
        } else {
            const float h = section->GetHeight(40, 50);
            // On level ground the neighbours have height h while the centre counts as trunc(h),
            // which leaves a false slope of d along both axes. Sample 196 gives d = 0.33 and a
            // normal of about (-0.30, 0.90, -0.30). Sample 61 lies at -44.67, truncates to -44 and
            // tilts the other way.
            const float d = h - std::trunc(h);
            const float length = std::sqrt(2 * d * d + 1);
            EXPECT_FLOAT_EQ(n.x, -d / length);
            EXPECT_FLOAT_EQ(n.y, 1 / length);
            EXPECT_FLOAT_EQ(n.z, -d / length);
        }
    }
    // Neighbours past the edge count as height 0: the last column leans towards the flight plane.
    std::unique_ptr<SceneSection> low(MakeSection(60.0f));   // z = -45
    // Column 128 does not exist and counts as 0, so x is the centre minus that neighbour, -45 - 0,
    // before normalising. The neighbour along the rows is inside at the same height, which leaves
    // z at 0.
    const Point edge = low->ComputeNormal(127, 10);
    EXPECT_FLOAT_EQ(edge.x, -45.0f / std::sqrt(45.0f * 45.0f + 1));
    EXPECT_EQ(edge.z, 0.0f);
}

TEST_F(TerrainTest, SamplesAreCopiedAndShortCopiesStayInside)
{
    std::vector<float> samples(128 * 130, 150.0f);
    SceneSection copy(samples.data(), int(samples.size()), 0, 0, 0, 128, 130, 0);
    // Refilling at the same size overwrites the storage in place, so a section that had kept the
    // pointer would now answer -65 instead of -15.
    samples.assign(samples.size(), 0.0f);
    EXPECT_FLOAT_EQ(copy.GetHeight(3, 3), 150.0f / 3 - 65);

    // Fewer samples than the grid: the rest lies at alpha 0, nothing is read past the caller's array.
    std::vector<float> few(10, 150.0f);
    SceneSection partial(few.data(), int(few.size()), 0, 0, 0, 128, 130, 0);
    EXPECT_FLOAT_EQ(partial.GetHeight(9, 0), 150.0f / 3 - 65);
    EXPECT_FLOAT_EQ(partial.GetHeight(10, 0), -65.0f);
    EXPECT_FLOAT_EQ(partial.GetHeight(127, 129), -65.0f);
}

TEST_F(TerrainTest, UploadMovesTheArraysIntoBuffersAtFirstDraw)
{
    if (!GLEW_ARB_vertex_buffer_object) GTEST_SKIP() << "no vertex buffer objects";
    struct Case {
        bool vbos;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.vbos);
        bVBOsActive = c.vbos;
        std::unique_ptr<SceneSection> section(MakeSection(150.0f));
        // Construction alone must not upload; the first Draw does.
        EXPECT_FALSE(section->IsUploaded());
        // The caller enables the vertex and normal arrays around Draw and disables them
        // afterwards.
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        section->Draw();
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        EXPECT_EQ(section->IsUploaded(), c.vbos);
        // With buffers the client arrays are emptied after the upload. Without them they must
        // stay, as later draws still read from them.
        EXPECT_EQ(section->positions.empty(), c.vbos);
        EXPECT_EQ(section->detailTexCoords.empty(), c.vbos);
        if (c.vbos) {
            GLint size = 0;
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, section->buffers[0]);
            glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
            // Positions take three floats per vertex, 12 bytes, and buffer 3 holds two-float
            // coordinates, 8 bytes, for 127 * 129 * 6 = 98298 vertices.
            EXPECT_EQ(size, 98298 * 12);
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, section->buffers[3]);
            glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
            EXPECT_EQ(size, 98298 * 8);
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        }
        // Drawing leaves unit 0 active with texturing off on both units, and no buffer bound.
        GLint active = 0, bound = -1;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound);
        EXPECT_EQ(active, GL_TEXTURE0_ARB);
        EXPECT_EQ(bound, 0);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        // The texture enable and environment belong to the active unit, so unit 1 must be selected
        // before its state can be read.
        glActiveTextureARB(GL_TEXTURE1_ARB);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint mode = 0, scale = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, &scale);
        EXPECT_EQ(mode, GL_COMBINE_ARB);
        EXPECT_EQ(scale, 2);
        // Unit 1 goes back to the GL defaults while it is still active, and unit 0 is selected
        // last. The second pass therefore shows that Draw sets the combine mode and scale itself.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1);
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

TEST_F(TerrainTest, DestructorReleasesTheGroundTile)
{
    SceneManager& world = SceneManager::Instance();
    const std::string path = Ground("release", 128, 128, 32, [](int, int) { return Flat(120); });
    ASSERT_TRUE(world.BuildTerrain(path.c_str()));
    // The texture name is saved first because Clear destroys the section that holds it.
    const unsigned int tile = world.sections->groundTexture;
    EXPECT_TRUE(glIsTexture(tile));
    world.Clear();
    EXPECT_FALSE(glIsTexture(tile));
}
