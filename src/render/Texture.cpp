#include "render/Texture.h"

#include "render/TgaFile.h"

#include <GL/glew.h>

#include <vector>

namespace {

// Every texture of the run, in loading order. Entries are only appended; the GL textures stay alive
// until the context goes.
std::vector<TextureRecord>& Cache()
{
    static std::vector<TextureRecord> cache;
    return cache;
}

unsigned int Upload(const TgaImage& image)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Wrap stays at the default repeat: the menu's backdrop scrolls by running its coordinates on.

    const GLenum format = image.bitsPerPixel == 32 ? GL_RGBA : GL_RGB;
    // Rows are packed tightly in the file; a 24-bit image of odd width would be misread at the
    // default 4-byte row alignment.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                 image.pixels.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return name;
}

}  // namespace

unsigned int LoadTexture(const char* path)
{
    if (!path) return 0;
    for (const TextureRecord& record : Cache())
        if (record.path == path) return record.texture;

    TgaImage image;
    if (!ReadTgaFile(path, image)) return 0;   // not cached: the next request tries again

    const unsigned int name = Upload(image);
    Cache().push_back(TextureRecord{path, name});
    return name;
}
