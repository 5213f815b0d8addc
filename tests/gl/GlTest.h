#pragma once
// The GL test runner keeps one hidden 800 by 600 window with a current OpenGL context for all tests.
#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace gltest {

const int kWidth = 800;
const int kHeight = 600;

// Presents the back buffer (some tests want to look at a frame in a real window).
void Swap();

// Reads the back buffer's RGBA pixels, bottom row first, as glReadPixels delivers them.
std::vector<uint8_t> ReadPixels(int x, int y, int width, int height);

}  // namespace gltest
