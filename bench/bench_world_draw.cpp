// One frame of level 1 as the level stage draws it: the world with the High terrain shader and
// vertex buffers, then the bloom, in a real 800 by 600 window (Xvfb where there is no display).
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/Kaldrex.h"
#include "base/Settings.h"
#include "player/Player.h"
#include "render/EffectManager.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

const int kWidth = 800;
const int kHeight = 600;
SDL_Window* window = nullptr;

// Called once from main, after the context exists. It leaves the modelview matrix current, which
// Frame relies on: its glLoadIdentity would otherwise wipe the projection set here.
void RenderState()
{
    glViewport(0, 0, kWidth, kHeight);
    SetFixedRenderState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    Camera::Instance().SetGamePerspective(float(kWidth) / float(kHeight));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// No world or camera update runs here, so repeated calls with the same scroll draw the same place
// in the level.
void Frame(float scroll, bool bloom)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    Camera& camera = Camera::Instance();
    camera.scroll = scroll;
    camera.LookAtGame();
    SceneManager::Instance().Draw();
    if (bloom && bShadersActive) {
        EffectManager::Instance().Apply(kWidth, kHeight, 0.0f);
        // Texturing is switched off on unit 1, then unit 0 is made active again, so the next
        // frame's texture calls do not land on unit 1.
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    SDL_GL_SwapWindow(window);
}

void BM_Level1Frame(benchmark::State& state)
{
    const bool bloom = state.range(0) != 0;
    const float scroll = float(state.range(1));
    SceneManager& world = SceneManager::Instance();
    world.LoadLevel(1);
    world.player->position = Point(0, scroll, 0);
    for (int warm = 0; warm < 5; ++warm) Frame(scroll, bloom);   // uploads the sections in view
    for (auto _ : state) Frame(scroll, bloom);
    // Waits for commands still queued, so they do not spill into the timing of the next
    // repetition.
    glFinish();
}
// The first two cases differ only in bloom, so at scroll 700 their difference is what bloom costs.
BENCHMARK(BM_Level1Frame)
    ->ArgNames({"bloom", "scroll"})
    ->Args({1, 700})
    ->Args({0, 700})
    ->Args({1, 2950})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    // No waiting for the display's refresh, which would otherwise hide the real frame time.
    SDL_GL_SetSwapInterval(0);
    // Needs the current context; the GLEW_ARB flags read below are filled in here.
    glewInit();
    // When this ends up false, Frame skips the bloom even for the cases that ask for it.
    bShadersActive = GLEW_ARB_fragment_shader && GLEW_ARB_vertex_shader;
    bVBOsActive = GLEW_ARB_vertex_buffer_object;
    Settings::Instance().iShaderQuality = 2;
    EffectManager& effects = EffectManager::Instance();
    effects.Init();
    effects.sceneTexture = CreateEmptyTexture(kWidth, kHeight);
    effects.bloomTexture = CreateEmptyTexture(kBloomWidth, kBloomHeight);
    RenderState();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SceneManager::Instance().Clear();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
