#include "render/Font.h"

#include "render/Overlay.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <cstring>

namespace {

// The picture is a grid of 16 by 16 cells, one glyph each, counted row by row from the top left.
const int kColumns = 16;
const int kGlyphs = kColumns * kColumns;
const float kCell = 0.0625f;   // 1 / kColumns: one column or row of the picture in texture units
// A glyph's quad on the text grid, and the pen's step to the next character.
const int kGlyphWidth = 16;
const int kGlyphHeight = 24;

// Text lies on a grid of this size, whatever the window's.
const int kGridWidth = 640;
const int kGridHeight = 480;

// A character set holds the codes from the blank (32) on; the highlighted set is the lower half of
// the picture, 128 glyphs further on.
const int kFirstCharacter = 32;
const int kGlyphsPerSet = 128;

}  // namespace

Font& Font::Instance() { static Font f; return f; }

Font::Font() : texture(0), listBase(0)
{
    texture = LoadTexture("res/img/font.tga");
    listBase = glGenLists(kGlyphs);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int g = 0; g < kGlyphs; ++g) {
        // Worked out in double and rounded once, exactly as the cells have always been placed.
        const float cx = float((g % kColumns) * double(kCell));
        const float cy = float((g / kColumns) * double(kCell));
        // Rows count from the top of the picture, which the loader puts at t = 1.
        glNewList(listBase + g, GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2f(cx, 1 - cy - kCell);
        glVertex2i(0, 0);
        glTexCoord2f(cx + kCell, 1 - cy - kCell);
        glVertex2i(kGlyphWidth, 0);
        glTexCoord2f(cx + kCell, 1 - cy);
        glVertex2i(kGlyphWidth, kGlyphHeight);
        glTexCoord2f(cx, 1 - cy);
        glVertex2i(0, kGlyphHeight);
        glEnd();
        glTranslatef(float(kGlyphWidth), 0.0f, 0.0f);
        glEndList();
    }
}

Font::~Font()
{
    // Runs after the entry point returns, when the context may already be gone; without a current
    // context the call does nothing.
    if (listBase != 0) glDeleteLists(listBase, kGlyphs);
}

void Font::Print(int x, int y, const char* text, int set, bool centred)
{
    PrintLarge(x, y, text, set, centred, 1);
}

void Font::PrintLarge(int x, int y, const char* text, int set, bool centred, int scale)
{
    if (!text) text = "";
    if (scale < 1) scale = 1;
    const int length = int(std::strlen(text));
    if (centred) x = x + kGridWidth / 2 - (length * kGlyphWidth * scale) / 2;
    if (set > 1) set = 1;

    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);

    {
        // The text grid with its origin at the bottom left, whatever the window's size.
        const ScreenProjection grid(0, kGridWidth, 0, kGridHeight);
        glTranslatef(float(x), float(y), 0.0f);
        if (scale != 1) glScalef(float(scale), float(scale), 1.0f);
        glListBase(listBase - kFirstCharacter + kGlyphsPerSet * set);
        glCallLists(length, GL_UNSIGNED_BYTE, text);
    }
    glEnable(GL_DEPTH_TEST);
}
