// The terrain part of the world: building sections from the ground image, height queries.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/Random.h"
#include "platform/RegularFile.h"
#include "render/TgaFile.h"
#include "world/SceneManager.h"
#include "world/SceneSection.h"

namespace {

const int kSectionRows = 128;         // rows of the image per section
const int kSampleRows = 130;          // a section's mesh reaches two rows into the next one
const int kTileWidth = 128;           // a section's colour tile is at most this wide
const float kFlatHeight = 128.0f;     // height of a 24-bit image, which has no alpha to carry one

// The most an accepted ground image can use: the header and 128 columns of 65535 rows of 4 bytes.
// Whatever a file holds beyond is never looked at, so it is never read.
const size_t kMaxGroundImageBytes = kTgaHeaderBytes + size_t(kTileWidth) * 65535 * 4;

// 128 / width * height in double, truncated; an image without width has no length.
int LengthFromHeader(int width, int height)
{
    const double length = 128.0 / width * height;
    if (!std::isfinite(length) || length >= double(std::numeric_limits<int>::max())) return 0;
    return int(length);
}

// One section's colour tile: rows firstRow to firstRow + 127, uploaded with linear filters.
unsigned int MakeTile(const std::vector<unsigned char>& pixels, int width, int bytesPerPixel, int firstRow)
{
    std::vector<unsigned char> tile(size_t(kTileWidth) * kSectionRows * 4, 0);
    const size_t rowBytes = size_t(width) * bytesPerPixel;
    for (int r = 0; r < kSectionRows; ++r)
        std::memcpy(&tile[r * rowBytes], &pixels[(size_t(firstRow) + r) * rowBytes], rowBytes);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A tile never repeats: its edges must not pick up colour from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum format = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    // Rows of a 24-bit tile are packed tightly; a width that is no multiple of four needs this.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, kSectionRows, 0, format, GL_UNSIGNED_BYTE, tile.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

}  // namespace

void SceneManager::AddSection(SceneSection* section)
{
    if (!section) return;
    section->next = nullptr;
    SceneSection** link = &sections;
    while (*link) link = &(*link)->next;
    *link = section;
}

float SceneManager::GetTerrainHeight(int x, int y)
{
    const int column = x + 64;
    const int row = y + 64;
    for (SceneSection* section = sections; section; section = section->next)
        if (section->Contains(float(column), float(row))) return section->GetHeight(column, row);
    return 0.0f;
}

bool SceneManager::BuildTerrain(const char* fileName)
{
    std::FILE* file = OpenRegularFile(fileName);
    if (!file) return false;
    std::string bytes;
    ReadToEnd(file, kMaxGroundImageBytes, bytes);
    std::fclose(file);
    return BuildTerrainFromImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool SceneManager::BuildTerrainFromImage(const unsigned char* bytes, size_t size)
{
    TgaHeader header;
    if (!ParseTgaHeader(bytes, size, header)) return false;
    const int width = header.width;
    const int height = header.height;
    const int bits = header.bitsPerPixel;
    levelLength = LengthFromHeader(width, height);

    if (width < 1 || height < 1 || (bits != 24 && bits != 32)) return false;
    // A wider image would not fit the section's colour tile.
    if (width > kTileWidth) return false;

    const int bytesPerPixel = bits / 8;
    const size_t pixelCount = size_t(width) * height;
    if (size - kTgaHeaderBytes < pixelCount * bytesPerPixel) return false;
    const unsigned char* first = bytes + kTgaHeaderBytes;
    std::vector<unsigned char> pixels(first, first + pixelCount * bytesPerPixel);
    for (size_t p = 0; p < pixelCount; ++p) std::swap(pixels[p * bytesPerPixel], pixels[p * bytesPerPixel + 2]);

    // One jitter per byte, in order, so the roughness follows the generator exactly; a pixel's height is
    // its alpha plus the jitter of that alpha byte. A 24-bit image has no alpha: it lies flat at a middle
    // height, roughened by the jitter of its last byte.
    std::vector<float> samples(pixelCount);
    for (size_t p = 0; p < pixelCount; ++p) {
        double jitter = 0.0;
        for (int b = 0; b < bytesPerPixel; ++b) jitter = (Random() + 1) / 32767.0 - 0.5;
        const double base = bytesPerPixel == 4 ? double(pixels[p * 4 + 3]) : double(kFlatHeight);
        samples[p] = float(base + jitter);
    }

    const int sectionCount = height / kSectionRows;
    std::vector<float> sectionSamples(size_t(width) * kSampleRows);
    for (int s = 0; s < sectionCount; ++s) {
        const int firstRow = kSectionRows * s;
        const unsigned int tile = MakeTile(pixels, width, bytesPerPixel, firstRow);
        // The last section of an image without spare rows repeats the image's last row.
        for (int r = 0; r < kSampleRows; ++r) {
            const int row = std::min(firstRow + r, height - 1);
            std::memcpy(&sectionSamples[size_t(r) * width], &samples[size_t(row) * width], size_t(width) * sizeof(float));
        }
        AddSection(new SceneSection(sectionSamples.data(), int(sectionSamples.size()), tile, 0, firstRow, width,
                                    kSampleRows, detailTexture));
    }
    return true;
}
