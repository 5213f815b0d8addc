// Whole frames of the game's scenes in a real window: the menu, the shop with every weapon at 15
// firing, and level 1 at its start, in its middle and at the boss in its last phase. --loadout gives
// the ship other weapon levels in the shop and level scenes, e.g. 3/3/1 as a new player buys them in
// the first shop.
//
// Each scene is built through the real stages (the menu, then ChangeStage into the shop and on into
// level 1) and the real world. A frame is the shell's RenderFrame order (clear, LookAt, DrawScene,
// Update, camera Update, DrawOverlay) driven here with a fixed 16 ms instead of the frame timer, so
// every run of a scene computes exactly the same frames; the held fire key is routed after the
// frame as the main loop does. The time of a frame is the steady clock's wall time of that frame,
// the buffer swap and a glFinish.
//
// The middle of the level and the boss are reached by running the world's updates from the start of
// the level without drawing (the camera still looks every frame, so craft wake as they come into
// view); sections that were never drawn are therefore still in the list, where a played level would
// have let them go. They cost one box test each.
//
// Only the ship is kept alive (hull, shield and the stage's death clock put back before each
// update), so a scene stays the fight it is meant to show. The boss scene holds the camera over
// the boss (scroll speed 0), and the boss is one that takes its hits but is back at 60 hit points
// at the start of each of its updates, so it stays in its fiercest phase.
//
// Usage: bench_frames [--runs R] [--frames N] [--warmup W] [--scene NAME]... [--dump DIR]
//                     [--loadout ROCKET/PLASMA/HOMING] [--no-bloom] [--no-shaders] [--no-vbos]
//                     [--quality 0|1|2] [--size WxH] [--core-spread]
// The four after --loadout leave a part of the picture out (or make it cheaper), to see what it costs;
// --size sets the window (800x600 when not given). --core-spread measures, right before and right
// after each run's frames, how far apart the cores the program may run on are (CoreLatency.h): the
// longest round trip of a cache line between two of them, which tells whether they shared a cache.
// Run from the game folder (res/ beside it). --dump writes frames 0, N/2 and N-1 of the first run of
// each scene to DIR as binary PPM files, read from the back buffer before the swap, to compare
// pictures before and after a change to the drawing.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "CoreLatency.h"
#include "app/Kaldrex.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "enemies/Boss1.h"
#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "enemies/Fragment.h"
#include "enemies/ParticleEmitter.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "stages/GameStage.h"
#include "stages/GameStageLevel.h"
#include "stages/GameStageMenu.h"
#include "world/Camera.h"
#include "world/SceneManager.h"
#include "world/SceneSection.h"

