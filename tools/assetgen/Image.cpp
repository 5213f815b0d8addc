/*
 * Turns an Image into TGA, PNG or BMP bytes by hand and writes them, or plain text, to disk. Every
 * writer first makes the folders above its path through MakeDirectories. The PNG and BMP writers
 * build the whole file in memory and pass it to WriteBytes, while the TGA writer sends its rows
 * straight to the file. Existing files are overwritten.
 */
#include "Image.h"

#include <cstdio>
#include <sys/stat.h>
#include <zlib.h>

bool MakeDirectories(const std::string& dir)
{
    // Makes each prefix in turn, since mkdir adds one level only: "a/b" gives "a", then "a/b".
    // Starting at 1 keeps the leading slash of an absolute path from yielding an empty name.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            mkdir(part.c_str(), 0755);
        }
    }
    // The results of mkdir are ignored because it also fails for folders that already exist; this
    // check decides instead. An empty dir gives false.
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteTga(const std::string& path, const Image& image, bool withAlpha)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) MakeDirectories(path.substr(0, slash));

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint8_t header[18] = {0};
    header[2] = 2;
    // Sizes are 16 bits, low byte first: a height of 5014 is stored as 150, 19 (19 * 256 + 150).
    header[12] = uint8_t(image.width & 0xFF);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height & 0xFF);
    header[15] = uint8_t(image.height >> 8);
    header[16] = withAlpha ? 32 : 24;
    // The low bits give the alpha depth. The origin bit stays clear, which means bottom row first
    // and must match the loop below.
    header[17] = withAlpha ? 8 : 0;
    std::fwrite(header, 1, sizeof header, f);

    const int bytes = withAlpha ? 4 : 3;
    std::vector<uint8_t> row(size_t(image.width) * bytes);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            uint8_t* o = &row[size_t(x) * bytes];
            // TGA stores blue, green, red, so the first and third bytes swap.
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
            if (withAlpha) o[3] = p[3];
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

namespace {

void PutBig32(std::vector<uint8_t>* out, uint32_t v)
{
    // PNG wants the high byte first: 300 becomes 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(v >> shift));
}

void PutLittle(std::vector<uint8_t>* out, uint32_t v, int bytes)
{
    // Low byte first, as BMP wants: 300 in two bytes becomes 44, 1. Bits above the given byte
    // count are dropped.
    for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) MakeDirectories(path.substr(0, slash));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it can also report a
    // late write error.
    return std::fclose(f) == 0 && written;
}

void PngChunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(out, uint32_t(data.size()));
    // Marked after the length, because the checksum covers the type and data but not the length.
    // An empty chunk such as IEND still gets a checksum over its four letters.
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out->data() + start, uInt(out->size() - start));
    PutBig32(out, uint32_t(crc));
}

}  // namespace

bool WritePng(const std::string& path, const Image& image)
{
    // Each row starts with filter type 0 (none); zlib does the rest.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(image.height) * (size_t(image.width) * 4 + 1));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const uint8_t* row = image.At(0, y);
        raw.insert(raw.end(), row, row + size_t(image.width) * 4);
    }
    // packedSize goes in as the worst-case capacity and comes back as the real length, so packed
    // must be cut to it before it becomes a chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutBig32(&header, uint32_t(image.width));
    PutBig32(&header, uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8 bits, RGBA, deflate, no filter set, no interlace

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngChunk(&file, "IHDR", header);
    PngChunk(&file, "IDAT", packed);
    PngChunk(&file, "IEND", {});
    return WriteBytes(path, file);
}

bool WriteBmp(const std::string& path, const Image& image)
{
    // A BITMAPV4 header, so that the alpha mask is stated rather than guessed.
    const uint32_t headerSize = 14 + 108;
    // Four bytes per pixel keep every row a multiple of four, so no row padding is needed.
    const uint32_t pixelBytes = uint32_t(image.width) * uint32_t(image.height) * 4;
    std::vector<uint8_t> file = {'B', 'M'};
    PutLittle(&file, headerSize + pixelBytes, 4);
    PutLittle(&file, 0, 4);
    PutLittle(&file, headerSize, 4);
    PutLittle(&file, 108, 4);
    PutLittle(&file, uint32_t(image.width), 4);
    PutLittle(&file, uint32_t(image.height), 4);   // positive: bottom row first
    PutLittle(&file, 1, 2);
    PutLittle(&file, 32, 2);
    PutLittle(&file, 3, 4);                         // bit fields
    PutLittle(&file, pixelBytes, 4);
    PutLittle(&file, 2835, 4);                      // 72 dots per inch
    PutLittle(&file, 2835, 4);
    PutLittle(&file, 0, 4);
    PutLittle(&file, 0, 4);
    PutLittle(&file, 0x00FF0000, 4);                // red, green, blue, alpha masks
    PutLittle(&file, 0x0000FF00, 4);
    PutLittle(&file, 0x000000FF, 4);
    PutLittle(&file, 0xFF000000, 4);
    PutLittle(&file, 0x73524742, 4);                // sRGB
    // The fields so far take 74 bytes; zeros fill the other 48 up to 122, where the pixels must
    // start.
    file.resize(headerSize, 0);                     // no end points, no gamma
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            // This byte order matches the masks above when read as a little-endian number: blue
            // lowest, alpha highest.
            file.insert(file.end(), {p[2], p[1], p[0], p[3]});
        }
    return WriteBytes(path, file);
}

bool WriteText(const std::string& path, const std::string& text)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) MakeDirectories(path.substr(0, slash));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}
