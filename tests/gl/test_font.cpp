// Text drawn through the bitmap font, read back from the frame. The font's picture is swapped for a
// fixture whose cells say which glyph they are, and put back afterwards for the other tests.
#include "GlTest.h"

#include "render/Font.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int kPicture = 256;   // 16 by 16 cells of 16 by 16 texels
// The tests use this one factor for heights as well as widths: 800 / 640 is 1.25, so x = 240 falls
// on pixel column 300 and y = 100 on pixel row 125.
const float kScale = gltest::kWidth / 640.0f;   // overlay units to pixels (800 by 600 window)

// Cell g holds red g, green 255 - g; blue climbs from the bottom texel row of the cell (128) to its
// top (248), so a glyph drawn upside down shows.
std::vector<unsigned char> FixturePicture()
{
    std::vector<unsigned char> p(size_t(kPicture) * kPicture * 4);
    for (int row = 0; row < kPicture; ++row) {       // row 0 is t = 0, the bottom of the picture
        for (int col = 0; col < kPicture; ++col) {
            // Rows are stored from the bottom up but glyphs are numbered from the top down, hence
            // the flip. Rows 208 to 223 give (255 - row) / 16 = 2, and with columns 16 to 31 that
            // makes glyph 2 * 16 + 1 = 33.
            const int cellRowFromTop = (kPicture - 1 - row) / 16;
            const int g = cellRowFromTop * 16 + col / 16;
            unsigned char* px = &p[(size_t(row) * kPicture + col) * 4];
            px[0] = (unsigned char)g;
            px[1] = (unsigned char)(255 - g);
            // Even the darkest row keeps blue at 128, so every texel of every glyph passes Lit().
            px[2] = (unsigned char)(128 + 8 * (row % 16));
            px[3] = 255;
        }
    }
    return p;
}

struct Rgb { int r, g, b; };

Rgb PixelAt(int x, int y)
{
    const std::vector<uint8_t> p = gltest::ReadPixels(x, y, 1, 1);
    return Rgb{p[0], p[1], p[2]};
}

// Blue decides because red is 0 in glyph 0 and green is 0 in glyph 255, while blue runs from 128
// in a glyph to 0 on the cleared background.
bool Lit(const Rgb& c) { return c.b > 64; }

// All tests share the one Font instance and its texture. SetUp() keeps level 0 and the minifying
// filter before overwriting them, and TearDown() puts them back, so a test body may print freely
// but need not restore the picture.
class FontPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        Font& font = Font::Instance();
        glBindTexture(GL_TEXTURE_2D, font.Texture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &savedWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &savedHeight);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &savedFormat);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &savedMinFilter);
        // Four bytes a texel whatever the stored format, because the picture is read back as RGBA.
        // The cast makes the product a size_t before it can overflow an int.
        saved.assign(size_t(savedWidth) * savedHeight * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // A texture with no image reports a size of 0 by 0; there is nothing to read then, and
        // TearDown() passes a null pointer.
        if (!saved.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());

        const std::vector<unsigned char> picture = FixturePicture();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPicture, kPicture, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.data());
        // Only level 0 holds the fixture. A mipmapping filter could sample smaller levels, which
        // this upload does not touch.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        // Modulating by the white set below leaves texels unchanged, so with lighting and blending
        // off a pixel's red and green give the glyph's number directly.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override
    {
        // Bound anew, since a test may have left another texture bound.
        glBindTexture(GL_TEXTURE_2D, Font::Instance().Texture());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, savedFormat, savedWidth, savedHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, saved.empty() ? nullptr : saved.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, savedMinFilter);
        glDisable(GL_TEXTURE_2D);
        // GL keeps an error flag until it is read, so a bad call in the test body also shows up
        // here.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }

    GLint savedWidth = 0, savedHeight = 0, savedFormat = GL_RGBA, savedMinFilter = GL_LINEAR;
    std::vector<unsigned char> saved;
};

}  // namespace

