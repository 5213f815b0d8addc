#pragma once
// Drawing over the frame in flat screen coordinates, as the HUD, the menu, the font and the bloom do.

// For its lifetime, the projection is orthographic over left..right and bottom..top (depth -1 to 1)
// and the modelview the identity, both on top of what was there; when it goes, both are restored,
// the projection first. The matrix mode is the modelview's throughout the scope.
class ScreenProjection {
public:
    ScreenProjection(double left, double right, double bottom, double top);
    ~ScreenProjection();
    ScreenProjection(const ScreenProjection&) = delete;
    ScreenProjection& operator=(const ScreenProjection&) = delete;
};

// Texturing off on the second unit (the world's detail layer, or the frame the bloom left bound
// there), with the first unit active again. Nothing happens without the multitexture entry points.
void DisableSecondTextureUnit();
