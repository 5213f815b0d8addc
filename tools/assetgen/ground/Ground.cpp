// Ground images: colour in RGB, height in alpha (z = alpha / 3 - 65; the flight plane z = 0 lies at
// alpha 195). Heightmap row r is drawn at world y = r - 65, column c at world x = c - 64.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Generators.h"
#include "GroundNoise.h"
#include "Image.h"

using namespace ground;

namespace {

const int kWidth = 128;
const float kTwoPi = 6.2831853f;

// The ship's play area (x -32 to 32) with a margin: the ground there stays well under the flight
// plane, so flying is never punished by terrain the player cannot see coming.
const int kPlayFirstColumn = 28;
const int kPlayLastColumn = 100;
const float kPlayCeiling = 189.0f;

struct HeightField {
    int width, height;
    std::vector<float> a;
    HeightField(int w, int h) : width(w), height(h), a(size_t(w) * h, 0.0f) {}
    float& At(int c, int r) { return a[size_t(r) * width + c]; }
    float Get(int c, int r) const
    {
        c = std::min(std::max(c, 0), width - 1);
        r = std::min(std::max(r, 0), height - 1);
        return a[size_t(r) * width + c];
    }
    float Slope(int c, int r) const
    {
        const float dx = (Get(c + 1, r) - Get(c - 1, r)) * 0.5f;
        const float dy = (Get(c, r + 1) - Get(c, r - 1)) * 0.5f;
        return std::sqrt(dx * dx + dy * dy);
    }
    // Positive in hollows, negative on crests.
    float Hollow(int c, int r) const
    {
        float sum = 0.0f;
        for (int k = -2; k <= 2; k += 4) sum += Get(c + k, r) + Get(c, r + k);
        return sum * 0.25f - Get(c, r);
    }
};

// A soft ceiling over the play area: heights below 170 are untouched, above they approach the cap.
float SoftCap(float a)
{
    const float knee = 170.0f;
    if (a <= knee) return a;
    const float room = kPlayCeiling - knee;
    return knee + room * std::tanh((a - knee) / room);
}

void CapPlayArea(HeightField& field)
{
    for (int r = 0; r < field.height; ++r)
        for (int c = kPlayFirstColumn; c <= kPlayLastColumn; ++c) field.At(c, r) = SoftCap(field.At(c, r));
}

float Band(float r, float r0, float r1, float ramp)
{
    return SmoothStep(r0 - ramp, r0 + ramp, r) * (1.0f - SmoothStep(r1 - ramp, r1 + ramp, r));
}

float DistanceToSegment(float x, float y, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float t = Clamp01(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy));
    const float ex = x - (x0 + dx * t), ey = y - (y0 + dy * t);
    return std::sqrt(ex * ex + ey * ey);
}

// A bowl with a raised rim; q is the distance in radii.
float CraterOffset(float q, float depth, float rim)
{
    if (q > 1.8f) return 0.0f;
    const float bowl = q < 1.0f ? -depth * (1.0f - q * q) : 0.0f;
    const float ring = rim * std::exp(-((q - 1.0f) / 0.25f) * ((q - 1.0f) / 0.25f));
    return bowl + ring;
}

Image Paint(const HeightField& field, Colour (*colourAt)(const HeightField&, int, int))
{
    Image image(field.width, field.height);
    for (int r = 0; r < field.height; ++r)
        for (int c = 0; c < field.width; ++c) {
            const Colour colour = colourAt(field, c, r);
            // The file stores the image bottom row first: heightmap row 0 is the image's last row.
            uint8_t* p = image.At(c, field.height - 1 - r);
            p[0] = uint8_t(std::lround(std::min(std::max(colour.r, 0.0f), 255.0f)));
            p[1] = uint8_t(std::lround(std::min(std::max(colour.g, 0.0f), 255.0f)));
            p[2] = uint8_t(std::lround(std::min(std::max(colour.b, 0.0f), 255.0f)));
            p[3] = uint8_t(std::lround(std::min(std::max(field.Get(c, r), 0.0f), 255.0f)));
        }
    return image;
}

// ---------------------------------------------------------------------------------- shared palette

