// The title logo, the status panel of the level and its two bars.
#include "images/Art.h"
#include "images/Font.h"

namespace art {

namespace {

// Coverage of a text line at the picture's resolution, drawn supersampled.
Mask TextMask(const FontFace& face, int width, int height, const std::string& text, float emX, float emY, float x,
              float baseline, int factor = 4, float shear = 0.0f, float spacing = 0.0f)
{
    Mask big(width * factor, height * factor);
    face.Draw(big, text, emX * factor, emY * factor, x * factor, baseline * factor, shear, spacing * factor);
    return Downsample(big, factor);
}

// Surface normal of a height mask by central differences; returns the lighting term of a
// light from the upper left.
float Relief(const Mask& h, int x, int y, float strength, float* specular)
{
    float dx = (h.Get(x + 1, y) - h.Get(x - 1, y)) * strength;
    float dy = (h.Get(x, y + 1) - h.Get(x, y - 1)) * strength;
    float nx = -dx, ny = dy, nz = 1.0f;   // y up
    float l = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= l;
    ny /= l;
    nz /= l;
    const float Lx = -0.48f, Ly = 0.60f, Lz = 0.64f;
    float diffuse = std::max(0.0f, nx * Lx + ny * Ly + nz * Lz);
    float hx = Lx, hy = Ly, hz = Lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    *specular = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 40.0f);
    return diffuse;
}

}  // namespace

// ---------------------------------------------------------------------------------- logo

Canvas Logo(const FontFace& face, int width, int height)
{
    // The menu stretches the logo over a quad 2/5 of the window wide and 1/4 high (about 2.13:1 in
    // a 4:3 window), a little wider than the picture, so the letters are drawn narrower by that much.
    const float stretch = (2.0f / 5.0f * 4.0f / 3.0f * 4.0f) / (float(width) / float(height));
    const std::string title = "KALDREX";
    const float shear = 0.16f;
    // The options screen's first line begins four fifths of the way down the logo's quad, so the name,
    // its blade and their glow stay in the upper part of the picture.
    float emY = float(height) * 0.55f;
    float emX = emY * 0.70f / stretch;
    float spacing = float(width) * 0.008f;
    float textW = face.Measure(title, emX, emY, spacing);
    if (textW > float(width) * 0.9f) {
        float k = float(width) * 0.9f / textW;
        emX *= k;
        spacing *= k;
        textW *= k;
    }
    const float cap = face.CapHeight() * emY;
    const float baseline = float(height) * 0.40f + cap * 0.5f;
    // The slant moves the tops to the right; shift back by half of it to stay centred.
    const float x0 = (float(width) - textW) * 0.5f - shear * cap * 0.5f;
    Mask letters = TextMask(face, width, height, title, emX, emY, x0, baseline, 3, shear, spacing);

    // Bevel: a blurred copy is the height, so the rims round off and the faces stay flat.
    Mask height1 = Blur(letters, 7.0f);
    Mask rim = Dilate(letters, 3.0f);
    Mask glow = Blur(rim, 18.0f);
    Mask underGlow = Blur(rim, 7.0f);

    const float capTop = baseline - cap;
    // An energy blade under the name: thin, tapering to both ends, white-hot in the middle.
    const float bladeY = baseline + float(height) * 0.06f;
    auto blade = [&](float x, float y) {
        float u = (x - float(width) * 0.5f) / (float(width) * 0.46f);
        float half = 3.2f * (1.0f - u * u);
        if (half <= 0.0f) return 0.0f;
        return Clamp01(half + 0.5f - std::fabs(y - bladeY));
    };
    Mask bladeMask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bladeMask.At(x, y) = blade(float(x) + 0.5f, float(y) + 0.5f);
    Mask bladeGlow = Blur(bladeMask, 10.0f);
    // Chrome: cold sky above a dark horizon line, warm reflected ground below it.
    const std::vector<Rgb> chrome = {Hex(0xf4fbff), Hex(0xa9cde6), Hex(0x5d87a8), Hex(0x1c2f44),
                                     Hex(0xb25a1c), Hex(0xffb25a), Hex(0xffe6b0)};
    Canvas c(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            c.AddGlow(x, y, Hex(0x19b8c8), glow.At(x, y) * 0.55f);
            c.AddGlow(x, y, Hex(0xff7a20), underGlow.At(x, y) * 0.35f * Clamp01((float(y) - capTop) / cap));
            float u = std::fabs(float(x) - float(width) * 0.5f) / (float(width) * 0.46f);
            c.AddGlow(x, y, MixRgb(Hex(0xff8a20), Hex(0x20c8d8), Clamp01(u * 1.6f)), bladeGlow.At(x, y) * 1.6f);
            c.Over(x, y, MixRgb(Hex(0xfff4d8), Hex(0x8ff4ff), Clamp01(u * 1.4f)), bladeMask.At(x, y));
            c.Over(x, y, Hex(0x03070c), rim.At(x, y) * 0.95f);
            float a = letters.At(x, y);
            if (a <= 0.0f) continue;
            float spec = 0;
            float diffuse = Relief(height1, x, y, 9.0f, &spec);
            float t = Clamp01((float(y) + 0.5f - capTop) / cap);
            // The horizon dips with the slant so it runs parallel to the letters' tops.
            Rgb base = Ramp(chrome, t < 0.52f ? t / 0.52f * 0.5f : 0.5f + (t - 0.52f) / 0.48f * 0.5f);
            Rgb lit = base * (0.55f + 0.6f * diffuse) + Rgb(1, 1, 1) * (spec * 0.9f);
            c.Over(x, y, lit, a);
        }
    return c;
}

