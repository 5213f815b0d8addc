// The game's icon as a scalable picture for the desktop: the tile and the ship of Icon() (Icon.cpp,
// PlayerShip in Sprites.cpp) drawn as vector shapes, with the same outlines, colours and lights;
// gradients stand in for the painter's lighting of the plates.
#include "images/Art.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace art {

namespace {

constexpr float kSize = 256.0f;       // the picture's own units; the desktop scales it to any size
constexpr float kShipScale = 0.84f;   // the ship's share of the tile, as in Icon()
constexpr float kFill = 0.94f;        // the share of its sprite a hull fills (HullPainter::kFill)

std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(v));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Ship units (x right, y up, the hull within -1..1) to the picture's (y down).
struct ShipSpace {
    float scale = kSize * kShipScale * kFill * 0.5f;
    float X(float x) const { return kSize * 0.5f + x * scale; }
    float Y(float y) const { return kSize * 0.5f - y * scale; }
    float L(float length) const { return length * scale; }
};

class Svg {
public:
    void Add(const std::string& element) { body_ += "  " + element + "\n"; }

    void Polygon(const std::vector<Vec2>& pts, const std::string& fill, float opacity = 1.0f)
    {
        std::string points;
        for (const Vec2& p : pts) points += (points.empty() ? "" : " ") + Number(ship_.X(p.x)) + "," + Number(ship_.Y(p.y));
        Add("<polygon points=\"" + points + "\" fill=\"" + fill + "\"" + Opacity(opacity) + "/>");
    }
    void MirrorPolygon(const std::vector<Vec2>& rightHalf, const std::string& fill, float opacity = 1.0f)
    {
        Polygon(Mirrored(rightHalf), fill, opacity);
    }
    // A capsule: a segment with round ends, radius r (0 draws a seam of the given width).
    void Capsule(Vec2 a, Vec2 b, float r, const std::string& colour, float seam = 0.012f, float opacity = 1.0f)
    {
        Add("<line x1=\"" + Number(ship_.X(a.x)) + "\" y1=\"" + Number(ship_.Y(a.y)) + "\" x2=\"" + Number(ship_.X(b.x)) +
            "\" y2=\"" + Number(ship_.Y(b.y)) + "\" stroke=\"" + colour + "\" stroke-width=\"" +
            Number(ship_.L(r > 0 ? 2 * r : seam)) + "\" stroke-linecap=\"round\"" + Opacity(opacity) + "/>");
    }
    void MirrorCapsule(Vec2 a, Vec2 b, float r, const std::string& colour, float seam = 0.012f, float opacity = 1.0f)
    {
        Capsule(a, b, r, colour, seam, opacity);
        Capsule({-a.x, a.y}, {-b.x, b.y}, r, colour, seam, opacity);
    }
    void Box(Vec2 c, Vec2 half, float round, const std::string& fill)
    {
        Add("<rect x=\"" + Number(ship_.X(c.x - half.x)) + "\" y=\"" + Number(ship_.Y(c.y + half.y)) + "\" width=\"" +
            Number(ship_.L(2 * half.x)) + "\" height=\"" + Number(ship_.L(2 * half.y)) + "\" rx=\"" + Number(ship_.L(round)) +
            "\" fill=\"" + fill + "\"/>");
    }
    void MirrorBox(Vec2 c, Vec2 half, float round, const std::string& fill)
    {
        Box(c, half, round, fill);
        Box({-c.x, c.y}, half, round, fill);
    }
    void Ellipse(Vec2 c, Vec2 radii, const std::string& fill, float opacity = 1.0f)
    {
        Add("<ellipse cx=\"" + Number(ship_.X(c.x)) + "\" cy=\"" + Number(ship_.Y(c.y)) + "\" rx=\"" + Number(ship_.L(radii.x)) +
            "\" ry=\"" + Number(ship_.L(radii.y)) + "\" fill=\"" + fill + "\"" + Opacity(opacity) + "/>");
    }
    void MirrorEllipse(Vec2 c, Vec2 radii, const std::string& fill, float opacity = 1.0f)
    {
        Ellipse(c, radii, fill, opacity);
        Ellipse({-c.x, c.y}, radii, fill, opacity);
    }

    std::string Text(const std::string& definitions) const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
               "  <defs>\n" + definitions + "  </defs>\n" + body_ + "</svg>\n";
    }

private:
    static std::string Opacity(float opacity)
    {
        return opacity < 1.0f ? " opacity=\"" + Number(opacity) + "\"" : "";
    }
    ShipSpace ship_;
    std::string body_;
};

// Plates lit from the upper left, as the painter lights them.
std::string Plate(const std::string& id, const std::string& light, const std::string& shade)
{
    return "    <linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
           "<stop offset=\"0\" stop-color=\"" + light + "\"/><stop offset=\"1\" stop-color=\"" + shade +
           "\"/></linearGradient>\n";
}

// A light: a hot core fading through its halo's colour to nothing.
std::string Light(const std::string& id, const std::string& core, const std::string& halo)
{
    return "    <radialGradient id=\"" + id + "\"><stop offset=\"0\" stop-color=\"" + core + "\"/>"
           "<stop offset=\"0.45\" stop-color=\"" + halo + "\"/><stop offset=\"1\" stop-color=\"" + halo +
           "\" stop-opacity=\"0\"/></radialGradient>\n";
}

}  // namespace