const Colour kDeep = Rgb(14, 40, 54);
const Colour kShallow = Rgb(30, 86, 94);
const Colour kWetSand = Rgb(118, 108, 84);
const Colour kSand = Rgb(170, 150, 110);
const Colour kGrass = Rgb(66, 114, 86);
const Colour kDryGrass = Rgb(116, 130, 84);
const Colour kMoss = Rgb(92, 108, 80);
const Colour kRock = Rgb(104, 110, 118);
const Colour kPaleRock = Rgb(152, 156, 162);
const Colour kSnow = Rgb(232, 238, 246);
const Colour kOchre = Rgb(170, 118, 78);
const Colour kDarkRock = Rgb(52, 48, 56);
const Colour kRust = Rgb(112, 62, 42);
const Colour kEmber = Rgb(255, 136, 44);

// Colour by height, as a walk through the ramp of the land; snowLine moves the snow down in the
// highlands.
Colour HeightRamp(float a, float grassMix, float snowLine)
{
    Colour c = MixColour(kDeep, kShallow, SmoothStep(30.0f, 56.0f, a));
    c = MixColour(c, kWetSand, SmoothStep(58.0f, 65.0f, a));
    c = MixColour(c, kSand, SmoothStep(65.0f, 72.0f, a));
    c = MixColour(c, MixColour(kGrass, kDryGrass, grassMix), SmoothStep(76.0f, 88.0f, a));
    c = MixColour(c, kMoss, SmoothStep(125.0f, 150.0f, a));
    c = MixColour(c, kRock, SmoothStep(158.0f, 176.0f, a));
    c = MixColour(c, kPaleRock, SmoothStep(182.0f, 205.0f, a));
    c = MixColour(c, kSnow, SmoothStep(snowLine, snowLine + 10.0f, a));
    return c;
}

// ---------------------------------------------------------------------------------- level 1

// The scrolling stops 128 rows before the end of the image. At 5014 rows it stops at 4886, with the boss
// (waiting at y 4895) in the upper half of the view, so the fight takes place with the view standing still
// rather than in passing. That makes 39 sections of 128 rows; the last reaches two rows into the rest.
const int kLevel1Rows = 5014;

struct Regions {
    float plateau, lake, highland, narrows, boss;
};

Regions RegionsAt(float r)
{
    return {Band(r, 1850.0f, 2600.0f, 80.0f), Band(r, 2680.0f, 3350.0f, 90.0f), Band(r, 3420.0f, 4250.0f, 100.0f),
            Band(r, 4250.0f, 4760.0f, 80.0f), SmoothStep(4700.0f, 4860.0f, r)};
}

float RiverCentre(float r)
{
    const float c = 64.0f + 16.0f * std::sin(r * kTwoPi / 940.0f + 0.5f) + 7.0f * std::sin(r * kTwoPi / 353.0f + 1.9f) +
                    3.0f * std::sin(r * kTwoPi / 131.0f);
    // The boss waits over the middle of its basin.
    return Mix(std::min(std::max(c, 44.0f), 84.0f), 64.0f, SmoothStep(4650.0f, 4850.0f, r));
}

float RiverHalfWidth(float r, const Regions& g)
{
    float w = 8.0f + 2.5f * std::sin(r * kTwoPi / 610.0f + 2.0f);
    w = Mix(w, 4.5f, g.plateau);
    w = Mix(w, 21.0f + 7.0f * std::sin(r * kTwoPi / 420.0f), g.lake);
    w = Mix(w, 5.5f, g.narrows);
    w = Mix(w, 24.0f, g.boss);
    return w;
}

struct SideCanyon {
    float row, side, length;
};
const SideCanyon kSideCanyons[] = {
    {1290.0f, -1.0f, 170.0f}, {1540.0f, 1.0f, 150.0f}, {3560.0f, -1.0f, 190.0f}, {3890.0f, 1.0f, 160.0f}, {4420.0f, -1.0f, 140.0f},
};