// ---------------------------------------------------------------------------------- status panel

namespace {

// Where the bars are drawn over the panel, in its pixels (top row first).
struct Slot {
    int x0, y0, x1, y1;   // inclusive-exclusive
};
const Slot kHullSlot{105, 163, 222, 186};
const Slot kShieldSlot{105, 198, 222, 221};
// How much of what lies under the panel's face its glass hides.
const float kFaceAlpha = 0.30f;

float SlotDistance(Vec2 p, const Slot& s, float grow)
{
    Vec2 c{(float(s.x0) + float(s.x1)) * 0.5f, (float(s.y0) + float(s.y1)) * 0.5f};
    Vec2 half{(float(s.x1) - float(s.x0)) * 0.5f + grow, (float(s.y1) - float(s.y0)) * 0.5f + grow};
    return SdBox(p, c, half, 0.0f);
}

}  // namespace

Canvas GuiPanel(const FontFace& face)
{
    const int size = 256;
    // The console: chamfered upper-left corner, flush with the window's right and bottom edges.
    const std::vector<Vec2> outline = {{70, 132}, {262, 132}, {262, 262}, {18, 262}, {18, 184}};
    const std::vector<Vec2> inner = {{75, 140}, {262, 140}, {262, 262}, {26, 262}, {26, 189}};
    const Rgb frameColour = Hex(0x5b6c7a), panelColour = Hex(0x0d1820), teal = Hex(0x2fd6cc);

    Canvas c = RenderSupersampled(size, size, 4, [&](float x, float y) {
        Vec2 p{x, y};
        Sample s;
        float dOuter = SdPolygon(p, outline);
        float dInner = SdPolygon(p, inner);
        if (dOuter > 1.0f) return s;
        // Frame: bevelled metal, lighter toward the top-left edge.
        float bevel = Clamp01(-dOuter / 2.5f);
        Rgb frame = frameColour * (0.75f + 0.5f * (1.0f - bevel));
        s.c = frame;
        s.a = Coverage(dOuter, 0.25f);
        if (dInner < 0.5f) {
            // Panel face: a light tint of dark glass with a faint grid and a sheen along the top. The
            // ship may fly under the panel, so the face only tints it; the frame, the slots and the
            // labels are what stay solid.
            float gridLine = (std::fmod(x, 8.0f) < 0.5f || std::fmod(y, 8.0f) < 0.5f) ? 1.0f : 0.0f;
            float sheen = std::exp(-(y - 140.0f) / 18.0f) * 0.35f;
            Rgb face = panelColour + Hex(0x14303a) * (gridLine * 0.6f) + Hex(0x2a4856) * sheen;
            float k = Coverage(dInner, 0.25f);
            s.c = MixRgb(s.c, face, k);
            s.a = Mix(s.a, kFaceAlpha + gridLine * 0.10f + sheen * 0.3f, k);
            // Teal accent just inside the top and chamfer edges.
            float accent = Coverage(std::fabs(dInner + 2.5f) - 0.6f, 0.25f) * (y < 200 ? 1.0f : 0.0f);
            s.c = MixRgb(s.c, teal, accent * 0.9f);
            s.a = std::max(s.a, accent);
        }
        // Bar slots: a raised rim around a recess exactly where the bars lie.
        for (const Slot* slot : {&kHullSlot, &kShieldSlot}) {
            float dRim = SlotDistance(p, *slot, 2.0f);
            float dIn = SlotDistance(p, *slot, 0.0f);
            if (dRim < 0.5f) {
                float k = Coverage(dRim, 0.25f);
                // Metal rim, lit from the upper left like everything else.
                float lit = Clamp01(0.5f + ((float(slot->y1) - y) / 25.0f - (x - float(slot->x0)) / 300.0f) * 0.6f);
                bool outerEdge = dRim > -0.9f;
                Rgb rimColour = MixRgb(Hex(0x3e4c57), Hex(0x9fb4c2), lit);
                if (outerEdge) rimColour = rimColour * 0.6f;
                s.c = MixRgb(s.c, rimColour, k);
                s.a = Mix(s.a, 1.0f, k);
            }
            if (dIn < 0.5f) {
                float k = Coverage(dIn, 0.25f);
                // Recess: darker at the top where the rim shades it.
                float shade = Clamp01((y - float(slot->y0)) / 6.0f);
                s.c = MixRgb(s.c, MixRgb(Hex(0x010203), Hex(0x081218), shade), k);
                s.a = Mix(s.a, 1.0f, k);
            }
        }
        // Rivets in the frame corners and small status lamps.
        for (Vec2 r : {Vec2(78, 147), Vec2(248, 147), Vec2(34, 248), Vec2(248, 248)}) {
            float d = SdCircle(p, r, 2.2f);
            if (d < 0.5f) {
                float k = Coverage(d, 0.25f);
                float l = Clamp01(0.5f - (p.x - r.x + p.y - r.y) * 0.15f);
                s.c = MixRgb(s.c, MixRgb(Hex(0x39444c), Hex(0xb8c8d4), l), k);
                s.a = Mix(s.a, 1.0f, k);
            }
        }
        for (int k = 0; k < 3; ++k) {
            Vec2 lamp{230.0f - 9.0f * float(k), 149.0f};
            float d = SdCircle(p, lamp, 2.0f);
            float glow = std::exp(-std::pow(Length(p - lamp) / 3.5f, 2.0f));
            Rgb col = k == 1 ? Hex(0xffb030) : Hex(0x40ffd8);
            s.c = MixRgb(s.c, col, Clamp01(Coverage(d, 0.25f) + glow * 0.5f));
            s.a = std::max(s.a, Coverage(d, 0.25f));
        }
        // Scale ticks under each slot, every tenth of the bar.
        for (const Slot* slot : {&kHullSlot, &kShieldSlot}) {
            float ty = float(slot->y1) + 3.0f;
            if (y >= ty && y < ty + 3.0f && x >= float(slot->x0) && x <= float(slot->x1)) {
                float u = (x - float(slot->x0)) / (float(slot->x1 - slot->x0) / 10.0f);
                float d = std::fabs(u - std::round(u)) * (float(slot->x1 - slot->x0) / 10.0f);
                float k = Coverage(d - 0.5f, 0.25f);
                s.c = MixRgb(s.c, Hex(0x5fa8b0), k * 0.8f);
            }
        }
        return s;
    });

    // Labels, right-aligned against the slots.
    const float emY = 12.0f, emX = 10.0f;
    const float cap = face.CapHeight() * emY;
    auto label = [&](const std::string& text, const Slot& slot) {
        float w = face.Measure(text, emX, emY, 0.6f);
        float baseline = (float(slot.y0) + float(slot.y1)) * 0.5f + cap * 0.5f;
        Mask m = TextMask(face, size, size, text, emX, emY, float(slot.x0) - 8.0f - w, baseline, 4, 0.0f, 0.6f);
        Mask shadow = Dilate(m, 1.0f);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                c.Over(x, y, Hex(0x000000), shadow.At(x, y) * 0.7f);
                float t = Clamp01((float(y) - (baseline - cap)) / cap);
                c.Over(x, y, MixRgb(Hex(0xd8fbff), Hex(0x6fd6dc), t), m.At(x, y));
            }
    };
    label("HULL", kHullSlot);
    label("SHIELD", kShieldSlot);
    // A small heading in the console's top strip.
    Mask head = TextMask(face, size, size, "STATUS", 9.0f, 9.0f, 92.0f, 152.0f, 4, 0.0f, 1.5f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) c.Over(x, y, Hex(0x7fbcc4), head.At(x, y) * 0.85f);
    return c;
}

Canvas Bar(int width, int height, Rgb from, Rgb to)
{
    // The bar is cut at its fill fraction, so everything along it is uniform apart from the
    // colour ramp: segments, a glossy upper band and a darker lower edge.
    return RenderSupersampled(width, height, 4, [&](float x, float y) {
        float u = x / float(width), v = y / float(height);
        Rgb base = MixRgb(from, to, u);
        float seg = std::fmod(x, 8.0f);
        float gap = (seg < 1.0f) ? 0.55f : 1.0f;
        float gloss = std::exp(-std::pow((v - 0.28f) / 0.14f, 2.0f)) * 0.55f;
        float lower = 0.65f + 0.35f * (1.0f - SmoothStep(0.5f, 1.0f, v));
        float edge = (v < 0.06f || v > 0.94f) ? 0.6f : 1.0f;
        Sample s;
        s.c = (base * (lower * gap * edge)) + Rgb(1, 1, 1) * (gloss * gap);
        s.c = {std::min(1.0f, s.c.r), std::min(1.0f, s.c.g), std::min(1.0f, s.c.b)};
        s.a = 1.0f;
        return s;
    });
}

}  // namespace art
