#include "Image.h"

#include <cstdio>
#include <sys/stat.h>

bool MakeDirectories(const std::string& dir)
{
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            mkdir(part.c_str(), 0755);
        }
    }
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
    header[12] = uint8_t(image.width & 0xFF);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height & 0xFF);
    header[15] = uint8_t(image.height >> 8);
    header[16] = withAlpha ? 32 : 24;
    header[17] = withAlpha ? 8 : 0;
    std::fwrite(header, 1, sizeof header, f);

    const int bytes = withAlpha ? 4 : 3;
    std::vector<uint8_t> row(size_t(image.width) * bytes);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            uint8_t* o = &row[size_t(x) * bytes];
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
            if (withAlpha) o[3] = p[3];
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}
