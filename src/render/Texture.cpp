#include "render/Texture.h"

unsigned int LoadTexture(const char*) { return 0; }
