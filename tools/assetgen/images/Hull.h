#pragma once
// Painter for the craft sprites: a stack of shaped parts, each raised like a pressed metal plate,
// lit from the upper left with a little reflection, ambient occlusion and emissive lights.
// Coordinates: x to the right, y up, -1..1 across the sprite.
#include "images/Raster.h"

#include <string>

namespace art {

struct Shape {
    Sdf f;
    Vec2 lo{-1e9f, -1e9f}, hi{1e9f, 1e9f};   // bounds of the inside, to skip far pixels quickly
    float operator()(Vec2 p) const { return f(p); }
};

Shape Poly(std::vector<Vec2> pts);
Shape MirrorPoly(const std::vector<Vec2>& rightHalf);   // symmetric about x = 0
Shape Circle(Vec2 c, float r);
Shape Ellipse(Vec2 c, Vec2 radii);
Shape Box(Vec2 c, Vec2 half, float round = 0.0f);
Shape Capsule(Vec2 a, Vec2 b, float r);
Shape Ring(Vec2 c, float r, float thickness);
Shape MirrorX(const Shape& s);   // the shape and its reflection across x = 0

struct Material {
    Rgb albedo{0.6f, 0.65f, 0.7f};
    float specular = 0.35f;   // strength of the sharp highlight
    float gloss = 24.0f;      // its exponent
    float metal = 0.25f;      // strength of the environment reflection
};

namespace mat {
Material Steel();          // light blue-grey armour of the player's side
Material Gunmetal();       // dark armour of the enemies
Material Teal();           // accent panels
Material Hazard();         // enemy orange-red accent
Material Glass();          // cockpit canopies
Material Dark();           // vents, intakes, recesses
Material Brass();          // warm metal details
}  // namespace mat

class HullPainter {
public:
    // The -1..1 design square covers this share of the picture, leaving a clear margin.
    static constexpr float kFill = 0.94f;

    // size: output pixels; factor: supersampling; facingDown: the design (nose up) is flipped.
    explicit HullPainter(int size, int factor = 4, bool facingDown = false);

    // A raised plate: its top lies at 'height', its rim is rounded over 'bevel'; 'dome' adds
    // a rounded swell toward the inside, as on a fuselage.
    void Plate(const Shape& s, const Material& m, float height, float bevel = 0.03f, float dome = 0.0f,
               float domeWidth = 0.15f);
    // Paint on whatever lies below (keeps the relief).
    void Paint(const Shape& s, Rgb colour, float opacity = 1.0f);
    // Panel line along the edge of a shape, or a stroke along an open shape (use a capsule).
    void Groove(const Shape& s, float width = 0.008f, float depth = 0.02f);
    // A self-lit element (engine nozzle, eye, light) with a halo around it.
    void Light(const Shape& s, Rgb core, Rgb halo, float haloRadius = 0.08f, float haloStrength = 1.0f);

    // outline: width of the dark rim in output pixels. shadow: offset of a soft drop shadow
    // toward the lower right, in design units (0 for none); it lifts the craft off the ground.
    Canvas Render(float outline = 1.0f, float shadow = 0.0f) const;

private:
    struct Cell {
        float h = 0, alpha = 0;
        Rgb albedo;
        float specular = 0, gloss = 16, metal = 0;
        Rgb emissive;
        float lit = 0;   // how much of the colour is self-lit
    };
    struct Halo {
        Mask mask;   // coverage at output resolution
        Rgb colour;
        float radius, strength;
    };
    int size_, factor_, n_;
    bool facingDown_;
    float px_;   // one hi-res pixel in sprite units
    std::vector<Cell> cells_;
    std::vector<Halo> halos_;

    Vec2 ToSprite(int i, int j) const;
    template <typename F> void ForShape(const Shape& s, float margin, F&& f);
};

}  // namespace art
