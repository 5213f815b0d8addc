#include "player/PlasmaBullet.h"

// Kind 2 is the heavy shot; every other kind is treated as the light one.
PlasmaBullet::PlasmaBullet(Point position_, Point velocity_, unsigned int texture_, int kind)
    : Bullet(position_, velocity_, texture_, 2500, kind == 2 ? 8 : 4, false, kind == 2 ? 0.45f : 0.4f)
{
}
