// The craft: the player's interceptor in light steel and teal, the enemies in dark gunmetal with
// orange-red markings and red sensor eyes, all lit from the same upper-left light.
#include "images/Art.h"
#include "images/Hull.h"

namespace art {

namespace {

// Each light is a core and halo pair, passed together to Light. Hex is constexpr, so 0xff7a1a
// becomes about (1.0, 0.478, 0.102) without any static initialisation order to worry about.
const Rgb kEngineCore = Hex(0xfff2c0);
const Rgb kEngineHalo = Hex(0xff7a1a);
const Rgb kEyeCore = Hex(0xffd0c0);
const Rgb kEyeHalo = Hex(0xff2a1a);
const Rgb kTealLight = Hex(0x7ffff0);
const Rgb kTealHalo = Hex(0x20d0c8);
// Passed to Render by each craft here, so changing it moves the shadow of the player and the
// enemies alike.
const float kShadow = 0.05f;   // drop shadow offset of the craft

// The values are positional and follow the field order of Material, so a change of that order has
// to be carried over here and in Armour.
Material EnemyGlass() { return {Hex(0x4a0c10), 1.1f, 60.0f, 0.55f}; }
Material Armour() { return {Hex(0x5b6670), 0.45f, 28.0f, 0.30f}; }

// Warning chevrons across a band, painted on whatever hull lies there.
void Chevrons(HullPainter& p, float y, float halfWidth, int count, Rgb colour)
{
    // Each chevron gets one step of the width. For halfWidth 0.16 and count 4 the step is 0.08 and
    // the left edges lie at -0.16, -0.08, 0 and 0.08, so the last one ends exactly at +0.16. A
    // count of 0 paints nothing.
    float step = 2.0f * halfWidth / float(count);
    for (int k = 0; k < count; ++k) {
        float x0 = -halfWidth + step * float(k);
        // A parallelogram whose lower edge is shifted right by half a step, so stripe and gap are
        // equally wide. With y 0.36 and step 0.08 the first runs from (-0.16, 0.36)-(-0.12, 0.36)
        // down to (-0.12, 0.31)-(-0.08, 0.31). The stripes all lean the same way and are not
        // mirrored about the centre line.
        p.Paint(Poly({{x0, y}, {x0 + step * 0.5f, y}, {x0 + step, y - 0.05f}, {x0 + step * 0.5f, y - 0.05f}}), colour);
    }
}

}  // namespace

// Builds the ship in design coordinates, nose at y = 0.96 and tail near -0.84, with x = 0 as the
// axis of symmetry. The painter gathers the calls in order, from the wing up to the canopy and
// then the lights, and Render turns them into the canvas. Paint marks the hull already there, so
// it has to follow the plate it decorates.
Canvas PlayerShip(int size)
{
    HullPainter p(size);
    const Material steel = mat::Steel(), gun = mat::Gunmetal(), teal = mat::Teal();

    // Swept main wing with a cranked trailing edge.
    Shape wing = MirrorPoly({{0, 0.42f}, {0.22f, 0.18f}, {0.84f, -0.40f}, {0.88f, -0.56f}, {0.60f, -0.52f},
                             {0.40f, -0.60f}, {0.18f, -0.50f}, {0, -0.50f}});
    p.Plate(wing, steel, 0.05f, 0.03f, 0.02f, 0.3f);
    // The stripe runs beside the leading edge from (0.22, 0.18) to (0.84, -0.40), so moving those
    // wing points means moving these too.
    p.Paint(MirrorPoly({{0.24f, 0.17f}, {0.84f, -0.41f}, {0.86f, -0.47f}, {0.26f, 0.08f}}), teal.albedo);
    // Panel seams: one along the span, one along the chord, and the flap hinge.
    p.Groove(MirrorX(Capsule({0.16f, -0.28f}, {0.58f, -0.28f}, 0.0f)));
    p.Groove(MirrorX(Capsule({0.48f, -0.10f}, {0.48f, -0.50f}, 0.0f)));
    p.Groove(MirrorX(Capsule({0.58f, -0.46f}, {0.84f, -0.50f}, 0.0f)));
    p.Paint(MirrorX(Box({0.66f, -0.40f}, {0.05f, 0.02f})), Hex(0x3a4650));

    // Canards near the nose.
    p.Plate(MirrorPoly({{0.10f, 0.58f}, {0.30f, 0.44f}, {0.32f, 0.38f}, {0.10f, 0.42f}}), steel, 0.07f, 0.02f);

    // Wingtip cannons.
    Shape cannon = MirrorX(Capsule({0.80f, -0.62f}, {0.80f, 0.02f}, 0.04f));
    p.Plate(cannon, gun, 0.08f, 0.02f, 0.03f, 0.04f);
    // The barrel starts at y = 0, inside the cannon body that reaches 0.02 plus its 0.04 radius,
    // so no gap shows where they join. Its own tip reaches about 0.158.
    p.Plate(MirrorX(Capsule({0.80f, 0.0f}, {0.80f, 0.14f}, 0.018f)), mat::Dark(), 0.09f, 0.01f);

    // Engine pods either side of the spine.
    Shape pods = MirrorX(Box({0.23f, -0.52f}, {0.10f, 0.30f}, 0.07f));
    // Each pod spans x 0.13 to 0.33 and y -0.82 to -0.22. The inner edge lies under the fuselage,
    // which is about 0.14 wide there and is plated afterwards.
    p.Plate(pods, gun, 0.11f, 0.03f, 0.05f, 0.09f);
    p.Groove(MirrorX(Capsule({0.23f, -0.28f}, {0.23f, -0.74f}, 0.0f)), 0.006f);
    p.Plate(MirrorX(Box({0.23f, -0.10f}, {0.07f, 0.05f}, 0.03f)), mat::Dark(), 0.10f, 0.015f);

    // Fuselage with a rounded spine.
    Shape body = MirrorPoly({{0, 0.96f}, {0.06f, 0.82f}, {0.12f, 0.50f}, {0.15f, 0.05f}, {0.14f, -0.60f},
                             {0.09f, -0.80f}, {0, -0.82f}});
    p.Plate(body, steel, 0.14f, 0.04f, 0.07f, 0.12f);
    // Starting at x = 0.02 leaves a bare steel strip 0.04 wide between the two teal lines.
    p.Paint(MirrorPoly({{0.02f, 0.0f}, {0.035f, 0.0f}, {0.035f, -0.70f}, {0.02f, -0.72f}}), teal.albedo, 0.9f);
    // The cross seams stop short of the outline: here the hull is about 0.147 wide to each side
    // and the groove ends at 0.10.
    p.Groove(Capsule({-0.10f, 0.10f}, {0.10f, 0.10f}, 0.0f));
    p.Groove(Capsule({-0.11f, -0.30f}, {0.11f, -0.30f}, 0.0f));
    p.Paint(Poly({{-0.04f, 0.93f}, {0.04f, 0.93f}, {0.03f, 0.80f}, {-0.03f, 0.80f}}), Hex(0x2a3038));

    // Canopy.
    p.Plate(Ellipse({0, 0.40f}, {0.075f, 0.21f}), steel, 0.17f, 0.015f);
    // The glass is smaller than the steel ellipse below it, which leaves a frame 0.015 wide at the
    // sides and 0.03 at the ends.
    p.Plate(Ellipse({0, 0.40f}, {0.060f, 0.18f}), mat::Glass(), 0.22f, 0.02f, 0.05f, 0.06f);
    // At y = 0.36 the glass is about 0.0585 wide to each side, so a bar reaching 0.06 crosses it
    // completely.
    p.Groove(Capsule({-0.06f, 0.36f}, {0.06f, 0.36f}, 0.0f), 0.012f, 0.01f);
    // A painted reflection, set left of the centre and not mirrored to agree with the upper-left
    // light.
    p.Paint(Ellipse({-0.02f, 0.48f}, {0.013f, 0.06f}), Hex(0xbfe8ff), 0.7f);

    // Engines and running lights.
    p.Light(MirrorX(Ellipse({0.23f, -0.84f}, {0.07f, 0.05f})), kEngineCore, kEngineHalo, 0.12f, 1.2f);
    p.Light(Ellipse({0, -0.84f}, {0.035f, 0.03f}), kEngineCore, kEngineHalo, 0.06f, 0.6f);
    // Sits on the wingtip edge, which passes x = 0.865 at this height.
    p.Light(MirrorX(Circle({0.87f, -0.50f}, 0.022f)), kTealLight, kTealHalo, 0.05f, 0.8f);
    return p.Render(1.0f, kShadow);
}

// Returns a tile that repeats without seams, because both stamps are drawn with wrapping. The
// canvas is built in three steps: the large ship, the small one, then a tint applied in place to
// everything drawn so far.
Canvas ShipMenuTile(int size)
{
    // A faint, slightly turned ship at the centre and a smaller one split over the corners, so
    // the repeated pattern reads as a loose formation rather than a grid.
    Canvas ship = PlayerShip(size / 2);
    // Starts with all channels at zero, so the space between the ships stays transparent and the
    // background shows through.
    Canvas tile(size, size);
    auto stamp = [&](int cx, int cy, float opacity) {
        // DrawOver takes the top-left corner, so half the ship is subtracted to centre it on (cx,
        // cy). The lambda refers to the local ship and tile and is tied to that one ship size.
        tile.DrawOver(ship, cx - ship.width / 2, cy - ship.height / 2, opacity, true);
    };
    stamp(size / 2, size / 2, 0.30f);
    Canvas small = Downsample(ship, 2);
    // The negative offset centres the small ship on the tile's origin. Wrapping carries the parts
    // left of and above it to the opposite edges, so each corner holds a quarter and four
    // neighbouring tiles complete the ship.
    tile.DrawOver(small, -small.width / 2, -small.height / 2, 0.20f, true);
    // Cool tint so the motif sits in the background's palette.
    for (size_t k = 0; k < tile.px.size(); k += 4) {
        // The pixels are premultiplied, so alpha is the upper limit for a colour channel and
        // serves as the clamp below.
        float a = tile.px[k + 3];
        // Taken before the writes, since the three channels are changed in place and must all use
        // the same grey value. It is premultiplied as well, so empty pixels stay at zero.
        float l = (tile.px[k] + tile.px[k + 1] + tile.px[k + 2]) / 3.0f;
        // Red needs no clamp because 0.55 only lowers the grey. For a pixel with r, g, b and a all
        // 0.3, red becomes Mix(0.3, 0.165, 0.6) = 0.219.
        tile.px[k] = Mix(tile.px[k], l * 0.55f, 0.6f);
        // The factors for green and blue exceed 1 and could lift a bright pixel above its alpha:
        // 0.3 * 1.05 = 0.315 is held at 0.3. Without the limit the colour would no longer be valid
        // premultiplied data.
        tile.px[k + 1] = Mix(tile.px[k + 1], std::min(a, l * 1.05f), 0.6f);
        tile.px[k + 2] = Mix(tile.px[k + 2], std::min(a, l * 1.15f), 0.6f);
    }
    return tile;
}

// ---------------------------------------------------------------------------------- enemies
// Designed nose up like the player's ship and flipped by the painter, so they face the player.

Canvas Drone(int size)
{
    // Every enemy passes these same two extra arguments, while the player's ship leaves them at
    // their defaults and is not flipped.
    HullPainter p(size, 4, true);
    const Material gun = mat::Gunmetal();
    // Three rotor pods on struts around a sensor disc.
    for (int k = 0; k < 3; ++k) {
        // The angles come to 150, 270 and 30 degrees, which puts two pods towards the nose and one
        // straight behind, symmetric about x = 0.
        float a = kPi * 0.5f + float(k) * 2.0f * kPi / 3.0f + kPi / 3.0f;
        // A unit vector, so the factors below are plain distances from the centre.
        Vec2 d{std::cos(a), std::sin(a)};
        // Both ends are tucked away: the inner one under the central disc of radius 0.40, the
        // outer one under the pod, which begins at 0.66 - 0.26 = 0.40. The pod reaches out to
        // 0.92.
        p.Plate(Capsule(d * 0.25f, d * 0.62f, 0.07f), gun, 0.06f, 0.02f, 0.02f, 0.05f);
        p.Plate(Circle(d * 0.66f, 0.26f), Armour(), 0.08f, 0.03f, 0.03f, 0.08f);
        p.Plate(Circle(d * 0.66f, 0.19f), mat::Dark(), 0.05f, 0.02f);
        // Blurred rotor disc: a translucent ring of blades.
        p.Paint(Ring(d * 0.66f, 0.12f, 0.10f), Hex(0x6c7a86), 0.6f);
        p.Plate(Circle(d * 0.66f, 0.05f), mat::Brass(), 0.10f, 0.02f, 0.02f, 0.05f);
    }
    // Comes after the loop so that it covers the inner ends of the struts.
    p.Plate(Circle({0, 0}, 0.40f), gun, 0.12f, 0.04f, 0.06f, 0.25f);
    p.Groove(Circle({0, 0}, 0.30f));
    p.Paint(Ring({0, 0}, 0.35f, 0.04f), mat::Hazard().albedo);
    for (int k = 0; k < 6; ++k) {
        float a = float(k) * kPi / 3.0f;
        // Six seams, 60 degrees apart, run from the groove at 0.30 to the rim at 0.40 and divide
        // the outer band into equal panels.
        p.Groove(Capsule(Vec2(std::cos(a), std::sin(a)) * 0.30f, Vec2(std::cos(a), std::sin(a)) * 0.40f, 0.0f));
    }
    p.Plate(Circle({0, 0.08f}, 0.17f), mat::Dark(), 0.14f, 0.02f);
    // Lies wholly inside the dark socket: its centre is 0.02 further forward and 0.02 + 0.10 is
    // below the socket radius of 0.17.
    p.Light(Circle({0, 0.10f}, 0.10f), kEyeCore, kEyeHalo, 0.14f, 1.1f);
    return p.Render(1.0f, kShadow);
}

// Same order of work as the other craft: wings, their markings, then the body over the wing roots,
// the canopy and the lights. The shapes keep their nose at positive y, although the finished
// sprite points the other way.
Canvas Scout(int size)
{
    HullPainter p(size, 4, true);
    const Material gun = mat::Gunmetal(), hz = mat::Hazard();
    // Thin dart with swept-forward tips: fast and light.
    p.Plate(MirrorPoly({{0, 0.10f}, {0.30f, -0.30f}, {0.62f, -0.30f}, {0.70f, -0.12f}, {0.74f, -0.46f},
                        {0.30f, -0.62f}, {0, -0.56f}}),
            gun, 0.05f, 0.03f);
    p.Paint(MirrorPoly({{0.58f, -0.30f}, {0.66f, -0.20f}, {0.70f, -0.12f}, {0.72f, -0.36f}, {0.62f, -0.40f}}),
            hz.albedo);
    p.Groove(MirrorX(Capsule({0.18f, -0.30f}, {0.50f, -0.50f}, 0.0f)));
    p.Plate(MirrorPoly({{0.08f, 0.50f}, {0.26f, 0.38f}, {0.26f, 0.30f}, {0.08f, 0.32f}}), Armour(), 0.07f, 0.02f);
    Shape body = MirrorPoly({{0, 0.98f}, {0.05f, 0.80f}, {0.11f, 0.30f}, {0.12f, -0.50f}, {0.08f, -0.78f},
                             {0, -0.80f}});
    p.Plate(body, Armour(), 0.13f, 0.03f, 0.06f, 0.09f);
    // Shares the nose points of the body. At y = 0.68 the body is about 0.064 wide to each side,
    // so 0.07 makes the colour reach the edge.
    p.Paint(MirrorPoly({{0, 0.98f}, {0.05f, 0.80f}, {0.07f, 0.68f}, {0, 0.68f}}), hz.albedo);
    p.Groove(Capsule({-0.09f, -0.05f}, {0.09f, -0.05f}, 0.0f));
    p.Groove(Capsule({-0.10f, -0.40f}, {0.10f, -0.40f}, 0.0f));
    p.Plate(Ellipse({0, 0.30f}, {0.05f, 0.15f}), EnemyGlass(), 0.19f, 0.02f, 0.04f, 0.05f);
    p.Light(Ellipse({0, -0.83f}, {0.06f, 0.05f}), kEngineCore, kEngineHalo, 0.10f, 1.0f);
    p.Light(MirrorX(Circle({0.70f, -0.14f}, 0.022f)), kEyeCore, kEyeHalo, 0.05f, 0.8f);
    return p.Render(1.0f, kShadow);
}

Canvas Fighter(int size)
{
    HullPainter p(size, 4, true);
    const Material gun = mat::Gunmetal(), hz = mat::Hazard();
    // Forward-swept wings with a gun pod on each, a broad hull and twin engines.
    Shape wing = MirrorPoly({{0, 0.05f}, {0.62f, 0.40f}, {0.80f, 0.40f}, {0.84f, 0.28f}, {0.40f, -0.30f},
                             {0.20f, -0.45f}, {0, -0.45f}});
    p.Plate(wing, gun, 0.05f, 0.03f);
    // The first three points are wing vertices, so the marking ends exactly on the outline and has
    // to change with it.
    p.Paint(MirrorPoly({{0.62f, 0.40f}, {0.80f, 0.40f}, {0.84f, 0.28f}, {0.70f, 0.22f}}), hz.albedo);
    p.Groove(MirrorX(Capsule({0.22f, 0.02f}, {0.64f, 0.30f}, 0.0f)));
    p.Groove(MirrorX(Capsule({0.24f, -0.28f}, {0.55f, 0.05f}, 0.0f)));
    Shape pod = MirrorX(Capsule({0.50f, -0.10f}, {0.50f, 0.45f}, 0.055f));
    // The pod reaches y = 0.505, while the leading edge of the wing is at about 0.33 there, so its
    // front stands clear of the wing.
    p.Plate(pod, Armour(), 0.09f, 0.02f, 0.03f, 0.05f);
    // Begins at the centre of the pod's round end, so the barrel emerges from inside it.
    p.Plate(MirrorX(Capsule({0.50f, 0.45f}, {0.50f, 0.62f}, 0.022f)), mat::Dark(), 0.10f, 0.01f);
    // The boxes span x 0.08 to 0.26. The body, 0.18 wide at its broadest and plated next, covers
    // their inner part.
    p.Plate(MirrorX(Box({0.17f, -0.55f}, {0.09f, 0.22f}, 0.06f)), Armour(), 0.10f, 0.03f, 0.04f, 0.08f);
    Shape body = MirrorPoly({{0, 0.80f}, {0.10f, 0.65f}, {0.17f, 0.25f}, {0.18f, -0.35f}, {0.10f, -0.70f},
                             {0, -0.72f}});
    p.Plate(body, gun, 0.14f, 0.04f, 0.06f, 0.12f);
    p.Paint(Box({0, -0.15f}, {0.03f, 0.35f}), hz.albedo, 0.85f);
    p.Groove(Capsule({-0.15f, -0.05f}, {0.15f, -0.05f}, 0.0f));
    p.Plate(Ellipse({0, 0.38f}, {0.07f, 0.16f}), EnemyGlass(), 0.21f, 0.02f, 0.05f, 0.06f);
    p.Light(MirrorX(Ellipse({0.17f, -0.78f}, {0.065f, 0.05f})), kEngineCore, kEngineHalo, 0.11f, 1.1f);
    p.Light(MirrorX(Circle({0.82f, 0.34f}, 0.02f)), kEyeCore, kEyeHalo, 0.05f, 0.9f);
    return p.Render(1.0f, kShadow);
}

Canvas Bomber(int size)
{
    HullPainter p(size, 4, true);
    const Material gun = mat::Gunmetal(), hz = mat::Hazard();
    // A broad flying wing with a thick centre hull and four engines across the trailing edge.
    Shape wing = MirrorPoly({{0, 0.62f}, {0.35f, 0.35f}, {0.95f, -0.05f}, {0.95f, -0.22f}, {0.70f, -0.30f},
                             {0.52f, -0.50f}, {0.30f, -0.42f}, {0, -0.55f}});
    p.Plate(wing, gun, 0.06f, 0.04f, 0.02f, 0.2f);
    p.Paint(MirrorPoly({{0.80f, 0.03f}, {0.95f, -0.05f}, {0.95f, -0.22f}, {0.82f, -0.26f}}), hz.albedo);
    // The starting height falls with x, giving -0.005, -0.09 and -0.17, so the seams step back
    // with the sweep of the wing.
    for (float x : {0.45f, 0.62f, 0.78f}) p.Groove(MirrorX(Capsule({x, 0.22f - x * 0.5f}, {x, -0.40f}, 0.0f)));
    p.Groove(MirrorX(Capsule({0.30f, 0.20f}, {0.90f, -0.14f}, 0.0f)));
    // MirrorX turns these two positions into four engines. The light loop further down repeats the
    // same x values, and the two lists must stay equal for the glow to sit behind its housing.
    for (float x : {0.28f, 0.55f})
        p.Plate(MirrorX(Box({x, -0.38f}, {0.08f, 0.18f}, 0.05f)), Armour(), 0.10f, 0.03f, 0.03f, 0.06f);
    Shape hull = MirrorPoly({{0, 0.78f}, {0.14f, 0.62f}, {0.20f, 0.20f}, {0.20f, -0.45f}, {0.12f, -0.62f},
                             {0, -0.64f}});
    p.Plate(hull, Armour(), 0.15f, 0.04f, 0.06f, 0.14f);
    // Bomb bay doors.
    p.Plate(Box({0, -0.12f}, {0.13f, 0.22f}, 0.02f), mat::Dark(), 0.15f, 0.015f);
    // Runs from 0.10 to -0.34, the exact length of the door plate (-0.12 plus and minus 0.22). The
    // cross seams in the next loop divide it at intervals of 0.14.
    p.Groove(Capsule({0, 0.10f}, {0, -0.34f}, 0.0f), 0.008f);
    for (float y : {0.02f, -0.12f, -0.26f}) p.Groove(Capsule({-0.13f, y}, {0.13f, y}, 0.0f), 0.005f);
    // Needs the hull plate in place first, as the stripes only colour an existing surface. At this
    // height the hull is about 0.177 wide to each side, so a half width of 0.16 fits.
    Chevrons(p, 0.36f, 0.16f, 4, hz.albedo);
    p.Plate(Ellipse({0, 0.52f}, {0.09f, 0.09f}), EnemyGlass(), 0.20f, 0.02f, 0.04f, 0.06f);
    for (float x : {0.28f, 0.55f})
        p.Light(MirrorX(Ellipse({x, -0.58f}, {0.06f, 0.04f})), kEngineCore, kEngineHalo, 0.10f, 1.0f);
    p.Light(MirrorX(Circle({0.93f, -0.12f}, 0.022f)), kEyeCore, kEyeHalo, 0.05f, 0.9f);
    return p.Render(1.0f, kShadow);
}

Canvas Gunship(int size)
{
    HullPainter p(size, 4, true);
    const Material gun = mat::Gunmetal(), hz = mat::Hazard(), arm = Armour();
    // A heavy armoured block with two side sponsons carrying turrets and three engines.
    Shape sponson = MirrorX(Box({0.62f, -0.05f}, {0.22f, 0.50f}, 0.10f));
    p.Plate(sponson, gun, 0.08f, 0.04f, 0.03f, 0.12f);
    p.Paint(MirrorX(Box({0.62f, 0.38f}, {0.20f, 0.05f})), hz.albedo);
    p.Groove(MirrorX(Box({0.62f, -0.12f}, {0.14f, 0.28f}, 0.05f)));
    Shape core = MirrorPoly({{0, 0.85f}, {0.22f, 0.75f}, {0.38f, 0.40f}, {0.40f, -0.55f}, {0.30f, -0.80f},
                             {0, -0.82f}});
    p.Plate(core, arm, 0.14f, 0.05f, 0.04f, 0.20f);
    // Overlapping armour plates down the spine.
    for (int k = 0; k < 4; ++k) {
        // Centres at 0.45, 0.15, -0.15 and -0.45, from nose to tail.
        float y = 0.45f - 0.30f * float(k);
        // The half width shrinks from 0.24 to 0.18 towards the tail. The groove below shrinks at
        // the same rate, which keeps its inset at 0.06 from the sides on each plate.
        p.Plate(Box({0, y}, {0.24f - 0.02f * float(k), 0.12f}, 0.04f), gun, 0.18f + 0.01f * float(k), 0.025f, 0.02f,
                0.1f);
        p.Groove(Box({0, y}, {0.18f - 0.02f * float(k), 0.07f}, 0.03f), 0.006f);
    }
    Chevrons(p, 0.76f, 0.20f, 4, hz.albedo);
    // Turrets with twin barrels pointing forward.
    for (float sx : {-1.0f, 1.0f}) {
        // Only the centre changes side. The offsets added to it are not multiplied by sx, which
        // works because the barrels lie symmetrically at -0.04 and +0.04.
        Vec2 c{0.62f * sx, 0.10f};
        p.Plate(Capsule(c + Vec2(-0.04f, 0), c + Vec2(-0.04f, 0.38f), 0.025f), mat::Dark(), 0.16f, 0.01f);
        p.Plate(Capsule(c + Vec2(0.04f, 0), c + Vec2(0.04f, 0.38f), 0.025f), mat::Dark(), 0.16f, 0.01f);
        // Covers the rear of both barrels. They extend 0.38 from the centre, so about 0.23 stays
        // visible in front of the disc.
        p.Plate(Circle(c, 0.15f), arm, 0.17f, 0.03f, 0.04f, 0.10f);
        p.Groove(Circle(c, 0.09f), 0.006f);
        p.Light(Circle(c + Vec2(0, 0.03f), 0.03f), kEyeCore, kEyeHalo, 0.05f, 0.8f);
    }
    p.Plate(Box({0, 0.62f}, {0.10f, 0.06f}, 0.03f), EnemyGlass(), 0.23f, 0.02f);
    // Listed one by one because the middle engine lies on the axis. The sponsons add a mirrored
    // pair after this loop.
    for (float x : {-0.22f, 0.0f, 0.22f})
        p.Light(Ellipse({x, -0.86f}, {0.07f, 0.05f}), kEngineCore, kEngineHalo, 0.11f, 1.0f);
    p.Light(MirrorX(Ellipse({0.62f, -0.58f}, {0.06f, 0.04f})), kEngineCore, kEngineHalo, 0.09f, 0.9f);
    return p.Render(1.0f, kShadow);
}

// Assembled from the outside in: side arms and cannons, the octagonal hull over their roots, the
// reactor rings at its centre, then bridge, turrets and engine bank. Many radii and positions
// depend on each other, so resizing one ring or plate usually means adjusting its neighbours.
Canvas Boss(int size)
{
    HullPainter p(size, 4, true);
    const Material gun = mat::Gunmetal(), hz = mat::Hazard(), arm = Armour();
    // Great side arms carrying the main cannons.
    Shape arm1 = MirrorPoly({{0.30f, 0.55f}, {0.78f, 0.30f}, {0.96f, -0.10f}, {0.92f, -0.50f}, {0.70f, -0.62f},
                             {0.30f, -0.40f}});
    p.Plate(arm1, gun, 0.06f, 0.04f, 0.02f, 0.2f);
    p.Groove(MirrorX(Capsule({0.45f, 0.40f}, {0.88f, -0.05f}, 0.0f)));
    p.Groove(MirrorX(Capsule({0.50f, -0.40f}, {0.90f, -0.30f}, 0.0f)));
    p.Paint(MirrorPoly({{0.80f, 0.25f}, {0.90f, 0.05f}, {0.95f, -0.10f}, {0.85f, -0.06f}}), hz.albedo);
    // Cooling vents and armour seams on the arms.
    for (int k = 0; k < 5; ++k) {
        // Each vent sits 0.055 further back and 0.025 further out than the last, so the row slants
        // along the arm and ends at y = 0.12.
        float y = 0.34f - 0.055f * float(k);
        p.Plate(MirrorX(Capsule({0.62f + 0.025f * float(k), y}, {0.72f + 0.025f * float(k), y}, 0.012f)), mat::Dark(),
                0.04f, 0.008f);
    }
    p.Groove(MirrorX(Capsule({0.56f, 0.35f}, {0.56f, -0.52f}, 0.0f)));
    p.Groove(MirrorX(Capsule({0.84f, 0.14f}, {0.84f, -0.52f}, 0.0f)));
    // The elements are written as Vec2(...) because a bare nested brace list gives the loop no
    // type to deduce.
    for (Vec2 r : {Vec2(0.60f, 0.20f), Vec2(0.80f, 0.12f), Vec2(0.88f, -0.45f), Vec2(0.62f, -0.50f)})
        p.Plate(MirrorX(Circle(r, 0.018f)), mat::Brass(), 0.08f, 0.008f, 0.01f, 0.015f);
    for (float y : {-0.05f, -0.25f}) {
        p.Plate(MirrorX(Box({0.72f, y}, {0.12f, 0.07f}, 0.03f)), arm, 0.09f, 0.02f, 0.02f, 0.05f);
        p.Groove(MirrorX(Capsule({0.62f, y}, {0.82f, y}, 0.0f)), 0.005f);
    }
    // Main cannons, long barrels toward the player.
    for (float x : {0.56f, 0.66f}) {
        // With its round end the barrel reaches 0.955, still inside the unit range of the design.
        p.Plate(MirrorX(Capsule({x, 0.30f}, {x, 0.92f}, 0.035f)), mat::Dark(), 0.10f, 0.015f, 0.02f, 0.03f);
        p.Plate(MirrorX(Box({x, 0.55f}, {0.05f, 0.03f}, 0.01f)), arm, 0.12f, 0.01f);
        p.Light(MirrorX(Circle({x, 0.90f}, 0.02f)), kEyeCore, kEyeHalo, 0.04f, 0.8f);
    }
    // One housing for both barrels, centred at 0.61 between 0.56 and 0.66. Plated after them, it
    // covers their rear ends.
    p.Plate(MirrorX(Box({0.61f, 0.30f}, {0.14f, 0.12f}, 0.05f)), arm, 0.12f, 0.03f, 0.03f, 0.08f);
    // Central fortress: an octagonal hull with an armoured ring and the reactor in the middle.
    std::vector<Vec2> oct;
    for (int k = 0; k < 8; ++k) {
        // The offset of 22.5 degrees puts corners either side of the axes, so a flat side faces
        // forward. The second corner is at about (0.199, 0.517).
        float a = kPi / 8.0f + float(k) * kPi / 4.0f;
        oct.push_back({std::cos(a) * 0.52f, std::sin(a) * 0.56f});
    }
    p.Plate(Poly(oct), arm, 0.14f, 0.05f, 0.04f, 0.3f);
    for (int k = 0; k < 8; ++k) {
        float a = float(k) * kPi / 4.0f;
        Vec2 d{std::cos(a), std::sin(a)};
        p.Groove(Capsule(d * 0.36f, d * 0.52f, 0.0f));
        // The seams point at 0, 45, 90 degrees and so on, towards the middle of the sides. Half a
        // step of rotation moves the bolts between them, towards the corners, at radius 0.44,
        // outside the disc of 0.36 plated next.
        Vec2 b = Rotate(d, kPi / 8.0f) * 0.44f;
        p.Plate(Circle(b, 0.035f), mat::Brass(), 0.17f, 0.01f, 0.01f, 0.03f);
    }
    p.Plate(Circle({0, 0}, 0.36f), gun, 0.18f, 0.03f, 0.03f, 0.2f);
    p.Paint(Ring({0, 0}, 0.31f, 0.035f), hz.albedo);
    for (int k = 0; k < 16; ++k) {
        float a = float(k) * kPi / 8.0f;
        Vec2 d{std::cos(a), std::sin(a)};
        // Sixteen short marks, 22.5 degrees apart, cut across the hazard ring at radius 0.31.
        p.Groove(Capsule(d * 0.29f, d * 0.33f, 0.0f), 0.012f);
    }
    p.Plate(Circle({0, 0}, 0.24f), mat::Dark(), 0.17f, 0.02f);
    p.Light(Circle({0, 0}, 0.17f), Hex(0xffe6a0), Hex(0xff5a10), 0.28f, 1.3f);
    // Together with the upright bar this forms a cross over the reactor. Its arms of 0.2 pass the
    // light's radius of 0.17 and end inside the dark well of 0.24, and the small disc at the
    // centre covers the crossing.
    p.Plate(MirrorX(Box({0.0f, 0.0f}, {0.2f, 0.018f})), mat::Dark(), 0.20f, 0.005f);
    p.Plate(Box({0, 0}, {0.018f, 0.2f}), mat::Dark(), 0.20f, 0.005f);
    p.Plate(Circle({0, 0}, 0.05f), arm, 0.22f, 0.015f, 0.02f, 0.04f);
    // Command bridge at the front and twin turrets on the flanks of the hull.
    p.Plate(MirrorPoly({{0, 0.78f}, {0.16f, 0.70f}, {0.20f, 0.52f}, {0, 0.48f}}), arm, 0.20f, 0.03f, 0.03f, 0.06f);
    p.Plate(MirrorPoly({{0, 0.72f}, {0.10f, 0.66f}, {0.12f, 0.58f}, {0, 0.56f}}), EnemyGlass(), 0.24f, 0.015f);
    for (float sx : {-1.0f, 1.0f}) {
        // Lies on the front flanks of the octagon. The barrel ends at y = 0.72 and its rear is
        // hidden by the turret disc.
        Vec2 c{0.34f * sx, 0.40f};
        p.Plate(Capsule(c, c + Vec2(0.0f, 0.32f), 0.02f), mat::Dark(), 0.18f, 0.01f);
        p.Plate(Circle(c, 0.10f), arm, 0.20f, 0.025f, 0.03f, 0.06f);
        p.Light(Circle(c, 0.025f), kEyeCore, kEyeHalo, 0.04f, 0.7f);
    }
    // Engine bank at the rear, on a short neck.
    p.Plate(Box({0, -0.54f}, {0.13f, 0.08f}, 0.02f), mat::Dark(), 0.10f, 0.02f);
    for (float y : {-0.50f, -0.56f}) p.Groove(Capsule({-0.12f, y}, {0.12f, y}, 0.0f), 0.006f);
    // Spans y -0.72 to -0.56 and overlaps the neck, which itself begins under the hull's flat rear
    // edge at about -0.517, so the three parts join without a gap. The engine lights are centred
    // on its rear edge.
    p.Plate(Box({0, -0.64f}, {0.22f, 0.08f}, 0.04f), gun, 0.12f, 0.02f, 0.02f, 0.05f);
    for (float x : {-0.14f, 0.0f, 0.14f})
        p.Light(Ellipse({x, -0.72f}, {0.05f, 0.035f}), kEngineCore, kEngineHalo, 0.07f, 0.9f);
    p.Light(MirrorX(Ellipse({0.82f, -0.56f}, {0.06f, 0.04f})), kEngineCore, kEngineHalo, 0.08f, 0.9f);
    // The only craft that passes 1.2 as the first argument; the others use 1.0.
    return p.Render(1.2f, kShadow);
}

}  // namespace art
