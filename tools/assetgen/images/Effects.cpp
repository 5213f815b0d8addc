// Particles, the explosion flash and the shots. Soft shapes fade to nothing before the edge of the
// picture, so the squares they are drawn on never show.
#include "images/Art.h"
#include "images/Hull.h"

namespace art {

namespace {

// Centre-relative coordinates of a pixel position: -1..1 across the picture, y up.
Vec2 Centred(float x, float y, int size) { return {x / float(size) * 2.0f - 1.0f, 1.0f - y / float(size) * 2.0f}; }

}  // namespace

Canvas Fire(int size)
{
    const std::vector<Rgb> heat = {Hex(0xe03a08), Hex(0xff7418), Hex(0xffa834), Hex(0xffe38a), Hex(0xfffbe8)};
    return RenderSupersampled(size, size, 3, [&](float x, float y) {
        Vec2 p = Centred(x, y, size);
        float n = Fbm(p.x * 3.0f + 7.0f, p.y * 3.0f + 3.0f, 11, 3);
        float r = Length({p.x, p.y * 0.9f}) * (0.85f + 0.3f * n);
        float core = Clamp01(1.0f - r);
        float edge = 1.0f - SmoothStep(0.55f, 0.96f, Length(p));
        Sample s;
        s.c = Ramp(heat, std::pow(core, 0.8f));
        s.a = Clamp01(std::pow(core, 1.1f) * 1.7f) * edge;
        return s;
    });
}

Canvas Smoke(int size, uint32_t seed, float wisp)
{
    // A soft round puff with billows, lit from the upper left; 'wisp' tears it into streaks.
    return RenderSupersampled(size, size, 2, [&](float x, float y) {
        Vec2 p = Centred(x, y, size);
        float r = Length(p);
        float billow = Fbm(p.x * 2.6f + 4.3f, p.y * 2.6f + 1.9f, seed, 4);
        float fine = Fbm(p.x * 6.0f + 2.1f, p.y * 6.0f + 7.7f, seed + 7, 3);
        // Full enough that the puffs of a trail overlap into one stream.
        float body = std::exp(-r * r * 1.7f) * (1.0f - SmoothStep(0.70f, 0.99f, r));
        float grain = Mix(billow, fine, wisp * 0.6f);
        float contrast = 0.9f + wisp * 0.9f;
        float a = body * (1.0f + (grain - 0.5f) * 2.0f * contrast);
        // Billows facing the light are brighter; the hollows and the lower right are in shade.
        float lit = Fbm(p.x * 2.6f + 4.3f - 0.06f, p.y * 2.6f + 1.9f + 0.06f, seed, 4) - billow;
        float l = Clamp01(0.86f + lit * 2.2f + (p.y - p.x) * 0.07f);
        Sample s;
        s.c = Rgb(l, l, l);
        s.a = Clamp01(a * 1.05f);
        return s;
    });
}

Canvas Explosion(int size)
{
    // Billowing fireball: hot white core, orange flame billows and a sooty red rim.
    const std::vector<Rgb> heat = {Hex(0x3a1206), Hex(0x9a2406), Hex(0xe2540c), Hex(0xff9228),
                                   Hex(0xffd062), Hex(0xfff6dc)};
    return RenderSupersampled(size, size, 2, [&](float x, float y) {
        Vec2 p = Centred(x, y, size);
        float r = Length(p);
        float billow = Fbm(p.x * 2.6f + 3.0f, p.y * 2.6f + 5.0f, 37, 4);
        float ridge = 1.0f - std::fabs(2.0f * Fbm(p.x * 5.0f + 1.0f, p.y * 5.0f + 2.0f, 43, 3) - 1.0f);
        float density = (0.74f - r) * 1.9f + (billow - 0.5f) * 1.3f;
        float edge = 1.0f - SmoothStep(0.80f, 0.99f, r);
        // Billows facing the upper left catch more light.
        float lit = Fbm(p.x * 2.6f + 3.0f - 0.06f, p.y * 2.6f + 5.0f + 0.06f, 37, 4) - billow;
        float t = Clamp01(density * 0.85f + 0.10f + (ridge - 0.5f) * 0.25f + lit * 1.5f);
        float core = std::exp(-r * r * 14.0f);
        Sample s;
        s.c = MixRgb(Ramp(heat, t), Hex(0xfffdf4), core * 0.9f);
        s.a = std::max(SmoothStep(0.0f, 0.35f, density), core) * edge;
        return s;
    });
}

Canvas Plasma(int size, Rgb core, Rgb glow, float ring)
{
    return RenderSupersampled(size, size, 3, [&](float x, float y) {
        Vec2 p = Centred(x, y, size);
        float r = Length(p);
        // The shots are small on screen, so the solid ball fills most of the square.
        float body = 1.0f - SmoothStep(0.40f, 0.62f, r);
        float halo = std::exp(-r * r * 4.0f) * (1.0f - SmoothStep(0.80f, 0.99f, r));
        float band = ring * std::exp(-std::pow((r - 0.70f) / 0.08f, 2.0f));
        float hot = std::exp(-r * r * 14.0f);
        Sample s;
        Rgb c = MixRgb(glow, core, Clamp01(hot * 1.2f + body * 0.45f));
        s.c = c;
        s.a = Clamp01(std::max({body, halo * 0.9f, band * 0.8f}));
        return s;
    });
}

Canvas EnemyShot(int size, Rgb core, Rgb body, Rgb rim, float ring)
{
    // Enemy fire must read at a few pixels on any ground, bright sand and snow included: a hot core
    // in a solid warm ball, held in a dark rim that no ground colour swallows. It fills more of its
    // square than the ship's plasma does, so the shot looks as big as the hit test that it is.
    return RenderSupersampled(size, size, 3, [&](float x, float y) {
        Vec2 p = Centred(x, y, size);
        float r = Length(p);
        float ball = 1.0f - SmoothStep(0.54f, 0.62f, r);
        float shell = 1.0f - SmoothStep(0.80f, 0.96f, r);
        float hot = std::exp(-r * r * 9.0f);
        float band = ring * std::exp(-std::pow((r - 0.42f) / 0.07f, 2.0f));
        Rgb c = MixRgb(body, core, Clamp01(hot * 1.3f + band));
        // The ball darkens a little toward its edge, so it looks round rather than flat.
        c = c * (1.0f - 0.25f * SmoothStep(0.25f, 0.60f, r));
        Sample s;
        s.c = MixRgb(rim, c, ball);
        s.a = std::max(ball, shell * 0.92f);
        return s;
    });
}

Canvas Rocket(int size)
{
    // Stubby so it still reads as a rocket when it is only a few pixels wide on screen.
    HullPainter p(size, 6, false);
    const Material body{Hex(0xd6dde3), 0.6f, 30.0f, 0.3f};
    p.Plate(MirrorPoly({{0.14f, -0.22f}, {0.44f, -0.58f}, {0.44f, -0.76f}, {0.14f, -0.64f}}), mat::Hazard(), 0.05f,
            0.03f);
    p.Plate(Capsule({0, -0.64f}, {0, 0.40f}, 0.18f), body, 0.12f, 0.04f, 0.10f, 0.16f);
    p.Plate(MirrorPoly({{0, 0.90f}, {0.12f, 0.64f}, {0.18f, 0.36f}, {0, 0.36f}}), mat::Hazard(), 0.14f, 0.04f, 0.08f,
            0.14f);
    p.Groove(Capsule({-0.17f, 0.36f}, {0.17f, 0.36f}, 0.0f), 0.025f);
    p.Groove(Capsule({-0.17f, -0.22f}, {0.17f, -0.22f}, 0.0f), 0.025f);
    p.Light(Ellipse({0, -0.82f}, {0.11f, 0.10f}), Hex(0xfff4c0), Hex(0xff7a1a), 0.24f, 1.3f);
    return p.Render(1.0f);
}

Canvas Homing(int size)
{
    HullPainter p(size, 6, false);
    const Material body{Hex(0x5a6a78), 0.6f, 30.0f, 0.35f};
    p.Plate(MirrorPoly({{0.12f, -0.16f}, {0.40f, -0.48f}, {0.40f, -0.66f}, {0.12f, -0.56f}}), mat::Teal(), 0.05f,
            0.03f);
    p.Plate(MirrorPoly({{0.12f, 0.34f}, {0.28f, 0.16f}, {0.28f, 0.04f}, {0.12f, 0.12f}}), mat::Teal(), 0.05f,
            0.03f);
    p.Plate(Capsule({0, -0.62f}, {0, 0.46f}, 0.14f), body, 0.12f, 0.04f, 0.08f, 0.13f);
    p.Groove(Capsule({-0.13f, -0.05f}, {0.13f, -0.05f}, 0.0f), 0.025f);
    // Seeker head: the glowing tip.
    p.Light(Ellipse({0, 0.62f}, {0.12f, 0.16f}), Hex(0xe8fffc), Hex(0x30e8e0), 0.32f, 1.5f);
    // A cold engine glow like the seeker's: warm points of light on screen are the enemy's fire.
    p.Light(Ellipse({0, -0.78f}, {0.09f, 0.09f}), Hex(0xf0fffc), Hex(0x38c8e8), 0.18f, 1.0f);
    return p.Render(1.0f);
}

}  // namespace art
