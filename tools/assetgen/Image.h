#pragma once
// A picture in memory, top row first, four bytes (red, green, blue, alpha) per pixel.
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Writes an uncompressed true-colour TGA (bottom row first, as the game expects),
// 32 bits per pixel with alpha or 24 without. Creates missing parent folders.
bool WriteTga(const std::string& path, const Image& image, bool withAlpha = true);

// Creates every missing folder on the way to (and including) dir.
bool MakeDirectories(const std::string& dir);
