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

// Writes a PNG (8-bit RGBA, compressed with zlib), as desktops want their icons.
bool WritePng(const std::string& path, const Image& image);

// Writes a 32-bit BMP with alpha, bottom row first, as SDL reads it without any image library.
bool WriteBmp(const std::string& path, const Image& image);

// Writes a text file (an SVG picture), making its folder.
bool WriteText(const std::string& path, const std::string& text);
