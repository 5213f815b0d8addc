#pragma once
// Every picture of the game, one function each; Images.cpp writes them to their files.
#include "images/Raster.h"

#include <string>

namespace art {

class FontFace;

// Craft, facing up (the player) or down the screen (the enemies).
Canvas PlayerShip(int size);
Canvas ShipMenuTile(int size);
Canvas Drone(int size);
Canvas Scout(int size);
Canvas Fighter(int size);
Canvas Bomber(int size);
Canvas Gunship(int size);
Canvas Boss(int size);

// Effects and shots.
Canvas Fire(int size);
Canvas Smoke(int size, uint32_t seed, float wisp);
Canvas Explosion(int size);
Canvas Plasma(int size, Rgb core, Rgb glow, float ring);
// Warm fire of enemy guns with a dark rim; ring adds a bright band inside the ball.
Canvas EnemyShot(int size, Rgb core, Rgb body, Rgb rim, float ring);
Canvas Rocket(int size);
Canvas Homing(int size);

// Level surfaces.
Canvas Background(int size);
Canvas Detail(int size);

// Menu and status display.
Canvas Logo(const FontFace& face, int width, int height);
Canvas GuiPanel(const FontFace& face);
Canvas Bar(int width, int height, Rgb from, Rgb to);
Canvas FontGrid(const FontFace& face, int size);

// The game's icon, for the window and the desktop, and the same as an SVG picture's text.
Canvas Icon(int size);
std::string IconSvg();

}  // namespace art
