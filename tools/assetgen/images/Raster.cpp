/*
 * Provides the pixel and geometry tools for the generators: canvases, masks, blurs, signed
 * distances that are negative inside, and seeded noise. Colour is multiplied by alpha when it
 * enters a canvas and stays so through blending, blurring and downsampling; ToImage divides it out
 * again as the last step. Wrapped reads and lattice periods let textures tile without a seam. No
 * global state is kept, so equal arguments give equal results on any thread.
 */
#include "images/Raster.h"

namespace art {

Rgb Ramp(const std::vector<Rgb>& stops, float t)
{
    if (stops.empty()) return {};
    if (stops.size() == 1) return stops[0];
    float f = Clamp01(t) * float(stops.size() - 1);
    // The cap keeps i + 1 valid at t = 1: with four stops f is 3, i stays 2 and the fraction 1
    // yields the last stop.
    size_t i = std::min(size_t(f), stops.size() - 2);
    return MixRgb(stops[i], stops[i + 1], f - float(i));
}

// ---------------------------------------------------------------------------------- Mask

static int Wrap(int v, int n) { return ((v % n) + n) % n; }

float Mask::Get(int x, int y, bool wrap) const
{
    // For x = -1, wrapping reads the last column, while clamping repeats column 0.
    if (wrap) {
        x = Wrap(x, width);
        y = Wrap(y, height);
    } else {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
    }
    return At(x, y);
}


// ---------------------------------------------------------------------------------- Canvas

void Canvas::Over(int x, int y, Rgb c, float alpha)
{
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f) return;
    alpha = Clamp01(alpha);
    float* p = At(x, y);
    // The incoming colour is plain and gets multiplied by alpha here: half-opaque white on an
    // empty pixel stores 0.5 in all four channels.
    float k = 1.0f - alpha;
    p[0] = c.r * alpha + p[0] * k;
    p[1] = c.g * alpha + p[1] * k;
    p[2] = c.b * alpha + p[2] * k;
    p[3] = alpha + p[3] * k;
}

void Canvas::AddGlow(int x, int y, Rgb c, float amount)
{
    if (x < 0 || y < 0 || x >= width || y >= height || amount <= 0.0f) return;
    float* p = At(x, y);
    p[0] += c.r * amount;
    p[1] += c.g * amount;
    p[2] += c.b * amount;
    // Alpha grows with the brightest channel, so a glow also shows where the canvas was
    // transparent.
    p[3] = std::min(1.0f, p[3] + amount * std::max({c.r, c.g, c.b}));
    // Premultiplied colour may not exceed alpha, or it would come out brighter than white.
    for (int i = 0; i < 3; ++i) p[i] = std::min(p[i], p[3]);
}

void Canvas::DrawOver(const Canvas& top, int ox, int oy, float opacity, bool wrap)
{
    for (int y = 0; y < top.height; ++y) {
        for (int x = 0; x < top.width; ++x) {
            int tx = x + ox, ty = y + oy;
            if (wrap) {
                // Wrapping lets a stamp that crosses one edge continue at the opposite one.
                tx = Wrap(tx, width);
                ty = Wrap(ty, height);
            } else if (tx < 0 || ty < 0 || tx >= width || ty >= height) {
                continue;
            }
            const float* s = top.At(x, y);
            float* d = At(tx, ty);
            float a = s[3] * opacity;
            // The source is already premultiplied, so it is scaled by opacity alone; multiplying
            // by its alpha again would darken soft edges.
            for (int i = 0; i < 3; ++i) d[i] = s[i] * opacity + d[i] * (1.0f - a);
            d[3] = a + d[3] * (1.0f - a);
        }
    }
}

Canvas Downsample(const Canvas& big, int factor)
{
    // Integer division drops leftover columns and rows: a width of 130 with factor 4 gives 32 and
    // ignores the last two.
    Canvas out(big.width / factor, big.height / factor);
    const float norm = 1.0f / float(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    // Averaging premultiplied values keeps the colour of transparent pixels out of
                    // the edges.
                    const float* p = big.At(x * factor + i, y * factor + j);
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            float* o = out.At(x, y);
            for (int k = 0; k < 4; ++k) o[k] = sum[k] * norm;
        }
    return out;
}

Mask Downsample(const Mask& big, int factor)
{
    Mask out(big.width / factor, big.height / factor);
    const float norm = 1.0f / float(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float sum = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) sum += big.At(x * factor + i, y * factor + j);
            out.At(x, y) = sum * norm;
        }
    return out;
}

// One running-sum box pass along a line of n values with the given stride.
static void BoxLine(const float* src, float* dst, int n, int stride, int r, bool wrap)
{
    const float norm = 1.0f / float(2 * r + 1);
    auto read = [&](int i) {
        i = wrap ? Wrap(i, n) : std::clamp(i, 0, n - 1);
        return src[size_t(i) * stride];
    };
    float sum = 0;
    // Fills the window around index 0, with 2r + 1 values; the loop then only slides it.
    for (int i = -r; i <= r; ++i) sum += read(i);
    for (int i = 0; i < n; ++i) {
        dst[size_t(i) * stride] = sum * norm;
        // Adds the value entering on the right and drops the one leaving on the left, so the cost
        // does not grow with r. The source must not be the destination, because old values are
        // still read after results are written.
        sum += read(i + r + 1) - read(i - r);
    }
}

