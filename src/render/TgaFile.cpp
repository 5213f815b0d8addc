#include "render/TgaFile.h"

#include "platform/RegularFile.h"

#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

// Image ID length 0, no colour map, type 2 (uncompressed true-colour), empty colour map fields and
// both origins 0: anything else (RLE, grey-scale, palettes, ID text, shifted origin) is refused.
// The size fields (width, height, bits per pixel and the descriptor byte) follow.
const unsigned char kRequiredHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Bytes left between the read position and the end, or -1 when the stream cannot tell (a pipe).
long long BytesLeft(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0) return -1;
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode)) return (long long)st.st_size - here;
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < 0) return -1;
    return (long long)end - here;
}

}  // namespace

bool ParseTgaHeader(const unsigned char* bytes, size_t size, TgaHeader& header)
{
    if (!bytes || size < kTgaHeaderBytes) return false;
    if (std::memcmp(bytes, kRequiredHeader, sizeof kRequiredHeader) != 0) return false;
    const unsigned char* info = bytes + sizeof kRequiredHeader;
    header.width = info[0] + 256 * info[1];
    header.height = info[2] + 256 * info[3];
    header.bitsPerPixel = info[4];
    return true;
}

bool ReadTgaHeader(std::FILE* file, TgaHeader& header)
{
    unsigned char bytes[kTgaHeaderBytes];
    if (!file || std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
    return ParseTgaHeader(bytes, sizeof bytes, header);
}

bool ReadTga(std::FILE* file, TgaImage& image)
{
    image = TgaImage();
    TgaHeader header;
    if (!ReadTgaHeader(file, header)) return false;
    const int width = header.width;
    const int height = header.height;
    const int bitsPerPixel = header.bitsPerPixel;
    if (width == 0 || height == 0) return false;
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;

    const size_t bytesPerPixel = size_t(bitsPerPixel / 8);
    const size_t byteCount = size_t(width) * size_t(height) * bytesPerPixel;   // up to 16 GiB

    // A header can claim far more than the file holds; don't reserve gigabytes for a short read.
    const long long left = BytesLeft(file);
    if (left >= 0 && (unsigned long long)left < byteCount) return false;

    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[byteCount]);
    if (!pixels) return false;
    if (std::fread(pixels.get(), 1, byteCount, file) != byteCount) return false;

    // TGA stores blue, green, red(, alpha); OpenGL wants red first.
    for (size_t i = 0; i < byteCount; i += bytesPerPixel) {
        const unsigned char blue = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = blue;
    }

    image.width = width;
    image.height = height;
    image.bitsPerPixel = bitsPerPixel;
    image.pixels = std::move(pixels);
    return true;
}

bool ReadTgaFile(const char* path, TgaImage& image)
{
    image = TgaImage();
    if (!path) return false;
    // Only a regular file: a FIFO would block and a device could feed pixels without end.
    std::FILE* file = OpenRegularFile(path);
    if (!file) return false;
    const bool ok = ReadTga(file, image);
    std::fclose(file);
    return ok;
}
