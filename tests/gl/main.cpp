// Runs the GL tests with a real OpenGL context in a hidden window (Xvfb where there is no display),
// each test from the state a fresh start gives.
#include "GlTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "support/FreshState.h"
#include "support/PrivateWorkdir.h"

// Holds the one window and context that the GL tests share: main creates them once, and the gltest
// helpers act on them, so they work only while the tests run. Set-up goes in a fixed order of
// private folder, SDL, window, context and GLEW, and a failure in any of the first four ends the
// run with 1 before a test starts.
static SDL_Window* window = nullptr;

namespace gltest {

void Swap()
{
    SDL_GL_SwapWindow(window);
}

std::vector<uint8_t> ReadPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // Rows must come without padding, as the vector has no room for it: under alignment 8, rows of
    // 3 pixels would lie 16 bytes apart, not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace gltest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();   // listing needs no display
    testsupport::PrivateWorkdir workdir;
    if (!workdir.problem.empty()) {
        std::fprintf(stderr, "kaldrex GL tests: %s\n", workdir.problem.c_str());
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display for the GL tests: %s\n", SDL_GetError());
        return 1;
    }
    // SDL applies these attributes when it creates the window, so they must be set before that.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window = SDL_CreateWindow("Kaldrex GL tests", 0, 0, gltest::kWidth, gltest::kHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL context for the GL tests: %s\n", SDL_GetError());
        return 1;
    }
    glewInit();
    glViewport(0, 0, gltest::kWidth, gltest::kHeight);
    testsupport::StartEveryTestFresh();
    const int result = RUN_ALL_TESTS();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return result;
}