static void BoxBlurChannel(float* data, int w, int h, int channels, int r, bool wrap)
{
    if (r <= 0) return;
    // Sized for the longer side, so the same buffers serve rows and columns.
    std::vector<float> tmp(std::max(w, h));
    std::vector<float> line(std::max(w, h));
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            float* row = data + (size_t(y) * w) * channels + c;
            for (int x = 0; x < w; ++x) line[x] = row[size_t(x) * channels];
            BoxLine(line.data(), tmp.data(), w, 1, r, wrap);
            for (int x = 0; x < w; ++x) row[size_t(x) * channels] = tmp[x];
        }
        // Columns read the result of the row pass; the two together equal a square box at far
        // lower cost.
        for (int x = 0; x < w; ++x) {
            float* col = data + size_t(x) * channels + c;
            for (int y = 0; y < h; ++y) line[y] = col[size_t(y) * w * channels];
            BoxLine(line.data(), tmp.data(), h, 1, r, wrap);
            for (int y = 0; y < h; ++y) col[size_t(y) * w * channels] = tmp[y];
        }
    }
}

// Three box passes of this half-width approximate a Gaussian of the given radius (about 2 sigma).
static int BoxRadius(float radius) { return std::max(0, int(std::lround(radius * 0.5f))); }

// A radius below 1 rounds to a zero box and returns a plain copy. Radius 8 gives boxes of
// half-width 4, so three passes reach 12 pixels.
Mask Blur(const Mask& m, float radius, bool wrap)
{
    Mask out = m;
    int r = BoxRadius(radius);
    for (int pass = 0; pass < 3; ++pass) BoxBlurChannel(out.v.data(), out.width, out.height, 1, r, wrap);
    return out;
}

Canvas Blur(const Canvas& c, float radius, bool wrap)
{
    Canvas out = c;
    int r = BoxRadius(radius);
    for (int pass = 0; pass < 3; ++pass) BoxBlurChannel(out.px.data(), out.width, out.height, 4, r, wrap);
    return out;
}

Mask AlphaOf(const Canvas& c)
{
    Mask m(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) m.At(x, y) = c.At(x, y)[3];
    return m;
}

Mask Dilate(const Mask& m, float radius)
{
    Mask out(m.width, m.height);
    int r = int(std::ceil(radius));
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float best = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i) {
                    float d = std::sqrt(float(i * i + j * j));
                    // With radius 1 the pixel itself weighs 1, direct neighbours 0.5 and diagonal
                    // ones about 0.09.
                    float w = Clamp01(radius + 0.5f - d);   // soft rim of the disc
                    if (w <= 0) continue;
                    best = std::max(best, m.Get(x + i, y + j) * w);
                }
            out.At(x, y) = best;
        }
    return out;
}

// Clamping first keeps values beyond the range from wrapping around in the byte.
static uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

Image ToImage(const Canvas& c)
{
    // Colour for transparent pixels: a wide blur of the premultiplied picture, normalised.
    Canvas spread = Blur(c, 8.0f);
    Image img(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float* p = c.At(x, y);
            uint8_t* o = img.At(x, y);
            float a = Clamp01(p[3]);
            uint8_t a8 = ToByte(a);
            const float* src = p;
            float div = a;
            // Tests the rounded byte, so pixels too faint to store any alpha also take the colour
            // of their surroundings. Otherwise texture filtering could pull black into the edges.
            if (a8 == 0) {
                src = spread.At(x, y);
                div = src[3];
            }
            // Undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5. Where even the blur
            // found no alpha, the colour is black.
            for (int k = 0; k < 3; ++k) o[k] = div > 1e-6f ? ToByte(src[k] / div) : 0;
            o[3] = a8;
        }
    return img;
}

// ---------------------------------------------------------------------------------- distances

float SdCircle(Vec2 p, Vec2 c, float r) { return Length(p - c) - r; }

float SdEllipse(Vec2 p, Vec2 c, Vec2 radii)
{
    // Distance of the scaled point, corrected by the gradient length: exact on the curve.
    Vec2 q = p - c;
    float k0 = Length({q.x / radii.x, q.y / radii.y});
    float k1 = Length({q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)});
    // At the centre the quotient below would be 0 / 0; the depth there is the smaller radius.
    if (k1 < 1e-9f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
}

float SdBox(Vec2 p, Vec2 c, Vec2 half, float round)
{
    Vec2 q = p - c;
    // The box is shrunk by the rounding here and grown by it at the end, which rounds the corners
    // but keeps the outer size.
    float dx = std::fabs(q.x) - half.x + round;
    float dy = std::fabs(q.y) - half.y + round;
    float outside = Length({std::max(dx, 0.0f), std::max(dy, 0.0f)});
    // At most one of the two terms is nonzero: the first outside the shrunk box, the second inside
    // it.
    return outside + std::min(std::max(dx, dy), 0.0f) - round;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r)
{
    Vec2 pa = p - a, ba = b - a;
    // Clamping keeps the nearest point between the ends, which gives the round caps. The tiny
    // minimum covers a equal to b, where the result is a circle.
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f));
    return Length(pa - ba * h) - r;
}

