/*
 * Shapes here are signed distance functions with bounding boxes, and the painter stamps them one
 * after another into a supersampled grid of cells holding height, material and light. The drawing
 * calls change only those cells and the halo list. Render then takes normals from the heights,
 * shades the covered cells, averages them down to output size and stacks shadow, rim, craft and
 * halos in that order. Since each stamp blends over what the cells already hold, the order of
 * calls decides the picture.
 */
#include "images/Hull.h"

namespace art {

// ---------------------------------------------------------------------------------- shapes

Shape Poly(std::vector<Vec2> pts)
{
    Shape s;
    // Needs at least one point. Starting from a vertex rather than zero keeps the box tight around
    // a polygon that lies away from the origin.
    s.lo = s.hi = pts[0];
    for (const Vec2& p : pts) {
        s.lo = {std::min(s.lo.x, p.x), std::min(s.lo.y, p.y)};
        s.hi = {std::max(s.hi.x, p.x), std::max(s.hi.y, p.y)};
    }
    // The bounds must be finished before this move empties the list; afterwards the function owns
    // the vertices.
    s.f = [pts = std::move(pts)](Vec2 p) { return SdPolygon(p, pts); };
    return s;
}

Shape MirrorPoly(const std::vector<Vec2>& rightHalf) { return Poly(Mirrored(rightHalf)); }

Shape Circle(Vec2 c, float r)
{
    return {[c, r](Vec2 p) { return SdCircle(p, c, r); }, {c.x - r, c.y - r}, {c.x + r, c.y + r}};
}

Shape Ellipse(Vec2 c, Vec2 radii)
{
    return {[c, radii](Vec2 p) { return SdEllipse(p, c, radii); }, c - radii, c + radii};
}

Shape Box(Vec2 c, Vec2 half, float round)
{
    // The rounding is cut out of the corners and adds nothing outside, so the bounds do not depend
    // on it.
    return {[c, half, round](Vec2 p) { return SdBox(p, c, half, round); }, c - half, c + half};
}

Shape Capsule(Vec2 a, Vec2 b, float r)
{
    return {[a, b, r](Vec2 p) { return SdSegment(p, a, b, r); },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r},
            {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape Ring(Vec2 c, float r, float thickness)
{
    // The band is centred on r: radius 0.5 with thickness 0.1 covers 0.45 to 0.55.
    float h = thickness * 0.5f;
    return {[c, r, h](Vec2 p) { return std::fabs(Length(p - c) - r) - h; },
            {c.x - r - h, c.y - r - h}, {c.x + r + h, c.y + r + h}};
}

Shape MirrorX(const Shape& s)
{
    Sdf f = s.f;
    // The box has to hold both copies, so the farther side counts: 0.2 to 0.5 becomes -0.5 to 0.5.
    float ext = std::max(std::fabs(s.lo.x), std::fabs(s.hi.x));
    return {[f](Vec2 p) { return std::min(f(p), f({-p.x, p.y})); }, {-ext, s.lo.y}, {ext, s.hi.y}};
}





// ---------------------------------------------------------------------------------- materials

namespace mat {
Material Steel() { return {Hex(0x8fa3b3), 0.45f, 30.0f, 0.30f}; }
Material Gunmetal() { return {Hex(0x4a535c), 0.40f, 26.0f, 0.28f}; }
Material Teal() { return {Hex(0x1fa8a4), 0.50f, 36.0f, 0.20f}; }
Material Hazard() { return {Hex(0xc2461e), 0.40f, 30.0f, 0.15f}; }
Material Glass() { return {Hex(0x123a5a), 1.10f, 60.0f, 0.65f}; }
Material Dark() { return {Hex(0x1c2228), 0.15f, 12.0f, 0.05f}; }
Material Brass() { return {Hex(0xb08a4a), 0.60f, 40.0f, 0.35f}; }
}  // namespace mat

// ---------------------------------------------------------------------------------- painter

HullPainter::HullPainter(int size, int factor, bool facingDown)
    : size_(size), factor_(factor), n_(size * factor), facingDown_(facingDown),
      px_(2.0f / (float(size * factor) * kFill)), cells_(size_t(n_) * n_)
{
}

// Samples at cell centres, hence the halves. Row 0 is the top of the picture, so y falls as j
// grows, unless the design is flipped.
Vec2 HullPainter::ToSprite(int i, int j) const
{
    float x = ((float(i) + 0.5f) - float(n_) * 0.5f) * px_;
    float y = (float(n_) * 0.5f - (float(j) + 0.5f)) * px_;
    return {x, facingDown_ ? -y : y};
}

// Hands f each cell in the grown box, with its signed distance and indices. The margin must reach
// as far outside the outline as the caller's effect does, or the box cuts it off.
template <typename F> void HullPainter::ForShape(const Shape& s, float margin, F&& f)
{
    float ylo = s.lo.y, yhi = s.hi.y;
    // Negating y also swaps the ends: 0.2 to 0.6 becomes -0.6 to -0.2.
    if (facingDown_) {
        ylo = -s.hi.y;
        yhi = -s.lo.y;
    }
    // Image rows run downwards, so the top of the bounds gives the first row.
    const float half = float(n_) * 0.5f;
    // The extra cell on each side makes up for the half-cell offset of the centres. A shape wholly
    // beside the grid ends with first index above last, so the loop does not run.
    int i0 = std::max(0, int(std::floor((s.lo.x - margin) / px_ + half)) - 1);
    int i1 = std::min(n_ - 1, int(std::ceil((s.hi.x + margin) / px_ + half)) + 1);
    int j0 = std::max(0, int(std::floor(half - (yhi + margin) / px_)) - 1);
    int j1 = std::min(n_ - 1, int(std::ceil(half - (ylo - margin) / px_)) + 1);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) f(cells_[size_t(j) * n_ + i], s(ToSprite(i, j)), i, j);
}

void HullPainter::Plate(const Shape& s, const Material& m, float height, float bevel, float dome, float domeWidth)
{
    ForShape(s, px_, [&](Cell& c, float d, int, int) {
        float cov = Coverage(d, px_);
        if (cov <= 0.0f) return;
        // Zero at the outline and one at 'bevel' inside it, so the rim climbs from whatever height
        // lies below rather than from zero.
        float rise = SmoothStep(0.0f, bevel, -d);
        // The root makes the swell steep at the rim and flat inside: a quarter of domeWidth in,
        // half of 'dome' is already reached.
        float top = height + dome * std::sqrt(Clamp01(-d / domeWidth));
        float h = Mix(c.h, top, rise);
        c.h = Mix(c.h, h, cov);
        c.albedo = MixRgb(c.albedo, m.albedo, cov);
        c.specular = Mix(c.specular, m.specular, cov);
        c.gloss = Mix(c.gloss, m.gloss, cov);
        c.metal = Mix(c.metal, m.metal, cov);
        // A plate laid over a light hides its self-lit colour, but the halo already recorded for
        // that light stays.
        c.lit *= 1.0f - cov;
        c.alpha = cov + c.alpha * (1.0f - cov);
    });
}

void HullPainter::Paint(const Shape& s, Rgb colour, float opacity)
{
    ForShape(s, px_, [&](Cell& c, float d, int, int) {
        float cov = Coverage(d, px_) * opacity;
        // Empty cells are skipped, so paint cannot widen the silhouette.
        if (cov <= 0.0f || c.alpha <= 0.0f) return;
        c.albedo = MixRgb(c.albedo, colour, cov);
    });
}

void HullPainter::Groove(const Shape& s, float width, float depth)
{
    ForShape(s, width + px_, [&](Cell& c, float d, int, int) {
        // The absolute distance turns the outline into a band, half of it on each side of the
        // edge.
        float cov = Coverage(std::fabs(d) - width * 0.5f, px_);
        if (cov <= 0.0f || c.alpha <= 0.0f) return;
        c.albedo = c.albedo * (1.0f - 0.55f * cov);
        // Depth is subtracted from the current height, so crossing grooves cut deeper where they
        // meet.
        c.h -= depth * cov;
    });
}

void HullPainter::Light(const Shape& s, Rgb core, Rgb halo, float haloRadius, float haloStrength)
{
    Halo glow{Mask(size_, size_), halo, haloRadius, haloStrength};
    // A fully covered output pixel must sum to one: with factor 4, sixteen cells add 1/16 each.
    const float share = 1.0f / float(factor_ * factor_);
    ForShape(s, px_, [&](Cell& c, float d, int i, int j) {
        float cov = Coverage(d, px_);
        if (cov <= 0.0f) return;
        // Brightest in the middle of the light, so it reads as a glowing lens, not a flat disc.
        float centre = SmoothStep(0.0f, 0.06f, -d);
        Rgb e = MixRgb(halo, core, 0.35f + 0.65f * centre);
        c.emissive = MixRgb(c.emissive, e, cov);
        c.lit = Mix(c.lit, 1.0f, cov);
        // Unlike Paint, a light raises alpha and so may reach beyond the plates; the height stays
        // as it was.
        c.alpha = cov + c.alpha * (1.0f - cov);
        glow.mask.At(i / factor_, j / factor_) += cov * share;
    });
    halos_.push_back(std::move(glow));
}

Canvas HullPainter::Render(float outline, float shadow) const
{
    // Height field derivatives and a blurred copy for the occlusion of recesses.
    Mask height(n_, n_);
    for (size_t k = 0; k < cells_.size(); ++k) height.v[k] = cells_[k].h;
    Mask around = Blur(height, 0.05f * float(n_) * 0.5f);

    const float lx = -0.50f, ly = 0.62f, lz = 0.60f;
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    const float Lx = lx / ll, Ly = ly / ll, Lz = lz / ll;
    // Half vector between the light and a viewer looking straight down z. Both directions are
    // fixed, so one vector serves all cells.
    float hx = Lx, hy = Ly, hz = Lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;
    const std::vector<Rgb> env = {Hex(0x101418), Hex(0x4a4f58), Hex(0xdfe8f0), Hex(0x7a9cc0)};
    const Rgb lightColour = Hex(0xfff4e6);

    Canvas big(n_, n_);
    for (int j = 0; j < n_; ++j)
        for (int i = 0; i < n_; ++i) {
            const Cell& c = cells_[size_t(j) * n_ + i];
            if (c.alpha <= 0.0f) continue;
            // Dividing by the distance between the two neighbours gives a slope in sprite units,
            // so relief looks alike at any resolution. Row j + 1 lies lower, hence the minus in
            // dy.
            float dx = (height.Get(i + 1, j) - height.Get(i - 1, j)) / (2.0f * px_);
            float dy = -(height.Get(i, j + 1) - height.Get(i, j - 1)) / (2.0f * px_);
            float nx = -dx, ny = -dy, nz = 1.0f;
            float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl;
            ny /= nl;
            nz /= nl;
            float diffuse = std::max(0.0f, nx * Lx + ny * Ly + nz * Lz);
            float spec = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), c.gloss) * c.specular;
            float ry = 2.0f * nz * ny;   // reflected view ray, up component
            // A flat cell has ry = 0 and reads the middle of the ramp, between the second and
            // third colours.
            Rgb reflection = Ramp(env, ry * 0.5f + 0.5f);
            // Only cells below their blurred surroundings darken: 0.05 lower gives 0.65, which the
            // next line lifts to about 0.81. The floor is 0.45.
            float ao = Clamp01(1.0f - std::max(0.0f, around.At(i, j) - c.h) * 7.0f);
            ao = 0.45f + 0.55f * ao;

            // Slight mottling of the paint so large plates do not look like flat vector fills.
            Vec2 q = ToSprite(i, j);
            float wear = 0.91f + 0.18f * Fbm(q.x * 7.0f + 20.0f, q.y * 7.0f + 20.0f, 5, 4);
            Rgb lit = c.albedo * lightColour * ((0.30f + 0.85f * diffuse) * ao * wear);
            lit = lit + reflection * (c.albedo * 0.5f + Rgb(0.5f, 0.5f, 0.5f)) * (c.metal * ao);
            lit = lit + lightColour * (spec * ao);
            Rgb out = MixRgb(lit, c.emissive, c.lit);
            big.Over(i, j, out, c.alpha);
        }
    Canvas small = Downsample(big, factor_);

