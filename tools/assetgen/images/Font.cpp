/*
 * Loads a font through FreeType, renders text into coverage masks and composes a 16 by 16 sheet of
 * styled characters. The constructor keeps the first candidate that opens; without one, drawing
 * and measuring do nothing and the metrics fall back to fixed fractions. FontGrid derives one size
 * and baseline from those metrics, then passes each character through GlyphCoverage and StyledCell
 * and pastes the cell into the sheet. Draw and Measure set size and transform on the one shared
 * FreeType face, so calls on a FontFace must not overlap between threads, const or not.
 */
#include "images/Font.h"

#include "images/Art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <sys/stat.h>

namespace art {

namespace {

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FT_Face Face(void* f) { return static_cast<FT_Face>(f); }

}  // namespace

// The same font under the directories that different Linux distributions use, tried in this order.
std::vector<std::string> MonoFontFiles()
{
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
            "/usr/share/fonts/TTF/DejaVuSansMono-Bold.ttf",
            "/usr/share/fonts/dejavu/DejaVuSansMono-Bold.ttf"};
}

std::vector<std::string> TitleFontFiles()
{
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};
}

FontFace::FontFace(const std::vector<std::string>& candidates)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return;
    // Stored before the search, so the destructor frees the library even when no font opens.
    library_ = lib;
    for (const std::string& path : candidates) {
        if (!FileExists(path)) continue;
        FT_Face face = nullptr;
        // A file that exists but that FreeType cannot open is passed over, and the next candidate
        // gets its turn.
        if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
            face_ = face;
            path_ = path;
            return;
        }
    }
    std::fprintf(stderr, "assetgen: no usable font among %zu candidates (install fonts-dejavu-core)\n",
                 candidates.size());
}

FontFace::~FontFace()
{
    // The face goes first: FT_Done_FreeType also destroys the library's remaining faces, so the
    // reverse order would release it twice.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

float FontFace::Draw(Mask& m, const std::string& text, float emX, float emY, float x, float baseline, float shear,
                     float spacing) const
{
    if (!face_) return x;
    FT_Face face = Face(face_);
    // Sizes are in 1/64 point, and at 72 dpi a point is one pixel: 12.5 pixels becomes 800.
    FT_Set_Char_Size(face, FT_F26Dot6(std::lround(emX * 64.0f)), FT_F26Dot6(std::lround(emY * 64.0f)), 72, 72);
    float pen = x;
    for (unsigned char ch : text) {
        // Sub-pixel pen position through the transform's offset; the shear slants about the baseline.
        float whole = std::floor(pen);
        // In 16.16 fixed point, 0x10000 is 1. Each point moves right by shear times its height, so
        // the baseline stays put and the horizontal advance is unchanged.
        FT_Matrix slant{0x10000, FT_Fixed(std::lround(shear * 65536.0f)), 0, 0x10000};
        // Only the fraction of the pen goes to FreeType, in 1/64 pixel: a pen at 10.25 gives an
        // offset of 16, and the whole 10 is added to the bitmap position below.
        FT_Vector delta{FT_Pos(std::lround((pen - whole) * 64.0f)), 0};
        FT_Set_Transform(face, &slant, &delta);
        // Hinting is off here and in Measure, so drawn and measured widths agree. A character that
        // fails to load adds neither advance nor spacing in both.
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        int ox = int(whole) + g->bitmap_left;
        // bitmap_top counts upward from the baseline while mask rows count downward: baseline 20
        // and top 9 put the first row at 11.
        int oy = int(std::lround(baseline)) - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                int tx = ox + int(col), ty = oy + int(row);
                if (tx < 0 || ty < 0 || tx >= m.width || ty >= m.height) continue;
                float v = float(bm.buffer[row * bm.pitch + col]) / 255.0f;
                // The maximum keeps overlapping neighbours, such as slanted letters, from adding
                // up beyond full coverage.
                m.At(tx, ty) = std::max(m.At(tx, ty), v);
            }
        pen += float(g->advance.x) / 64.0f + spacing;
    }
    FT_Set_Transform(face, nullptr, nullptr);
    return pen;
}

float FontFace::Measure(const std::string& text, float emX, float emY, float spacing) const
{
    if (!face_) return 0;
    FT_Face face = Face(face_);
    FT_Set_Char_Size(face, FT_F26Dot6(std::lround(emX * 64.0f)), FT_F26Dot6(std::lround(emY * 64.0f)), 72, 72);
    FT_Set_Transform(face, nullptr, nullptr);
    float w = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_NO_HINTING) != 0) continue;
        w += float(face->glyph->advance.x) / 64.0f + spacing;
    }
    // Spacing counts only between characters, while the pen returned by Draw includes the last
    // one. Three advances of 10 with spacing 2 measure 34, but move the pen by 36.
    return text.empty() ? 0 : w - spacing;
}

