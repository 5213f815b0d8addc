// Feeds arbitrary bytes to the TGA reader the texture cache uses. Whatever it accepts must be a
// consistent image whose pixels are the file's with red and blue exchanged.
#include "render/TgaFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    copy.push_back(0);   // fmemopen wants a non-empty buffer; the stream still ends at size
    std::FILE* file = fmemopen(copy.data(), size ? size : 1, "rb");
    if (!file) return 0;
    if (size == 0) std::fgetc(file);   // leave nothing to read

    TgaImage image;
    const bool ok = ReadTga(file, image);
    std::fclose(file);
    if (!ok) {
        if (image.pixels || image.width || image.height) std::abort();
        return 0;
    }

    const size_t bytesPerPixel = size_t(image.bitsPerPixel / 8);
    if (image.bitsPerPixel != 24 && image.bitsPerPixel != 32) std::abort();
    if (image.width < 1 || image.width > 65535 || image.height < 1 || image.height > 65535) std::abort();
    if (!image.pixels || 18 + image.ByteCount() > size) std::abort();
    if (data[2] != 2 || data[16] != image.bitsPerPixel) std::abort();
    for (size_t i = 0; i < image.ByteCount(); i += bytesPerPixel) {
        const uint8_t* in = data + 18 + i;
        const unsigned char* out = image.pixels.get() + i;
        if (out[0] != in[2] || out[1] != in[1] || out[2] != in[0]) std::abort();
        if (bytesPerPixel == 4 && out[3] != in[3]) std::abort();
    }
    return 0;
}