struct Crater {
    float column, row, radius, depth, rim;
};
const Crater kCraters[] = {
    {90, 720, 8, 22, 12},      {38, 1090, 6, 16, 10},     {44, 1960, 9, 36, 14},     {88, 2080, 12, 46, 16},
    {58, 2235, 7, 30, 12},     {82, 2390, 10, 40, 14},    {40, 2490, 8, 30, 12},     {70, 2560, 6, 22, 10},
    {88, 3810, 9, 30, 12},     {44, 4060, 7, 24, 10},     {92, 4560, 8, 28, 12},     {36, 4980, 10, 34, 14},
};

// Ruins of old outposts on the banks: low foundations of weathered stone, long overgrown. They are
// ground, not targets, so they keep to the colours of the land around them and carry no lights.
struct Outpost {
    float row, side, halfWidth, halfLength;
};
const Outpost kOutposts[] = {
    {430.0f, 1.0f, 7.0f, 10.0f}, {1060.0f, -1.0f, 6.0f, 12.0f}, {1700.0f, 1.0f, 8.0f, 8.0f}, {3480.0f, -1.0f, 7.0f, 11.0f},
};
// A low terrace: under most of the valley floor, so the foundations only level the ground they stand on.
const float kOutpostHeight = 104.0f;

// Where (col, row) lies on an outpost: coverage 0 to 1 (with a soft shoulder) and local coordinates.
struct OutpostSpot {
    float cover = 0.0f;
    float u = 0.0f, v = 0.0f;   // -1 to 1 across and along the platform
};

OutpostSpot OutpostAt(float x, float r, float riverHalfWidth)
{
    OutpostSpot spot;
    for (const Outpost& o : kOutposts) {
        const float cx = RiverCentre(o.row) + o.side * (riverHalfWidth + o.halfWidth + 9.0f);
        const float u = (x - cx) / o.halfWidth, v = (r - o.row) / o.halfLength;
        const float edge = std::max(std::fabs(u) * o.halfWidth - o.halfWidth, std::fabs(v) * o.halfLength - o.halfLength);
        const float cover = 1.0f - SmoothStep(0.0f, 2.5f, edge);
        if (cover > spot.cover) spot = {cover, u, v};
    }
    return spot;
}

