#include "render/Font.h"

#include "render/Texture.h"

#include <GL/glew.h>

#include <cstring>

namespace {

const int kGlyphs = 256;
const float kCell = 0.0625f;   // one of the 16 columns or rows of the picture
const int kGlyphWidth = 16;
const int kGlyphHeight = 24;

}  // namespace

Font& Font::Instance() { static Font f; return f; }

Font::Font() : texture(0), listBase(0)
{
    texture = LoadTexture("res/img/font.tga");
    listBase = glGenLists(kGlyphs);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int g = 0; g < kGlyphs; ++g) {
        const float cx = float((g % 16) * 0.0625);
        const float cy = float((g / 16) * 0.0625);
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
    if (!text) text = "";
    const int length = int(std::strlen(text));
    if (centred) x = x + 320 - (length * 16) / 2;
    if (set > 1) set = 1;

    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(float(x), float(y), 0.0f);

    glListBase(listBase - 32 + 128 * set);
    glCallLists(length, GL_UNSIGNED_BYTE, text);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}