float FontFace::CapHeight() const
{
    if (!face_) return 0.73f;
    FT_Face face = Face(face_);
    // Unscaled loading reports font units, so the result doesn't depend on the size last set by
    // Draw or Measure. The flat-topped H stands on the baseline, making its height the cap height.
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) != 0) return 0.73f;
    return float(face->glyph->metrics.height) / float(face->units_per_EM);
}

float FontFace::Descent() const
{
    if (!face_) return 0.24f;
    FT_Face face = Face(face_);
    // FreeType gives the descender as negative below the baseline; the sign is turned to yield a
    // positive depth.
    return -float(face->descender) / float(face->units_per_EM);
}

// ---------------------------------------------------------------------------------- glyph grid

namespace {

// One character cell: coverage at cell resolution, drawn from a supersampled glyph.
Mask GlyphCoverage(const FontFace& face, unsigned char ch, int cell, int factor, float emX, float emY,
                   float baseline)
{
    Mask big(cell * factor, cell * factor);
    std::string s(1, char(ch));
    // Measured at the enlarged size, so the glyph's advance, not its visible ink, is centred in
    // the cell.
    float adv = face.Measure(s, emX * factor, emY * factor);
    face.Draw(big, s, emX * factor, emY * factor, (float(cell * factor) - adv) * 0.5f, baseline * float(factor));
    return Downsample(big, factor);
}

struct GlyphStyle {
    Rgb top, bottom;      // fill gradient from cap line to baseline
    Rgb outline;
    float outlineWidth;
    Rgb glow;
    float glowStrength;   // 0 for none
};

// Layers go from back to front: glow, outline, then fill, so each later one covers the middle of
// the one before.
Canvas StyledCell(const Mask& cov, int cell, float capTop, float baseline, const GlyphStyle& st)
{
    Canvas c(cell, cell);
    if (st.glowStrength > 0.0f) {
        Mask halo = Blur(Dilate(cov, 1.0f), 5.0f);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) c.AddGlow(x, y, st.glow, halo.At(x, y) * st.glowStrength);
    }
    Mask rim = Dilate(cov, st.outlineWidth);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            // The outline is a touch heavier below and to the right, like a drop shadow.
            float shadow = cov.Get(x - 1, y - 1) * 0.9f;
            c.Over(x, y, st.outline, std::max(rim.At(x, y), shadow) * 0.92f);
        }
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            // Parts below the baseline, such as the tail of a g, clamp to 1 and take the plain
            // bottom colour.
            float t = Clamp01((float(y) + 0.5f - capTop) / (baseline - capTop));
            c.Over(x, y, MixRgb(st.top, st.bottom, t), cov.At(x, y));
        }
    // Keep the outermost ring of texels empty: linear filtering at the quad's edge reads half of
    // the border texel, which would otherwise pull in the neighbouring glyph.
    for (int k = 0; k < cell; ++k)
        for (float* p : {c.At(k, 0), c.At(k, cell - 1), c.At(0, k), c.At(cell - 1, k)})
            for (int i = 0; i < 4; ++i) p[i] = 0;
    return c;
}

}  // namespace

Canvas FontGrid(const FontFace& face, int size)
{
    // Sizes should be multiples of 16, since a remainder stays as an empty strip at the right and
    // bottom.
    const int cell = size / 16;
    // A glyph is shown 16 wide and 24 high from its square cell, so it is drawn 1.5 times as wide
    // as it is tall here to keep the font's own proportions on screen.
    const float margin = float(cell) * 0.05f;
    const float cap = face.CapHeight(), descent = face.Descent();
    // Capitals plus descenders fill the cell between the margins. With a cell of 32 and the
    // fallback metrics, emY is 28.8 / 0.99, about 29.1, which puts the baseline near 23.1.
    const float emY = (float(cell) - 2.0f * margin) / (cap + descent + 0.02f);
    const float emX = emY * 1.5f;
    const float capTop = (float(cell) - (cap + descent) * emY) * 0.5f;
    const float baseline = capTop + cap * emY;

    const GlyphStyle normal{Hex(0xffffff), Hex(0xa8e4f4), Hex(0x02080e), 1.3f, Hex(0x000000), 0.0f};
    const GlyphStyle selected{Hex(0xfff6c8), Hex(0xffa020), Hex(0x1a0800), 1.3f, Hex(0xff8a10), 0.9f};

    Canvas grid(size, size);
    for (int set = 0; set < 2; ++set) {
        for (int ch = 33; ch < 127; ++ch) {
            // Index 0 is the space, left empty, and the selected set starts 128 cells later, at
            // row 8. 'A' (65) has index 33, so column 1 of row 2, and its selected form 161 lands
            // in row 10.
            int g = ch - 32 + 128 * set;
            Mask cov = GlyphCoverage(face, (unsigned char)ch, cell, 4, emX, emY, baseline);
            Canvas c = StyledCell(cov, cell, capTop, baseline, set ? selected : normal);
            grid.DrawOver(c, (g % 16) * cell, (g / 16) * cell);
        }
    }
    return grid;
}

}  // namespace art