float Level1Height(int col, int row)
{
    const float x = float(col), r = float(row);
    const Regions g = RegionsAt(r);
    const float centre = RiverCentre(r);
    const float w = RiverHalfWidth(r, g);
    const float d = std::fabs(x - centre);
    const float n1 = Fbm(x / 24.0f, r / 24.0f, 11, 5);
    const float n2 = Fbm(x / 8.0f, r / 8.0f, 13, 3);

    float meadow = 100.0f + 36.0f * (n1 - 0.5f) + 8.0f * (n2 - 0.5f);
    meadow = Mix(meadow, 166.0f + 16.0f * (n1 - 0.5f), g.plateau);
    meadow = Mix(meadow, 90.0f + 18.0f * (n1 - 0.5f), g.lake);
    meadow = Mix(meadow, 126.0f + 30.0f * (n1 - 0.5f), g.highland);
    meadow = Mix(meadow, 142.0f + 20.0f * (n1 - 0.5f), g.narrows);
    meadow = Mix(meadow, 118.0f + 34.0f * (n1 - 0.5f), g.boss);

    // River bed, sand banks, then the valley floor; the plateau's gorge has almost no shelf.
    const float bed = 30.0f + 12.0f * n2 + 10.0f * std::min(d / w, 1.0f) * std::min(d / w, 1.0f);
    const float bank = 70.0f + 8.0f * n2;
    const float tBank = SmoothStep(w - 1.5f, w + 2.5f, d);
    float ramp = Mix(9.0f, 7.0f, g.plateau);
    ramp = Mix(ramp, 11.0f, std::max(g.narrows, g.highland));
    ramp = Mix(ramp, 14.0f, g.boss);
    const float tMeadow = SmoothStep(w + 2.5f, w + 2.5f + ramp, d);
    float a = Mix(Mix(bed, bank, tBank), meadow, tMeadow);

    // Rolling hills, flat-topped outcrops and, in the highlands, sharp ridges, all away from the water.
    const float away = SmoothStep(w + 6.0f, w + 18.0f, d);
    a += std::max(0.0f, Fbm(x / 32.0f, r / 32.0f, 17, 4) - 0.5f) * 90.0f * away;
    a += SmoothStep(0.62f, 0.68f, Fbm(x / 20.0f + 40.0f, r / 20.0f, 23, 3)) * (28.0f + 10.0f * n2) * away * (1.0f - g.lake);
    a += Ridged(x / 16.0f, r / 16.0f, 29, 4) * 44.0f * g.highland * away;
    a += Ridged(x / 11.0f, r / 11.0f, 31, 3) * 30.0f * g.boss * away;

    // The boss's basin: a ragged shore and black rocks standing out of the water.
    const float crag = SmoothStep(0.60f, 0.72f, Fbm(x / 9.0f, r / 9.0f, 43, 3)) * g.boss * (1.0f - tMeadow);
    a = Mix(a, std::max(a, 70.0f + 60.0f * Ridged(x / 6.0f, r / 6.0f, 47, 2)), crag);

    // Copses of dark trees on the valley floor: a little relief of their own.
    const float copse = SmoothStep(0.64f, 0.74f, Fbm(x / 7.0f + 11.0f, r / 7.0f, 49, 3)) * away *
                        (1.0f - g.plateau) * (1.0f - g.boss) * (1.0f - g.narrows);
    a += copse * (4.0f + 5.0f * Fbm(x / 1.5f, r / 1.5f, 51, 2));

    // Islands of sand and grass in the lake.
    const float island = SmoothStep(0.56f, 0.70f, Fbm(x / 13.0f, r / 13.0f, 37, 3)) * g.lake * (1.0f - tMeadow);
    a = Mix(a, std::max(a, 84.0f + 22.0f * n2), island);

    // Side canyons cut from the river out through the walls.
    for (const SideCanyon& s : kSideCanyons) {
        if (r < s.row - 30.0f || r > s.row + s.length + 30.0f) continue;
        const float x0 = RiverCentre(s.row);
        const float x1 = s.side < 0.0f ? -12.0f : 140.0f;
        const float dist = DistanceToSegment(x, r, x0, s.row, x1, s.row + s.length);
        const float cut = 1.0f - SmoothStep(3.5f, 11.0f, dist);
        a = Mix(a, std::min(a, 46.0f + 12.0f * n2 + dist * 2.0f), cut);
    }

    // Rocks and sandbars in the wider stretches of the river.
    const float bar = SmoothStep(0.70f, 0.80f, Fbm(x / 5.0f + 3.0f, r / 9.0f, 57, 3)) * (1.0f - SmoothStep(w - 3.0f, w, d)) *
                      SmoothStep(7.0f, 9.0f, w) * (1.0f - g.lake) * (1.0f - g.boss);
    a = Mix(a, std::max(a, 66.0f + 10.0f * n2), bar);

    const OutpostSpot outpost = OutpostAt(x, r, w);
    a = Mix(a, std::max(a, kOutpostHeight), outpost.cover);

    for (const Crater& k : kCraters) {
        const float dx = x - k.column, dy = r - k.row;
        if (std::fabs(dx) > k.radius * 2.0f || std::fabs(dy) > k.radius * 2.0f) continue;
        a += CraterOffset(std::sqrt(dx * dx + dy * dy) / k.radius, k.depth, k.rim);
    }

    // Canyon walls outside the play area, above the flight plane.
    const float e = std::fabs(x - 63.5f);
    const float wallT = SmoothStep(31.0f, 52.0f, e);
    const float wall = 196.0f + 34.0f * Fbm(x / 16.0f, r / 22.0f, 41, 5) + 18.0f * Ridged(x / 10.0f, r / 18.0f, 45, 3) +
                       16.0f * g.highland - 14.0f * g.lake;
    a = Mix(a, std::max(a, wall), wallT);
    return std::min(std::max(a, 0.0f), 255.0f);
}

