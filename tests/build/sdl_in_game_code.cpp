// Game code must not see SDL: only the host library (src/platform/sdl) includes its headers. The
// "layering" test compiles this file exactly as a file of the game library is compiled and expects
// the compiler to stop at the second include.
#include "stages/GameStage.h"

#include <SDL.h>

int main() { return SDL_Init(0); }