std::string IconSvg()
{
    std::string defs;
    // The tile: dark blue from top to bottom, a teal glow behind the ship and a light rim.
    defs += "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#1a2c48\"/>"
            "<stop offset=\"1\" stop-color=\"#070c18\"/></linearGradient>\n";
    defs += "    <radialGradient id=\"glow\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0\" stop-color=\"#2c8c9c\" "
            "stop-opacity=\"0.55\"/><stop offset=\"0.5\" stop-color=\"#2c8c9c\" stop-opacity=\"0.2\"/>"
            "<stop offset=\"1\" stop-color=\"#2c8c9c\" stop-opacity=\"0\"/></radialGradient>\n";
    defs += Plate("steel", "#c4d2dc", "#66798a");
    defs += Plate("gunmetal", "#78828c", "#343b42");
    defs += Plate("glass", "#2f6e98", "#0a2236");
    defs += Light("engine", "#fff2c0", "#ff7a1a");
    defs += Light("teal", "#7ffff0", "#20d0c8");

    Svg svg;
    const float inset = kSize * 0.04f, side = kSize * 0.92f, corner = kSize * 0.16f;
    const std::string tile = "x=\"" + Number(inset) + "\" y=\"" + Number(inset) + "\" width=\"" + Number(side) +
                             "\" height=\"" + Number(side) + "\" rx=\"" + Number(corner) + "\"";
    svg.Add("<rect " + tile + " fill=\"url(#tile)\"/>");
    svg.Add("<circle cx=\"128\" cy=\"128\" r=\"" + Number(kSize * 0.62f) + "\" fill=\"url(#glow)\"/>");
    svg.Add("<rect " + tile + " fill=\"none\" stroke=\"#5a7898\" stroke-opacity=\"0.45\" stroke-width=\"" +
            Number(kSize * 0.012f) + "\"/>");

    // Swept main wing with a cranked trailing edge, its teal leading edge, seams and flap.
    svg.MirrorPolygon({{0, 0.42f}, {0.22f, 0.18f}, {0.84f, -0.40f}, {0.88f, -0.56f}, {0.60f, -0.52f}, {0.40f, -0.60f},
                       {0.18f, -0.50f}, {0, -0.50f}},
                      "url(#steel)");
    svg.MirrorPolygon({{0.24f, 0.17f}, {0.84f, -0.41f}, {0.86f, -0.47f}, {0.26f, 0.08f}}, "#1fa8a4");
    svg.MirrorCapsule({0.16f, -0.28f}, {0.58f, -0.28f}, 0, "#2a3038", 0.012f, 0.7f);
    svg.MirrorCapsule({0.48f, -0.10f}, {0.48f, -0.50f}, 0, "#2a3038", 0.012f, 0.7f);
    svg.MirrorCapsule({0.58f, -0.46f}, {0.84f, -0.50f}, 0, "#2a3038", 0.012f, 0.7f);
    svg.MirrorBox({0.66f, -0.40f}, {0.05f, 0.02f}, 0, "#3a4650");
    // Canards near the nose.
    svg.MirrorPolygon({{0.10f, 0.58f}, {0.30f, 0.44f}, {0.32f, 0.38f}, {0.10f, 0.42f}}, "url(#steel)");
    // Wingtip cannons and their muzzles.
    svg.MirrorCapsule({0.80f, -0.62f}, {0.80f, 0.02f}, 0.04f, "#4a535c");
    svg.MirrorCapsule({0.80f, 0.0f}, {0.80f, 0.14f}, 0.018f, "#1c2228");
    // Engine pods either side of the spine.
    svg.MirrorBox({0.23f, -0.52f}, {0.10f, 0.30f}, 0.07f, "url(#gunmetal)");
    svg.MirrorCapsule({0.23f, -0.28f}, {0.23f, -0.74f}, 0, "#1c2228", 0.012f, 0.7f);
    svg.MirrorBox({0.23f, -0.10f}, {0.07f, 0.05f}, 0.03f, "#1c2228");
    // Fuselage, its teal spine stripe, seams and the dark nose tip.
    svg.MirrorPolygon({{0, 0.96f}, {0.06f, 0.82f}, {0.12f, 0.50f}, {0.15f, 0.05f}, {0.14f, -0.60f}, {0.09f, -0.80f},
                       {0, -0.82f}},
                      "url(#steel)");
    svg.MirrorPolygon({{0.02f, 0.0f}, {0.035f, 0.0f}, {0.035f, -0.70f}, {0.02f, -0.72f}}, "#1fa8a4", 0.9f);
    svg.Capsule({-0.10f, 0.10f}, {0.10f, 0.10f}, 0, "#2a3038", 0.012f, 0.7f);
    svg.Capsule({-0.11f, -0.30f}, {0.11f, -0.30f}, 0, "#2a3038", 0.012f, 0.7f);
    svg.Polygon({{-0.04f, 0.93f}, {0.04f, 0.93f}, {0.03f, 0.80f}, {-0.03f, 0.80f}}, "#2a3038");
    // Canopy: its frame, the glass, a seam and a glint.
    svg.Ellipse({0, 0.40f}, {0.075f, 0.21f}, "url(#steel)");
    svg.Ellipse({0, 0.40f}, {0.060f, 0.18f}, "url(#glass)");
    svg.Capsule({-0.06f, 0.36f}, {0.06f, 0.36f}, 0, "#1c2228", 0.012f, 0.7f);
    svg.Ellipse({-0.02f, 0.48f}, {0.013f, 0.06f}, "#bfe8ff", 0.7f);
    // Engines and running lights, with their glow.
    svg.MirrorEllipse({0.23f, -0.84f}, {0.07f + 0.05f, 0.05f + 0.05f}, "url(#engine)");
    svg.Ellipse({0, -0.84f}, {0.035f + 0.03f, 0.03f + 0.03f}, "url(#engine)");
    svg.MirrorEllipse({0.87f, -0.50f}, {0.022f + 0.02f, 0.022f + 0.02f}, "url(#teal)");
    return svg.Text(defs);
}

}  // namespace art