Colour Level1Colour(const HeightField& field, int col, int row)
{
    const float x = float(col), r = float(row);
    const float a = field.Get(col, row);
    const Regions g = RegionsAt(r);
    const float grassMix = Fbm(x / 10.0f, r / 10.0f, 43, 3) * 0.8f + g.plateau * 0.5f;
    const float snowLine = Mix(Mix(226.0f, 182.0f, g.highland), 250.0f, g.boss);
    Colour c = HeightRamp(a, Clamp01(grassMix), snowLine);

    // Steep faces show bare rock, banded by its strata; warm sandstone on the plateau.
    const float strata = 0.88f + 0.12f * std::sin(a * 0.55f + Fbm(x / 6.0f, r / 6.0f, 47, 2) * 3.0f);
    Colour rock = Scale(MixColour(kRock, kOchre, g.plateau * 0.8f + 0.15f), strata);
    if (a > 68.0f) c = MixColour(c, rock, SmoothStep(4.5f, 10.0f, field.Slope(col, row)) * (1.0f - SmoothStep(205.0f, 225.0f, a)));
    c = MixColour(c, Scale(MixColour(c, kOchre, 0.7f), 0.92f), g.plateau * SmoothStep(120.0f, 160.0f, a));

    // Copses: dark blue-green crowns where the valley floor lies a little raised.
    const float copse = SmoothStep(0.64f, 0.74f, Fbm(x / 7.0f + 11.0f, r / 7.0f, 49, 3)) * (1.0f - g.plateau) *
                        (1.0f - g.boss) * (1.0f - g.narrows) * SmoothStep(84.0f, 92.0f, a) * (1.0f - SmoothStep(150.0f, 165.0f, a));
    c = MixColour(c, Scale(Rgb(34, 78, 64), 0.8f + 0.4f * Fbm(x / 1.5f, r / 1.5f, 51, 2)), copse * 0.85f);

    // The boss's basin: scorched dark rock with glowing seams.
    if (g.boss > 0.0f) {
        Colour scorched = MixColour(kDarkRock, kRust, Fbm(x / 9.0f, r / 9.0f, 53, 3) * 0.6f);
        if (a < 60.0f) scorched = Scale(kDeep, 0.6f);
        c = MixColour(c, scorched, g.boss * 0.8f);
        const float seam = Ridged(x / 10.0f, r / 10.0f, 59, 2);
        const float glow = SmoothStep(0.90f, 0.97f, seam) * SmoothStep(66.0f, 80.0f, a) * (1.0f - SmoothStep(170.0f, 190.0f, a));
        c = MixColour(c, kEmber, glow * g.boss);
    }

    // Ruins: slabs of dark, weathered stone in the ground's own colour, the joints between them a
    // little darker, moss creeping in from the edges and along a sunken middle lane.
    const OutpostSpot outpost = OutpostAt(x, r, RiverHalfWidth(r, g));
    if (outpost.cover > 0.0f) {
        const bool joint = (col % 4) == 0 || (row % 5) == 0;
        const float weather = Fbm(x / 2.5f, r / 2.5f, 67, 2);
        Colour stone = Scale(MixColour(c, kDarkRock, 0.45f), 0.78f + 0.14f * weather);
        if (joint) stone = Scale(stone, 0.86f);
        if (std::fabs(outpost.u) < 0.25f) stone = Scale(stone, 0.9f);
        const float moss = Clamp01(SmoothStep(0.55f, 1.0f, std::max(std::fabs(outpost.u), std::fabs(outpost.v))) * 0.8f +
                                   (Fbm(x / 4.0f, r / 4.0f, 69, 2) - 0.5f) * 1.2f);
        stone = MixColour(stone, Scale(kMoss, 0.7f), moss * 0.6f);
        c = MixColour(c, stone, SmoothStep(0.6f, 0.95f, outpost.cover));
    }

    // Hollows a little darker, crests a little lighter; fine mottling everywhere.
    const float hollow = std::min(std::max(field.Hollow(col, row) * 0.03f, -0.12f), 0.2f);
    const float mottle = 0.92f + 0.16f * Fbm(x / 3.0f, r / 3.0f, 61, 2);
    return Scale(c, (1.0f - hollow) * mottle);
}

bool WriteLevel1(const std::string& resDir)
{
    HeightField field(kWidth, kLevel1Rows);
    for (int r = 0; r < field.height; ++r)
        for (int c = 0; c < field.width; ++c) field.At(c, r) = Level1Height(c, r);
    CapPlayArea(field);
    return WriteTga(resDir + "/lvl/1/level1ground.tga", Paint(field, Level1Colour));
}

