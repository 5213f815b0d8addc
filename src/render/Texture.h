#pragma once
// Cached textures from uncompressed TGA files: the first request for a path loads it, later requests
// for the same path (compared byte for byte) return the same texture name.
#include <string>

struct TextureRecord {
    std::string path;        // the caller's path, unchanged and whole
    unsigned int texture;    // OpenGL texture name
};

// Returns the texture name, or 0 when the file is missing or not an accepted TGA. A failed load is not
// cached, so a later request tries the file again. Needs a current rendering context.
unsigned int LoadTexture(const char* path);
