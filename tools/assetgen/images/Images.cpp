// Writes every picture of the game below res/.
#include "Generators.h"

#include "images/Art.h"
#include "images/Font.h"

#include <cstdio>

using namespace art;

namespace {

bool Write(const std::string& resDir, const std::string& name, const Canvas& c)
{
    if (WriteTga(resDir + "/" + name, ToImage(c))) return true;
    std::fprintf(stderr, "assetgen: cannot write %s/%s\n", resDir.c_str(), name.c_str());
    return false;
}

}  // namespace

bool GenerateImages(const std::string& resDir)
{
    FontFace mono(MonoFontFiles());
    FontFace title(TitleFontFiles());
    if (!mono.Ok() || !title.Ok()) return false;

    bool ok = true;
    ok = Write(resDir, "img/font.tga", FontGrid(mono, 512)) && ok;
    ok = Write(resDir, "img/logo.tga", Logo(title, 512, 256)) && ok;
    ok = Write(resDir, "img/gui/gui.tga", GuiPanel(mono)) && ok;
    ok = Write(resDir, "img/gui/hp.tga", Bar(128, 32, Hex(0xb0180c), Hex(0xffa028))) && ok;
    ok = Write(resDir, "img/gui/shield.tga", Bar(128, 32, Hex(0x1838c8), Hex(0x38f0ff))) && ok;

    ok = Write(resDir, "img/ship.tga", PlayerShip(128)) && ok;
    ok = Write(resDir, "img/shipmenu.tga", ShipMenuTile(128)) && ok;
    ok = Write(resDir, "img/enemies/drone.tga", Drone(128)) && ok;
    ok = Write(resDir, "img/enemies/scout.tga", Scout(128)) && ok;
    ok = Write(resDir, "img/enemies/fighter.tga", Fighter(128)) && ok;
    ok = Write(resDir, "img/enemies/bomber.tga", Bomber(128)) && ok;
    ok = Write(resDir, "img/enemies/gunship.tga", Gunship(128)) && ok;
    ok = Write(resDir, "img/enemies/boss1.tga", Boss(256)) && ok;

    ok = Write(resDir, "img/fire.tga", Fire(64)) && ok;
    ok = Write(resDir, "img/smoke.tga", Smoke(64, 211, 0.3f)) && ok;
    ok = Write(resDir, "img/homingsmoke.tga", Smoke(64, 223, 0.7f)) && ok;
    ok = Write(resDir, "img/explosion.tga", Explosion(256)) && ok;
    ok = Write(resDir, "img/bullets/plasma.tga", Plasma(32, Hex(0xffffff), Hex(0x30c8ff), 0.0f)) && ok;
    ok = Write(resDir, "img/bullets/plasma2.tga", Plasma(32, Hex(0xffffff), Hex(0xd040ff), 1.0f)) && ok;
    ok = Write(resDir, "img/bullets/rocket.tga", Rocket(64)) && ok;
    ok = Write(resDir, "img/bullets/homing.tga", Homing(64)) && ok;

    ok = Write(resDir, "lvl/bg.tga", Background(512)) && ok;
    ok = Write(resDir, "lvl/detail.tga", Detail(256)) && ok;
    return ok;
}