// ---------------------------------------------------------------------------------- shop

const int kShopRows = 258;
// The ship waits at world (-15, 3): heightmap column 49, row 67.
const float kPadColumn = 49.0f, kPadRow = 68.0f, kPadRadius = 8.0f;
const float kPondColumn = 95.0f, kPondRow = 56.0f;

float ShopHeight(int col, int row)
{
    const float x = float(col), r = float(row);
    const float n1 = Fbm(x / 26.0f, r / 26.0f, 71, 5);
    const float n2 = Fbm(x / 8.0f, r / 8.0f, 73, 3);
    float a = 124.0f + 30.0f * (n1 - 0.5f) + 6.0f * (n2 - 0.5f);

    // A pond on the right with a sandy shore that shelves gently into the water.
    const float pdx = (x - kPondColumn) / 15.0f, pdy = (r - kPondRow) / 12.0f;
    const float pond = std::sqrt(pdx * pdx + pdy * pdy) + (n2 - 0.5f) * 0.35f;
    a = Mix(a, 38.0f + 10.0f * n2, 1.0f - SmoothStep(0.45f, 1.7f, pond));

    // Low rocky rises at the sides and a cluster of boulders at the lower left.
    a += SmoothStep(38.0f, 62.0f, std::fabs(x - 63.5f)) * 44.0f * (0.6f + 0.8f * n1);
    a += SmoothStep(0.66f, 0.72f, Fbm(x / 6.0f, r / 6.0f, 79, 2)) * 14.0f * SmoothStep(30.0f, 10.0f, DistanceToSegment(x, r, 20, 30, 28, 120));

    // The landing pad under the waiting ship: a flat disc with a soft shoulder.
    const float pq = std::sqrt((x - kPadColumn) * (x - kPadColumn) + (r - kPadRow) * (r - kPadRow)) / kPadRadius;
    a = Mix(a, 150.0f, 1.0f - SmoothStep(1.0f, 1.6f, pq));
    return std::min(std::max(a, 0.0f), 255.0f);
}

Colour ShopColour(const HeightField& field, int col, int row)
{
    const float x = float(col), r = float(row);
    const float a = field.Get(col, row);
    Colour c = HeightRamp(a, Fbm(x / 12.0f, r / 12.0f, 83, 3) * 0.7f, 230.0f);
    if (a > 68.0f) c = MixColour(c, kRock, SmoothStep(7.0f, 13.0f, field.Slope(col, row)));

    // Meadow flowers: a few warm specks.
    if (a > 90.0f && a < 145.0f && Hash(col, row, 89) % 97 < 3) c = MixColour(c, Rgb(222, 150, 72), 0.8f);

    // Pad: steel plates, a warm marker ring and a darker centre mark.
    const float pq = std::sqrt((x - kPadColumn) * (x - kPadColumn) + (r - kPadRow) * (r - kPadRow)) / kPadRadius;
    if (pq < 1.15f) {
        const bool seam = (col + 1) % 4 == 0 || (row + 2) % 4 == 0;
        Colour plate = seam ? Rgb(62, 68, 78) : Rgb(98, 106, 116);
        if (pq > 0.82f && pq < 0.93f) plate = Rgb(214, 118, 46);
        if (pq < 0.22f) plate = Rgb(52, 58, 68);
        c = MixColour(c, plate, 1.0f - SmoothStep(1.0f, 1.15f, pq));
    }
    const float mottle = 0.93f + 0.14f * Fbm(x / 3.0f, r / 3.0f, 97, 2);
    return Scale(c, mottle);
}

bool WriteShop(const std::string& resDir)
{
    HeightField field(kWidth, kShopRows);
    for (int r = 0; r < field.height; ++r)
        for (int c = 0; c < field.width; ++c) field.At(c, r) = ShopHeight(c, r);
    CapPlayArea(field);
    return WriteTga(resDir + "/lvl/shopground.tga", Paint(field, ShopColour));
}

}  // namespace

bool GenerateGround(const std::string& resDir)
{
    bool ok = WriteShop(resDir);
    ok = WriteLevel1(resDir) && ok;
    return ok;
}
