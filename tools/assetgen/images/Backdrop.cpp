// The deep layer under the ground (also the menu's backdrop) and the ground's detail grain.
#include "images/Art.h"

namespace art {

namespace {

// Bright net of light that sunlight throws through a rippled surface.
float Caustics(float u, float v, uint32_t seed, int period)
{
    // Warp the cells with smooth noise so the net wobbles instead of forming straight edges.
    float wx = Fbm(u * 0.5f, v * 0.5f, seed + 1, 3, period / 2, period / 2) - 0.5f;
    float wy = Fbm(u * 0.5f + 17.0f, v * 0.5f, seed + 2, 3, period / 2, period / 2) - 0.5f;
    float f1, f2;
    Worley(u + wx * 1.2f, v + wy * 1.2f, seed, period, &f1, &f2);
    float edge = f2 - f1;
    return std::pow(Clamp01(1.0f - edge * 3.2f), 3.0f);
}

}  // namespace

Canvas Background(int size)
{
    // Everything tiles along the level (and across, apart from the side shading, which the
    // quad never repeats across).
    const int period = 6;
    const std::vector<Rgb> depth = {Hex(0x020a16), Hex(0x06233a), Hex(0x0b4256), Hex(0x17686e)};
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = float(x) / float(size) * float(period);
            float v = float(y) / float(size) * float(period);
            float deep = Fbm(u * 0.5f, v * 0.5f, 71, 5, period / 2, period / 2);
            float c1 = Caustics(u, v, 73, period);
            float c2 = Caustics(u * 2.0f + 0.37f, v * 2.0f + 0.71f, 79, period * 2);
            float m2 = Fbm(u * 0.5f + 5.0f, v * 0.5f + 1.0f, 89, 4, period / 2, period / 2);
            float side = std::fabs(float(x) + 0.5f - float(size) * 0.5f) / (float(size) * 0.5f);
            float shade = 1.0f - 0.45f * std::pow(side, 2.5f);
            Rgb col = Ramp(depth, Clamp01(deep * 1.5f - 0.3f));
            float light = (c1 * 0.55f + c2 * 0.30f) * (0.4f + 0.9f * deep);
            col = col + Hex(0x5fd8dc) * (light * 0.42f);
            col = MixRgb(col, Hex(0x3b6e80), SmoothStep(0.55f, 0.85f, m2) * 0.25f);
            col = col * shade;
            float alpha = 0.62f + 0.16f * deep + 0.10f * light;
            c.Over(x, y, {std::min(col.r, 1.0f), std::min(col.g, 1.0f), std::min(col.b, 1.0f)}, Clamp01(alpha));
        }
    return c;
}

Canvas Detail(int size)
{
    // Rock grain: a few octaves of tiling noise with cracks, normalised to middle grey so the
    // doubled modulation leaves the ground's colours unchanged on average.
    const int period = 8;
    std::vector<float> v(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = float(x) / float(size) * float(period);
            float w = float(y) / float(size) * float(period);
            // Mostly fine grain: broad blotches would show the repeat every few metres.
            float wu = Fbm(u * 0.5f + 5.0f, w * 0.5f, 137, 2, period / 2, period / 2) - 0.5f;
            float wv = Fbm(u * 0.5f, w * 0.5f + 5.0f, 139, 2, period / 2, period / 2) - 0.5f;
            float n = Fbm((u + wu) * 2.0f, (w + wv) * 2.0f, 101, 4, period * 2, period * 2, 0.6f) * 0.8f +
                      Fbm(u, w, 149, 2, period, period) * 0.2f;
            // Cracks follow warped cell borders and fade in and out, so no regular net shows.
            float wx = Fbm(u + 9.0f, w, 109, 3, period, period) - 0.5f;
            float wy = Fbm(u, w + 9.0f, 113, 3, period, period) - 0.5f;
            float f1, f2;
            Worley((u + wx * 1.5f) * 1.5f, (w + wy * 1.5f) * 1.5f, 103, period * 3 / 2, &f1, &f2);
            float presence = SmoothStep(0.45f, 0.7f, Fbm(u * 0.5f + 3.0f, w * 0.5f, 127, 2, period / 2, period / 2));
            float crack = (1.0f - SmoothStep(0.0f, 0.05f, f2 - f1)) * presence;
            float pits = SmoothStep(0.62f, 0.8f, Fbm(u * 4.0f, w * 4.0f, 131, 2, period * 4, period * 4));
            float grit = Hash01(x, y, 107) - 0.5f;
            v[size_t(y) * size + x] = n - crack * 0.10f - pits * 0.06f + grit * 0.07f;
        }
    double mean = 0, var = 0;
    for (float f : v) mean += f;
    mean /= double(v.size());
    for (float f : v) var += (f - mean) * (f - mean);
    float sd = float(std::sqrt(var / double(v.size())));
    const float targetSd = 24.0f / 255.0f;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float g = 128.0f / 255.0f + (v[size_t(y) * size + x] - float(mean)) / sd * targetSd;
            g = Clamp01(g);
            c.Over(x, y, {g, g, g}, 1.0f);
        }
    return c;
}

}  // namespace art
