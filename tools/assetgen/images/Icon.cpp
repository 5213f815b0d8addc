// The game's icon: the player's ship, nose up, over a dark rounded tile with a teal glow behind it.
#include "images/Art.h"

#include <cmath>

namespace art {

Canvas Icon(int size)
{
    const float s = float(size);
    const float half = s * 0.5f;
    // The tile: a rounded square a little inside the edges, dark blue from top to bottom.
    Canvas tile = RenderSupersampled(size, size, 4, [&](float x, float y) {
        const Vec2 p{x - half, y - half};
        const float d = SdBox(p, {0, 0}, {s * 0.46f, s * 0.46f}, s * 0.16f);
        Sample out;
        out.a = Coverage(d, 1.0f);
        const float t = Clamp01(y / s);
        out.c = MixRgb(Hex(0x1a2c48), Hex(0x070c18), t);
        // Behind the ship, a soft glow in the ship's own teal; a thin light rim along the edge.
        const float glow = std::exp(-Dot(p, p) / (s * s * 0.06f));
        out.c = MixRgb(out.c, Hex(0x2c8c9c), glow * 0.55f);
        out.c = MixRgb(out.c, Hex(0x5a7898), SmoothStep(-s * 0.03f, 0.0f, d) * 0.6f);
        return out;
    });
    const int shipSize = int(s * 0.84f + 0.5f);
    Canvas ship = PlayerShip(shipSize);
    tile.DrawOver(ship, (size - ship.width) / 2, (size - ship.height) / 2);
    return tile;
}

}  // namespace art
