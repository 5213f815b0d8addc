/*
 * Turns grid coordinates and a seed into repeatable pseudo-random values and builds smooth
 * patterns from them. Hash feeds Lattice, ValueNoise blends four lattice values, and Fbm and
 * Ridged sum layers of that at rising frequency. No state is kept, so equal arguments give equal
 * results in whatever order pixels are computed.
 */
#pragma once
// Small deterministic noise toolkit for the ground images: value noise, fractal sums, ridges.
#include <cmath>
#include <cstdint>

namespace ground {

inline uint32_t Hash(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates and overflowing products are well
    // defined.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

inline float Lattice(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFFFFu) / float(0xFFFFFF); }

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The bounds must differ; with a above b the ramp falls instead of rising.
inline float SmoothStep(float a, float b, float v)
{
    const float t = Clamp01((v - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}

inline float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Smooth value noise, 0 to 1.
inline float ValueNoise(float x, float y, uint32_t seed)
{
    // Floor rounds down below zero, unlike a cast: -0.25 gives cell -1 and fraction 0.75, so the
    // pattern stays continuous there.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
    ty = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
    const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

// Fractal sum of octaves, normalised to 0 to 1.
inline float Fbm(float x, float y, uint32_t seed, int octaves, float gain = 0.5f)
{
    // Needs at least one octave, or the final division is 0 / 0. Three octaves at gain 0.5 weigh
    // 1, 0.5 and 0.25, divided by 1.75.
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, y, seed + uint32_t(o) * 101u) * amplitude;
        total += amplitude;
        amplitude *= gain;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 9.7f;
    }
    return sum / total;
}

// Sharp crests where the noise crosses its middle: ridges, cracks and veins.
inline float Ridged(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Noise of 0.5 gives the crest value 1; 0.25 gives 0.5, which squaring lowers to 0.25 and
        // so narrows the ridge.
        const float n = 1.0f - std::fabs(ValueNoise(x, y, seed + uint32_t(o) * 131u) * 2.0f - 1.0f);
        sum += n * n * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        x = x * 2.01f + 3.3f;
        y = y * 2.01f + 7.9f;
    }
    return sum / total;
}

struct Colour {
    float r, g, b;
};

inline Colour MixColour(Colour a, Colour b, float t)
{
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}

inline Colour Scale(Colour a, float s) { return {a.r * s, a.g * s, a.b * s}; }

inline Colour Rgb(int r, int g, int b) { return {float(r), float(g), float(b)}; }

}  // namespace ground