TEST_F(FontPrint, UsesTheFontPicture)
{
    const unsigned int texture = Font::Instance().Texture();
    // Name 0 means the font has no texture of its own, so there is nothing to compare. TearDown()
    // still runs after a skip.
    if (texture == 0) GTEST_SKIP() << "res/img/font.tga was not there when the font was built";
    // Equal names mean that loading the same path gives back the texture the font already uses.
    EXPECT_EQ(texture, LoadTexture("res/img/font.tga"));
}

TEST_F(FontPrint, CentredTextOfTenCharactersSpans240To400)
{
    // Ten glyphs of 16 units are 160 wide; centred on 320 they run from 240 to 400, which is pixel
    // columns 300 to 499.
    Font::Instance().Print(0, 100, "ABCDEFGHIJ", 0, true);

    const int row = int(112 * kScale);   // middle of the glyphs
    const std::vector<uint8_t> line = gltest::ReadPixels(0, row, gltest::kWidth, 1);
    int first = -1, last = -1;
    for (int x = 0; x < gltest::kWidth; ++x) {
        if (line[x * 4 + 2] > 64) {
            if (first < 0) first = x;
            last = x;
        }
    }
    EXPECT_EQ(int(240 * kScale), first);
    EXPECT_EQ(int(400 * kScale) - 1, last);

    // 24 units high from y = 100: pixel rows 125 to 154.
    const int column = int(250 * kScale);
    // Column 312 lies inside the first glyph, which covers pixels 300 to 319. Rows 124 and 155
    // must be dark, and 125 and 154 lit, which pins both edges.
    EXPECT_FALSE(Lit(PixelAt(column, int(100 * kScale) - 1)));
    EXPECT_TRUE(Lit(PixelAt(column, int(100 * kScale))));
    EXPECT_TRUE(Lit(PixelAt(column, int(124 * kScale) - 1)));
    EXPECT_FALSE(Lit(PixelAt(column, int(124 * kScale))));

    // Centring shifts by x; an odd length rounds the half width down.
    glClear(GL_COLOR_BUFFER_BIT);
    // With centring on, x is an offset from the centred place and not the pen position. The left
    // edge at 196 is pixel 245, so 244 must stay dark.
    Font::Instance().Print(-100, 100, "ABC", 0, true);   // 320 - 24 - 100 = 196
    EXPECT_FALSE(Lit(PixelAt(int(196 * kScale) - 1, row)));
    EXPECT_TRUE(Lit(PixelAt(int(196 * kScale), row)));
}

// A byte draws glyph byte - 32, plus 128 for set 1: 'A' is 65, so 33 in set 0 and 161 in set 1.
TEST_F(FontPrint, EachCharacterDrawsItsGlyphAndMovesThePen)
{
    Font& font = Font::Instance();
    struct Case {
        const char* what;
        std::string text;
        int set;
        // Its length also says how often the pen moves: the place after the last glyph must be
        // dark.
        std::vector<int> glyphs;   // expected glyph at each pen position from x = 100
    };
    // The edge cases follow the same sum: 0x7f in set 1 is 127 - 32 + 128 = 223, 0x9f is 159 - 32
    // + 128 = 255, and 0xc8 in set 0 is 200 - 32 = 168. Read as a signed char, 0xc8 would be -56
    // and miss its glyph.
    std::vector<Case> cases = {
        {"blank of set 0 is the top-left cell", " ", 0, {0}},
        {"letters of set 0", "AB~", 0, {33, 34, 94}},
        {"set 1 draws from the lower half", "AB", 1, {161, 162}},
        {"a set above 1 draws like set 1", "AB", 5, {161, 162}},
        {"last code of set 1", "\x7f", 1, {223}},
        {"bytes above 127 count unsigned", "\xc8", 0, {168}},
        {"the last glyph", "\x9f", 1, {255}},
    };
    // A control code calls a list below the font's; only meaningful while no other list lives there.
    if (!glIsList(font.ListBase() - 32 + 1))
        cases.push_back({"a control code draws nothing and keeps the pen", "\x01" "A", 0, {33}});
    // 0xa0 in set 1 comes to 160 - 32 + 128 = 256, one past the last glyph. The literal is split
    // because "\xa0A" would be read as a single hex escape.
    if (!glIsList(font.ListBase() + 256))
        cases.push_back({"past the last glyph draws nothing", "\xa0" "A", 1, {161}});

    const int x0 = 100, y0 = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glClear(GL_COLOR_BUFFER_BIT);
        font.Print(x0, y0, c.text.c_str(), c.set, false);
        // One step beyond the glyphs on purpose, to look at the place after the text.
        for (size_t k = 0; k <= c.glyphs.size(); ++k) {
            const int left = x0 + 16 * int(k);
            const Rgb centre = PixelAt(int((left + 8) * kScale), int((y0 + 12) * kScale));
            if (k == c.glyphs.size()) {
                EXPECT_FALSE(Lit(centre)) << "nothing after the text";
                break;
            }
            const int g = c.glyphs[k];
            // Red and green are constant within a cell, so linear filtering at its centre cannot
            // mix in a neighbour; the tolerance of 1 is for rounding.
            EXPECT_NEAR(g, centre.r, 1) << "pen position " << k;
            EXPECT_NEAR(255 - g, centre.g, 1) << "pen position " << k;
            // Right side up: the top of the cell is the top of the glyph.
            const Rgb low = PixelAt(int((left + 8) * kScale), int((y0 + 3) * kScale));
            const Rgb high = PixelAt(int((left + 8) * kScale), int((y0 + 21) * kScale));
            // A cell's 16 texel rows stretch over 24 units, so heights 3 and 21 are about 12 texel
            // rows apart, or 96 steps of blue. Upside down, the difference would change sign.
            EXPECT_LT(low.b + 40, high.b) << "pen position " << k;
        }
    }
}

