#include "pilots/Weaver.h"

#include "pilots/LevelFlight.h"
#include "player/Player.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace flight {

void Weaver::Steer(SceneManager& world)
{
    Player& ship = *world.GetPlayer();
    const float scroll = Camera::Instance().scroll;
    const float x = ship.position.x;
    const float y = ship.position.y;
    // Turn at the sides of the sweep, and before ground that would scrape the hull.
    const bool atSide = dir * x > kHalfWidth;
    const bool wall = world.GetTerrainHeight(int(x + dir * 5.0f), int(y + 3.0f)) >= -2.0f;
    if (atSide || wall) dir = -dir;
    if (dir < 0) ship.RequestLeft();
    else ship.RequestRight();
    // Hold a row low on the screen.
    const float row = y - (scroll - kRestBelowScroll);
    if (row > 1.5f) ship.RequestDown();
    if (row < -1.5f) ship.RequestUp();
    ship.RequestFire();
}

}  // namespace flight
