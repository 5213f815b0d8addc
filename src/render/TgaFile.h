#pragma once
// Reads the one TGA flavour the game uses: uncompressed true-colour, 24 or 32 bits, origin fields 0.
// Needs no rendering context, so the loader's file handling can be exercised on its own.
#include <cstddef>
#include <cstdio>
#include <memory>

struct TgaImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;                  // 24 or 32
    std::unique_ptr<unsigned char[]> pixels;   // red, green, blue (and alpha), rows in file order

    size_t ByteCount() const { return size_t(width) * size_t(height) * size_t(bitsPerPixel / 8); }
};

// The 18 bytes before the pixels: the fixed part (image ID length 0, no colour map, type 2, origins 0)
// and the size fields, which each reader judges for itself.
struct TgaHeader {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};
const size_t kTgaHeaderBytes = 18;

// The header at the start of size bytes; false when there are fewer than kTgaHeaderBytes or the fixed
// part is not the accepted flavour's (RLE, grey-scale, palettes, ID text, shifted origin).
bool ParseTgaHeader(const unsigned char* bytes, size_t size, TgaHeader& header);

// The header from the read position of an open stream, which is left just past it.
bool ReadTgaHeader(std::FILE* file, TgaHeader& header);

// Reads an image from an open stream; false (and an empty image) when the data is not an accepted
// TGA or is cut short. The stream is left open for the caller.
bool ReadTga(std::FILE* file, TgaImage& image);

// Opens, reads and closes the file; false when it cannot be opened or is refused.
bool ReadTgaFile(const char* path, TgaImage& image);