TEST_F(FontPrint, RestoresMatricesAndSwitchesDepthTestOn)
{
    // Not the identity, so a Print() that reset the matrices instead of restoring them would fail.
    // The values are exact as floats, which allows comparing with EXPECT_EQ.
    const GLfloat projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    const GLfloat modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview);
    glColor4f(0.5f, 0.25f, 1.0f, 0.75f);
    GLint projectionDepth = 0, modelviewDepth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);

    // Depth testing must be on afterwards even if the caller had it off, and empty text must leave
    // the same state as real text.
    for (bool depthBefore : {false, true}) {
        for (const char* text : {"", "Options"}) {
            SCOPED_TRACE(std::string("depth test ") + (depthBefore ? "on" : "off") + ", text \"" + text + "\"");
            if (depthBefore) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
            glMatrixMode(GL_PROJECTION);   // the caller's selection does not survive
            Font::Instance().Print(30, 40, text, 0, true);

            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_FALSE(glIsEnabled(GL_BLEND));
            GLint mode = 0, bound = 0, depth = 0;
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            EXPECT_EQ(GL_MODELVIEW, mode);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(GLint(Font::Instance().Texture()), bound);
            glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
            EXPECT_EQ(projectionDepth, depth);
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
            EXPECT_EQ(modelviewDepth, depth);
            GLfloat m[16], colour[4];
            glGetFloatv(GL_PROJECTION_MATRIX, m);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(projection[i], m[i]);
            glGetFloatv(GL_MODELVIEW_MATRIX, m);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], m[i]);
            glGetFloatv(GL_CURRENT_COLOR, colour);
            EXPECT_EQ(0.5f, colour[0]);
            EXPECT_EQ(0.75f, colour[3]);
        }
    }
    // TearDown() does not touch the matrices, so the odd ones loaded above are cleared here for
    // later tests.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
}

TEST_F(FontPrint, EmptyTextDrawsNothing)
{
    Font::Instance().Print(0, 100, "", 1, true);
    Font::Instance().Print(100, 100, nullptr, 0, false);
    const std::vector<uint8_t> frame = gltest::ReadPixels(0, 0, gltest::kWidth, gltest::kHeight);
    size_t lit = 0;
    // Any glyph texel has blue, so a single drawn pixel anywhere in the frame would be counted.
    for (size_t i = 0; i < frame.size(); i += 4) lit += frame[i + 2] != 0;
    EXPECT_EQ(0u, lit);
}