namespace {

const float kFrameMs = 16.0f;
const unsigned kSeed = 20261218;

const float kMiddleScroll = 2500.0f;   // the middle of level 1's 5014 rows
const float kBossScroll = 4885.0f;     // the boss (y 4895) a little above the middle of the view
const int kBossHitPoints = 60;
const int kSettleMs = 4000;            // the longest shot lifetime: lists have reached their steady size

enum class SceneKind { Menu, Shop, LevelStart, LevelMiddle, LevelBoss };

struct Scene {
    const char* name;
    SceneKind kind;
    const char* description;
};

const Scene kScenes[] = {
    {"menu", SceneKind::Menu, "main menu"},
    {"shop", SceneKind::Shop, "shop, weapons firing"},
    {"level1_start", SceneKind::LevelStart, "level 1 from its first frame, firing"},
    {"level1_middle", SceneKind::LevelMiddle, "level 1 around scroll 2500, firing"},
    {"level1_boss", SceneKind::LevelBoss, "boss at 60 hit points, firing"},
};

// The levels of the rocket launcher, the plasma gun and the homing launcher.
struct Loadout {
    int rocket = 15, plasma = 15, homing = 15;
};

struct Options {
    int runs = 5;
    int frames = 300;
    int warmup = 30;
    std::vector<std::string> only;
    std::string dumpDir;
    Loadout loadout;
    // To see what a part of the picture costs: the same scenes without it.
    bool bloom = true;
    bool shaders = true;
    bool vbos = true;
    int shaderQuality = 2;
    int width = 800;
    int height = 600;
    bool coreSpread = false;
};

// What a frame of the scene holds, counted at the end of a run.
struct Contents {
    size_t playerShots = 0, enemyShots = 0, enemies = 0, activeEnemies = 0, explosions = 0, particles = 0,
           sections = 0;
    int shipLosses = 0;
    float scroll = 0.0f;
};

struct Result {
    std::vector<double> medians, p95s, cpuMedians, mainMedians;
    std::vector<std::pair<double, double>> spreads;   // ns before and after each run's frames
    Contents contents;
};

bool IsLevel(SceneKind kind)
{
    return kind == SceneKind::LevelStart || kind == SceneKind::LevelMiddle || kind == SceneKind::LevelBoss;
}

// The boss's own behaviour, with its hit points put back before it decides its phase: the hits of
// the frame still land (and spend their shots), but it never falls below its last phase or dies.
class HeldBoss : public Boss1 {
public:
    HeldBoss(float x, float y) : Boss1(x, y) {}
    bool Update(float elapsedMs) override
    {
        hitPoints = kBossHitPoints;
        return Boss1::Update(elapsedMs);
    }
};

void HoldBoss()
{
    for (auto& enemy : SceneManager::Instance().enemies) {
        if (const Boss1* boss = dynamic_cast<Boss1*>(enemy.get())) {
            enemy.reset(new HeldBoss(boss->baseX, boss->baseY));
            return;
        }
    }
}

void PumpMessages()
{
    platform::Message msg;
    while (platform::PeekMessage(&msg)) {
        if (msg.message == platform::MSG_QUIT) continue;
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
}

// The bench's hands on the world, before every update of a level scene.
struct Driver {
    SceneKind kind;
    int shipLosses = 0;

    void BeforeUpdate()
    {
        if (!IsLevel(kind)) return;
        SceneManager& world = SceneManager::Instance();
        Player& ship = *world.GetPlayer();
        if (ship.dead) ++shipLosses;
        ship.dead = false;
        ship.hull = ship.maxHull;
        ship.shield = ship.maxShield;
        if (GameStageLevel* level = dynamic_cast<GameStageLevel*>(currentStage.get())) level->deathTime = 0.0f;
    }

    // The main loop routes the keys after the frame; a held Space asks the ship to fire.
    void AfterFrame()
    {
        if (IsLevel(kind)) currentStage->OnFire();
    }
};

// One frame in the shell's order, with a fixed elapsed time.
void DrawFrame(Driver& driver)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    Camera::Instance().LookAtGame();
    currentStage->DrawScene();
    driver.BeforeUpdate();
    if (!currentStage->Update(kFrameMs)) ChangeStage();
    Camera::Instance().Update(kFrameMs);
    currentStage->DrawOverlay(iWindowWidth, iWindowHeight);
}

// The simulation of a frame without its drawing, to reach a place in the level quickly. The camera
// still looks, so its planes wake the craft that come into view.
void AdvanceWithoutDrawing(Driver& driver)
{
    glLoadIdentity();
    Camera::Instance().LookAtGame();
    driver.BeforeUpdate();
    if (!currentStage->Update(kFrameMs)) ChangeStage();
    Camera::Instance().Update(kFrameMs);
    driver.AfterFrame();
}

void Arm(const Loadout& loadout)
{
    Player& ship = *SceneManager::Instance().GetPlayer();
    ship.SetGunLevel(Player::GUN_ROCKET, loadout.rocket);
    ship.SetGunLevel(Player::GUN_PLASMA, loadout.plasma);
    ship.SetGunLevel(Player::GUN_HOMING, loadout.homing);
}

// The menu as at start-up, then the shop and level 1 as the stage sequence makes them.
void BuildScene(SceneKind kind, const Loadout& loadout, Driver& driver)
{
    SeedRandom(kSeed);
    Camera::Instance().eyeShift = Point(0.0f, 0.0f, 0.0f);
    SceneManager::Instance().Reset();
    currentStage.reset();
    currentStage.reset(new GameStageMenu());
    stageCounter = 0;
    if (kind == SceneKind::Menu) return;

    ChangeStage();   // the first shop
    Arm(loadout);
    if (kind == SceneKind::Shop) {
        for (int t = 0; t < kSettleMs; t += int(kFrameMs)) AdvanceWithoutDrawing(driver);
        return;
    }

    ChangeStage();   // level 1; the guns stay as bought
    if (kind == SceneKind::LevelMiddle) {
        // The warm-up and the measured frames then pass the middle of the level.
        while (Camera::Instance().scroll < kMiddleScroll - 60.0f) AdvanceWithoutDrawing(driver);
    } else if (kind == SceneKind::LevelBoss) {
        HoldBoss();
        while (Camera::Instance().scroll < kBossScroll) AdvanceWithoutDrawing(driver);
        SceneManager::Instance().scrollSpeed = 0.0f;
        for (int t = 0; t < kSettleMs; t += int(kFrameMs)) AdvanceWithoutDrawing(driver);
    }
}

size_t ParticlesOf(const ParticleEmitter* emitter) { return emitter ? size_t(emitter->count) : 0; }

Contents Count(int shipLosses)
{
    SceneManager& world = SceneManager::Instance();
    Contents c;
    c.playerShots = world.playerShots.size();
    c.enemyShots = world.enemyShots.size();
    c.enemies = world.enemies.size();
    for (auto& e : world.enemies) c.activeEnemies += e->activated ? 1 : 0;
    c.explosions = world.explosions.size();
    for (auto& s : world.playerShots) c.particles += ParticlesOf(s->trail.get());
    for (auto& s : world.enemyShots) c.particles += ParticlesOf(s->trail.get());
    for (auto& e : world.explosions)
        for (Fragment* f = e->fragments; f; f = f->next) c.particles += ParticlesOf(f->smoke.get());
    if (world.GetPlayer()) c.particles += ParticlesOf(world.GetPlayer()->exhaust.get());
    for (SceneSection* s = world.sections; s; s = s->next) ++c.sections;
    c.shipLosses = shipLosses;
    c.scroll = Camera::Instance().scroll;
    return c;
}

bool WritePpm(const std::string& path, int width, int height)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    // The frame comes bottom row first; the file wants the top row first.
    for (int y = height - 1; y >= 0; --y) std::fwrite(&rgb[size_t(y) * width * 3], 1, size_t(width) * 3, f);
    std::fclose(f);
    return true;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank.
    size_t rank = size_t(fraction * double(values.size()) + 0.999999);
    if (rank < 1) rank = 1;
    if (rank > values.size()) rank = values.size();
    return values[rank - 1];
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The processor time of the whole process (the renderer's threads included): on a shared machine it
// changes far less with the load of others than the wall time does.
double ProcessCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The main thread's own processor time: the game's calls and the driver's vertex work, which the
// renderer's threads cannot share.
double ThreadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double LoadAverage()
{
    double load = 0.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0.0;
        std::fclose(f);
    }
    return load;
}

std::vector<double> RunScene(const Scene& scene, const Options& options, bool dump, Contents& contents,
                             std::vector<double>& cpuTimes, std::vector<double>& mainTimes,
                             std::pair<double, double>& spread)
{
    Driver driver{scene.kind};
    BuildScene(scene.kind, options.loadout, driver);
    PumpMessages();
    for (int i = 0; i < options.warmup; ++i) {
        DrawFrame(driver);
        platform::SwapBuffers(hDC);
        glFinish();
        driver.AfterFrame();
        PumpMessages();
    }

    std::vector<double> times;
    times.reserve(size_t(options.frames));
    cpuTimes.clear();
    mainTimes.clear();
    if (options.coreSpread) spread.first = core_latency::Spread(core_latency::AllowedCores());
    for (int i = 0; i < options.frames; ++i) {
        const double cpuStart = ProcessCpuMs();
        const double mainStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        DrawFrame(driver);
        const bool dumped = dump && (i == 0 || i == options.frames / 2 || i == options.frames - 1);
        if (dumped) {
            char name[256];
            std::snprintf(name, sizeof name, "%s/%s_%03d.ppm", options.dumpDir.c_str(), scene.name, i);
            if (!WritePpm(name, iWindowWidth, iWindowHeight)) std::fprintf(stderr, "cannot write %s\n", name);
        }
        platform::SwapBuffers(hDC);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        // A frame read back for a picture is not a frame of the game.
        if (!dumped) {
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            cpuTimes.push_back(ProcessCpuMs() - cpuStart);
            mainTimes.push_back(ThreadCpuMs() - mainStart);
        }
        driver.AfterFrame();
        PumpMessages();
    }
    if (options.coreSpread) spread.second = core_latency::Spread(core_latency::AllowedCores());
    contents = Count(driver.shipLosses);
    return times;
}

// " | spread 98/312 ns" for the runs' core spreads before and after their frames; nothing when they
// were not measured (NaN), "?" for one that could not be (negative).
std::string SpreadText(const std::vector<std::pair<double, double>>& spreads)
{
    std::string text;
    for (const auto& [before, after] : spreads) {
        if (std::isnan(before)) continue;
        char part[64];
        auto figure = [](double ns) { return ns < 0.0 ? std::string("?") : std::to_string(int(ns + 0.5)); };
        std::snprintf(part, sizeof part, " %s/%s", figure(before).c_str(), figure(after).c_str());
        text += part;
    }
    return text.empty() ? text : " | spread" + text + " ns";
}

bool Wanted(const Options& options, const char* name)
{
    if (options.only.empty()) return true;
    for (const std::string& s : options.only)
        if (s == name) return true;
    return false;
}

// ROCKET/PLASMA/HOMING, each 0 to 15.
bool ParseLoadout(const char* text, Loadout* loadout)
{
    Loadout l;
    char end = 0;
    if (std::sscanf(text, "%d/%d/%d%c", &l.rocket, &l.plasma, &l.homing, &end) != 3) return false;
    for (int level : {l.rocket, l.plasma, l.homing})
        if (level < 0 || level > 15) return false;
    *loadout = l;
    return true;
}

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--runs" && more) o.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--frames" && more) o.frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--warmup" && more) o.warmup = std::max(0, std::atoi(argv[++i]));
        else if (a == "--scene" && more) o.only.push_back(argv[++i]);
        else if (a == "--dump" && more) o.dumpDir = argv[++i];
        else if (a == "--loadout" && more && ParseLoadout(argv[i + 1], &o.loadout)) ++i;
        else if (a == "--no-bloom") o.bloom = false;
        else if (a == "--no-shaders") o.shaders = false;
        else if (a == "--no-vbos") o.vbos = false;
        else if (a == "--quality" && more) o.shaderQuality = std::atoi(argv[++i]);
        else if (a == "--core-spread") o.coreSpread = true;
        else if (a == "--size" && more && std::sscanf(argv[i + 1], "%dx%d", &o.width, &o.height) == 2 &&
                 o.width > 0 && o.height > 0)
            ++i;
        else {
            std::fprintf(stderr,
                         "usage: %s [--runs R] [--frames N] [--warmup W] [--scene NAME]... [--dump DIR]\n"
                         "       [--loadout ROCKET/PLASMA/HOMING] [--no-bloom] [--no-shaders] [--no-vbos]\n"
                         "       [--quality 0|1|2] [--size WxH] [--core-spread]\n"
                         "scenes: menu shop level1_start level1_middle level1_boss\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);

    // The game's own settings for the heaviest picture: bloom, shaders, high shader quality, no music.
    // Nothing here is saved to the settings file.
    Settings& settings = Settings::Instance();
    settings.iScreenWidth = options.width;
    settings.iScreenHeight = options.height;
    settings.bFullscreen = false;
    settings.bShaders = options.shaders;
    settings.bBloom = options.bloom;
    settings.iShaderQuality = options.shaderQuality;
    settings.bVBOs = options.vbos;
    settings.bMusic = false;
    settings.bAutofire = false;
    settings.bShowFPS = false;
    settings.iDifficulty = 1;

    if (!CreateMainWindow("Kaldrex", options.width, options.height, 32, false)) return 1;
    PumpMessages();

    std::printf("renderer: %s | shaders %s, quality %d, bloom %s, VBOs %s | window %dx%d | LP_NUM_THREADS=%s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), bShadersActive ? "on" : "off",
                settings.iShaderQuality, settings.bBloom ? "on" : "off", bVBOsActive ? "on" : "off",
                iWindowWidth, iWindowHeight,
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(default)");
    std::printf("%d runs of %d frames after %d warm-up frames, fixed %.0f ms updates | loadout %d/%d/%d\n",
                options.runs, options.frames, options.warmup, double(kFrameMs), options.loadout.rocket,
                options.loadout.plasma, options.loadout.homing);
    std::fflush(stdout);

    std::vector<std::pair<const Scene*, Result>> results;
    for (const Scene& scene : kScenes) {
        if (!Wanted(options, scene.name)) continue;
        Result result;
        for (int run = 0; run < options.runs; ++run) {
            const bool dump = !options.dumpDir.empty() && run == 0;
            std::vector<double> cpu, mainThread;
            std::pair<double, double> spread{std::nan(""), std::nan("")};   // not measured
            const std::vector<double> times =
                RunScene(scene, options, dump, result.contents, cpu, mainThread, spread);
            result.spreads.push_back(spread);
            result.medians.push_back(Median(times));
            result.p95s.push_back(Percentile(times, 0.95));
            result.cpuMedians.push_back(Median(cpu));
            result.mainMedians.push_back(Median(mainThread));
            std::printf("  %-14s run %d: median %7.2f ms  p95 %7.2f ms  cpu %7.2f ms  main thread %6.2f ms  (load %.0f)%s\n",
                        scene.name, run + 1, result.medians.back(), result.p95s.back(), result.cpuMedians.back(),
                        result.mainMedians.back(), LoadAverage(), SpreadText({spread}).c_str());
            std::fflush(stdout);
        }
        results.emplace_back(&scene, result);
    }

    std::printf("\nwall ms per frame (median of the runs' medians and of their 95th percentiles), the range of the\n"
                "runs' medians, the process's processor ms per frame (all threads) and the main thread's (medians)\n");
    std::printf("%-14s %10s %10s %17s %8s %8s  %s\n", "scene", "median ms", "p95 ms", "run medians", "cpu ms",
                "main ms", "contents at the end of a run");
    for (const auto& entry : results) {
        const Result& r = entry.second;
        const Contents& c = r.contents;
        const double median = Median(r.medians);
        const double p95 = Median(r.p95s);
        const auto range = std::minmax_element(r.medians.begin(), r.medians.end());
        std::printf("%-14s %10.2f %10.2f %7.2f..%-7.2f %8.2f %8.2f  %s; scroll %.0f, shots %zu/%zu, particles %zu, "
                    "enemies %zu (%zu active), explosions %zu, sections %zu, ship lost %d times%s%s\n",
                    entry.first->name, median, p95, *range.first, *range.second, Median(r.cpuMedians),
                    Median(r.mainMedians), entry.first->description,
                    double(c.scroll), c.playerShots, c.enemyShots, c.particles, c.enemies, c.activeEnemies,
                    c.explosions, c.sections, c.shipLosses, median <= 16.7 ? "" : "  [over 16.7 ms]",
                    SpreadText(r.spreads).c_str());
    }

    SceneManager::Instance().Reset();
    currentStage.reset();
    DestroyMainWindow();
    return 0;
}