float SdPolygon(Vec2 p, const std::vector<Vec2>& v)
{
    const size_t n = v.size();
    // Distances stay squared until the return, so one root is enough. The list must not be empty.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        // Nearest point on this edge; the minimum divisor covers repeated vertices.
        Vec2 b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-12f));
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge crossing the horizontal line through p on one side flips the sign, so an odd
        // count means inside, whichever way the outline runs. Pairing >= with < counts a vertex at
        // exactly p.y once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<Vec2> Mirrored(const std::vector<Vec2>& half)
{
    std::vector<Vec2> pts = half;
    // Walks backwards so the outline carries on round the other side instead of crossing itself:
    // (0,1), (0.5,0), (0,-1) gains only (-0.5,0).
    for (size_t i = half.size(); i-- > 0;) {
        if (std::fabs(half[i].x) < 1e-6f) continue;   // points on the axis are shared
        pts.push_back({-half[i].x, half[i].y});
    }
    return pts;
}


// ---------------------------------------------------------------------------------- noise

uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

uint32_t Hash(int x, int y, uint32_t seed)
{
    // Negative coordinates convert to unsigned with defined wraparound. Hashing y on its own first
    // keeps x and y from being interchangeable.
    return Hash(uint32_t(x) * 0x9E3779B1U ^ Hash(uint32_t(y) + 0x632BE5ABU * seed) ^ seed);
}

// 24 bits fit a float exactly; both 0 and 1 can occur.
float Hash01(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }

float ValueNoise(float x, float y, uint32_t seed, int periodX, int periodY)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    auto lattice = [&](int i, int j) {
        // The right neighbour of the last cell becomes column 0, which closes the seam. A period
        // of 0 or less turns this off.
        if (periodX > 0) i = Wrap(i, periodX);
        if (periodY > 0) j = Wrap(j, periodY);
        return Hash01(i, j, seed);
    };
    // This curve has zero slope at both ends, so no creases show along the lattice lines.
    float sx = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
    float sy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    float a = Mix(lattice(x0, y0), lattice(x0 + 1, y0), sx);
    float b = Mix(lattice(x0, y0 + 1), lattice(x0 + 1, y0 + 1), sx);
    return Mix(a, b, sy);
}

float Fbm(float x, float y, uint32_t seed, int octaves, int periodX, int periodY, float gain)
{
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the layers do not repeat one pattern at different
        // scales.
        sum += ValueNoise(x, y, seed + uint32_t(o) * 101U, periodX, periodY) * amp;
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        // Frequency doubles, so the period in lattice cells must double too, or the finer layers
        // would repeat within the tile.
        periodX *= 2;
        periodY *= 2;
    }
    // Dividing by the summed weights keeps the result within 0 to 1 for a gain that is not
    // negative. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

void Worley(float x, float y, uint32_t seed, int period, float* f1, float* f2)
{
    int cx = int(std::floor(x)), cy = int(std::floor(y));
    float a = 10.0f, b = 10.0f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            // Only the hash uses wrapped cells; positions below keep the unwrapped ones, so
            // distances stay right across the seam. The period must be positive, since Wrap
            // divides by it.
            int hx = Wrap(gx, period), hy = Wrap(gy, period);
            float fx = float(gx) + 0.15f + 0.7f * Hash01(hx, hy, seed);
            float fy = float(gy) + 0.15f + 0.7f * Hash01(hx, hy, seed ^ 0x5bd1e995U);
            float d = Length({fx - x, fy - y});
            // Keeps a no greater than b: a new nearest point pushes the old one to second place.
            if (d < a) {
                b = a;
                a = d;
            } else if (d < b) {
                b = d;
            }
        }
    *f1 = a;
    *f2 = b;
}

Canvas RenderSupersampled(int width, int height, int factor,
                          const std::function<Sample(float x, float y)>& shade)
{
    Canvas out(width, height);
    const float step = 1.0f / float(factor);
    const float norm = 1.0f / float(factor * factor);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    // Samples sit at the centres of sub-cells, in output pixels: factor 4 gives
                    // offsets 0.125, 0.375, 0.625 and 0.875.
                    Sample s = shade(float(x) + (float(i) + 0.5f) * step, float(y) + (float(j) + 0.5f) * step);
                    float a = Clamp01(s.a);
                    // Weighting by alpha makes the average premultiplied, so the colour of a fully
                    // transparent sample has no effect.
                    sum[0] += s.c.r * a;
                    sum[1] += s.c.g * a;
                    sum[2] += s.c.b * a;
                    sum[3] += a;
                }
            float* o = out.At(x, y);
            for (int k = 0; k < 4; ++k) o[k] = sum[k] * norm;
        }
    return out;
}

}  // namespace art
