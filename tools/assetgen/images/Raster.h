#pragma once
// Drawing toolkit of the image generator: float canvases with premultiplied colour, signed-distance
// shapes with analytic edge coverage, tileable noise, blur and the final conversion to an Image.
// Everything is deterministic: no clocks, no global random state.
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace art {

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline float SmoothStep(float e0, float e1, float x)
{
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
};
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec2 Rotate(Vec2 p, float radians)
{
    float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Straight (not premultiplied) colour, components 0..1.
struct Rgb {
    float r = 0, g = 0, b = 0;
    Rgb() = default;
    constexpr Rgb(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
};
inline Rgb MixRgb(Rgb a, Rgb b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }
// 0xRRGGBB to a colour.
constexpr Rgb Hex(uint32_t v)
{
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f};
}
// Colour along a list of evenly spaced stops, t in 0..1.
Rgb Ramp(const std::vector<Rgb>& stops, float t);

// One channel of floats, e.g. a coverage mask or a height field.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w, int h, float fill = 0.0f) : width(w), height(h), v(size_t(w) * h, fill) {}
    float& At(int x, int y) { return v[size_t(y) * width + x]; }
    float At(int x, int y) const { return v[size_t(y) * width + x]; }
    // Clamped (or wrapped) read for neighbourhood filters.
    float Get(int x, int y, bool wrap = false) const;
};

// Premultiplied RGBA floats, top row first like Image.
struct Canvas {
    int width = 0, height = 0;
    std::vector<float> px;   // r, g, b, a per pixel, colour already multiplied by alpha
    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), px(size_t(w) * h * 4, 0.0f) {}
    float* At(int x, int y) { return &px[(size_t(y) * width + x) * 4]; }
    const float* At(int x, int y) const { return &px[(size_t(y) * width + x) * 4]; }

    // Porter-Duff "over" of a straight colour with the given alpha.
    void Over(int x, int y, Rgb c, float alpha);
    // Adds light: brightens colour and raises alpha as a glow does over a transparent background.
    void AddGlow(int x, int y, Rgb c, float amount);
    // Composites a whole canvas of the same size (or at an offset) over this one.
    void DrawOver(const Canvas& top, int ox = 0, int oy = 0, float opacity = 1.0f, bool wrap = false);
};

// Box-filter reduction by an integer factor: the supersampling resolve.
Canvas Downsample(const Canvas& big, int factor);
Mask Downsample(const Mask& big, int factor);

// Gaussian-like blur (three box passes), radius in pixels. wrap makes it tile.
Mask Blur(const Mask& m, float radius, bool wrap = false);
Canvas Blur(const Canvas& c, float radius, bool wrap = false);
Mask AlphaOf(const Canvas& c);
// Grows a coverage mask by a disc of the given radius (max filter).
Mask Dilate(const Mask& m, float radius);

// To 8-bit straight RGBA. Fully transparent pixels take the colour of their surroundings so that
// linear filtering does not pull dark fringes into edges.
Image ToImage(const Canvas& c);

// ---------------------------------------------------------------------------------- distances
// Signed distances: negative inside. Units are whatever the caller's coordinates are.
using Sdf = std::function<float(Vec2)>;

float SdCircle(Vec2 p, Vec2 c, float r);
float SdEllipse(Vec2 p, Vec2 c, Vec2 radii);   // approximation, good near the edge
float SdBox(Vec2 p, Vec2 c, Vec2 half, float round = 0.0f);
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r);   // capsule
float SdPolygon(Vec2 p, const std::vector<Vec2>& pts);
// Polygon given by its right half (x >= 0), from the top point down; mirrored into a closed outline.
std::vector<Vec2> Mirrored(const std::vector<Vec2>& rightHalf);

// Edge coverage of a distance for a pixel of the given size (analytic antialiasing).
inline float Coverage(float d, float pixel) { return Clamp01(0.5f - d / pixel); }

// ---------------------------------------------------------------------------------- noise
uint32_t Hash(uint32_t x);
uint32_t Hash(int x, int y, uint32_t seed);
float Hash01(int x, int y, uint32_t seed);
// Smooth value noise in 0..1 with lattice period (px, py) so it tiles; 0 disables wrapping.
float ValueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
// Fractal sum of octaves, each doubling the frequency and the period, result about 0..1.
float Fbm(float x, float y, uint32_t seed, int octaves, int periodX = 0, int periodY = 0, float gain = 0.5f);
// Cellular noise: distances to the nearest and second-nearest jittered feature points of a cell
// grid that tiles with the given period (in cells).
void Worley(float x, float y, uint32_t seed, int period, float* f1, float* f2);

// Renders a per-pixel function at 'factor' times the size and resolves it, so every edge,
// highlight and stripe is antialiased. The function gets hi-res pixel coordinates and the
// hi-res canvas size; it returns a straight colour and alpha.
struct Sample {
    Rgb c;
    float a = 0;
};
Canvas RenderSupersampled(int width, int height, int factor,
                          const std::function<Sample(float x, float y)>& shade);

}  // namespace art