    Canvas result(size_, size_);
    if (shadow > 0.0f) {
        Mask body = AlphaOf(small);
        Mask soft = Blur(body, float(size_) * 0.03f);
        // Design units to output pixels: 0.1 at size 128 gives 6. Reading from up and left by this
        // offset moves the shadow down and right.
        int off = int(std::lround(shadow * float(size_) * 0.5f * kFill));
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) result.Over(x, y, Hex(0x000000), soft.Get(x - off, y - off) * 0.38f);
    }
    if (outline > 0.0f) {
        // A dark rim keeps the silhouette readable over bright ground.
        Mask rim = Dilate(AlphaOf(small), outline);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) result.Over(x, y, Hex(0x06090c), rim.At(x, y) * 0.8f);
    }
    // Drawn over shadow and rim, so those show mainly outside the silhouette; the halos come later
    // and brighten the craft too.
    result.DrawOver(small);
    for (const Halo& h : halos_) {
        Mask soft = Blur(h.mask, h.radius * float(size_) * 0.5f * kFill);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) result.AddGlow(x, y, h.colour, soft.At(x, y) * h.strength);
    }
    // Fade whatever reaches the outermost texels: the textures repeat, and linear filtering
    // would otherwise pull the opposite edge of the picture into view.
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            int edge = std::min({x, y, size_ - 1 - x, size_ - 1 - y});
            if (edge >= 2) continue;
            // The outermost texel becomes 0 and the next one half. Scaling all four channels keeps
            // the colour premultiplied.
            float k = float(edge) / 2.0f;
            for (int c = 0; c < 4; ++c) result.At(x, y)[c] *= k;
        }
    return result;
}

}  // namespace art
