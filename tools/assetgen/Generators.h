#pragma once
// Each generator writes its part of res/ below the given folder and returns false on failure.
#include <string>

bool GenerateImages(const std::string& resDir);   // sprites, font, logo, gui, background, detail
bool GenerateGround(const std::string& resDir);   // ground images of the shop and the levels
bool GenerateMusic(const std::string& resDir);    // the menu tune and the level modules
bool GenerateSoundEffects(const std::string& resDir);   // the effects, sfx/NAME.wav
bool GenerateWindowIcon(const std::string& resDir);      // the window's icon, img/icon.bmp
// The desktop's icons, as an icon theme lays them out: SIZExSIZE/apps/org.kaldrex.Kaldrex.png, and
// scalable/apps/org.kaldrex.Kaldrex.svg.
bool GenerateDesktopIcons(const std::string& iconsDir);
