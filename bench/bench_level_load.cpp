// Building level 1's terrain from its ground image in a real rendering context: reading, jitter,
// 40 colour tiles and 40 meshes. Reports the peak resident memory of the process as well.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Kaldrex.h"
#include "render/Texture.h"
#include "world/SceneManager.h"

namespace {

// Finds the VmHWM line, the peak resident set of the process so far, and lets atol skip the
// padding and stop before the unit. Gives -1 if the file cannot be opened or has no such line.
long PeakKilobytes()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof(line), f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

// Clear sits inside the timed loop, so a pass after the first also pays for dropping the terrain
// the pass before it built. The detail texture is loaded ahead of the loop and is not timed.
void BM_BuildLevel1Terrain(benchmark::State& state)
{
    SceneManager& world = SceneManager::Instance();
    world.detailTexture = LoadTexture("res/lvl/detail.tga");
    for (auto _ : state) {
        world.Clear();
        if (!world.BuildTerrain("res/lvl/1/level1ground.tga")) state.SkipWithError("no res/lvl/1/level1ground.tga");
    }
    state.counters["levelLength"] = world.levelLength;
    // The peak belongs to the whole process and never falls, so a later repetition cannot report
    // less than an earlier one.
    state.counters["peak_MB"] = double(PeakKilobytes()) / 1024.0;
    world.Clear();
}
BENCHMARK(BM_BuildLevel1Terrain)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    // Needs the context to be current, which SDL_GL_CreateContext has seen to.
    glewInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SceneManager::Instance().Clear();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
