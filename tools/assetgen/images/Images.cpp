// Writes every picture of the game below res/.
#include "Generators.h"

#include "images/Art.h"
#include "images/Font.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

using namespace art;

namespace {

// A picture is held as a call still to be made, so building the list draws nothing and the work
// falls to the thread that picks the entry.
struct Picture {
    const char* path;   // below res/
    std::function<Canvas()> draw;
};

// FreeType faces are not shared between threads, so each text picture opens its own.
template <typename F> std::function<Canvas()> WithFont(std::vector<std::string> (*files)(), F draw)
{
    // The face is opened inside the call, on the drawing thread, and closed when the call ends. If
    // it fails, the blank canvas is reported by GenerateImages through its zero width.
    return [files, draw]() {
        FontFace face(files());
        return face.Ok() ? draw(face) : Canvas();
    };
}

// Each path must be unique, since two workers could otherwise write the same file at once.
std::vector<Picture> Pictures()
{
    return {
        {"img/font.tga", WithFont(MonoFontFiles, [](const FontFace& f) { return FontGrid(f, 512); })},
        {"img/logo.tga", WithFont(TitleFontFiles, [](const FontFace& f) { return Logo(f, 512, 256); })},
        {"img/gui/gui.tga", WithFont(MonoFontFiles, [](const FontFace& f) { return GuiPanel(f); })},
        {"img/gui/hp.tga", [] { return Bar(128, 32, Hex(0xb0180c), Hex(0xffa028)); }},
        {"img/gui/shield.tga", [] { return Bar(128, 32, Hex(0x1838c8), Hex(0x38f0ff)); }},

        {"img/ship.tga", [] { return PlayerShip(128); }},
        {"img/shipmenu.tga", [] { return ShipMenuTile(128); }},
        {"img/enemies/drone.tga", [] { return Drone(128); }},
        {"img/enemies/scout.tga", [] { return Scout(128); }},
        {"img/enemies/fighter.tga", [] { return Fighter(128); }},
        {"img/enemies/bomber.tga", [] { return Bomber(128); }},
        {"img/enemies/gunship.tga", [] { return Gunship(128); }},
        {"img/enemies/boss1.tga", [] { return Boss(256); }},

        {"img/fire.tga", [] { return Fire(64); }},
        {"img/smoke.tga", [] { return Smoke(64, 211, 0.3f); }},
        {"img/homingsmoke.tga", [] { return Smoke(64, 223, 0.7f); }},
        {"img/explosion.tga", [] { return Explosion(256); }},
        {"img/bullets/plasma.tga", [] { return Plasma(32, Hex(0xffffff), Hex(0x30c8ff), 0.0f); }},
        {"img/bullets/plasma2.tga", [] { return Plasma(32, Hex(0xffffff), Hex(0xd040ff), 1.0f); }},
        {"img/bullets/enemyshot.tga", [] { return EnemyShot(32, Hex(0xfff2b8), Hex(0xff8a14), Hex(0x1c0802), 0.0f); }},
        {"img/bullets/enemyburst.tga", [] { return EnemyShot(32, Hex(0xffe2a0), Hex(0xf4321a), Hex(0x1a0204), 0.0f); }},
        {"img/bullets/enemynova.tga", [] { return EnemyShot(32, Hex(0xffe2a0), Hex(0xf4321a), Hex(0x1a0204), 0.8f); }},
        {"img/bullets/rocket.tga", [] { return Rocket(64); }},
        {"img/bullets/homing.tga", [] { return Homing(64); }},

        {"lvl/bg.tga", [] { return Background(512); }},
        {"lvl/detail.tga", [] { return Detail(256); }},
    };
}

}  // namespace

// Returns true only if every picture was drawn and written. A failure is reported but does not
// stop the rest.
bool GenerateImages(const std::string& resDir)
{
    const std::vector<Picture> pictures = Pictures();
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    // Every picture is independent and fully determined by its code, so they are drawn in
    // parallel; the files come out the same whatever the order.
    auto worker = [&]() {
        // The atomic increment gives each index to exactly one thread. Each thread takes one index
        // past the end before it stops: 10 pictures and 4 threads leave the counter at 14.
        for (size_t i = next++; i < pictures.size(); i = next++) {
            const Picture& p = pictures[i];
            Canvas c = p.draw();
            std::string path = resDir + "/" + p.path;
            if (c.width == 0 || !WriteTga(path, ToImage(c))) {
                std::fprintf(stderr, "assetgen: cannot make %s\n", path.c_str());
                // The flag only ever goes from true to false, so it does not matter which thread
                // sets it first.
                ok = false;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the outer max then still gives
    // one thread.
    unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works as well.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers hold references to locals of this function, so all must be joined before it
    // returns; the flag is also final only then.
    for (std::thread& t : pool) t.join();
    return ok;
}
