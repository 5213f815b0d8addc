// The texture cache and its TGA loader in a real context: what is accepted, what is refused, what is
// cached and what the driver ends up holding.
#include "GlTest.h"

#include "render/Texture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

struct Patch { size_t offset; unsigned char value; };

// A valid uncompressed TGA; patches overwrite single header bytes, cut drops bytes from the end.
Bytes Tga(int width, int height, int bitsPerPixel, std::vector<Patch> patches = {}, size_t cut = 0)
{
    // The 18 header bytes start at zero, so the image ID length, colour map type, origin and
    // descriptor stay 0 unless a patch sets them.
    Bytes b(18, 0);
    b[2] = 2;
    // Sizes are stored low byte first: a width of 300 becomes 44, then 1.
    b[12] = width & 0xff;  b[13] = width >> 8;
    b[14] = height & 0xff; b[15] = height >> 8;
    b[16] = (unsigned char)bitsPerPixel;
    const size_t pixels = size_t(width) * height * (bitsPerPixel / 8);
    // The values wrap at 256 and neighbouring bytes differ, so exchanged channels or shifted rows
    // show up in the comparison. The first pixel is 11, 48, 85.
    for (size_t i = 0; i < pixels; ++i) b.push_back((unsigned char)(i * 37 + 11));
    // Patches come after the pixels are laid down, so a header can claim a size the data does not
    // have: an 8 by 8 image patched to 65535 by 65535 still carries only 256 pixel bytes.
    for (const Patch& p : patches) b[p.offset] = p.value;
    // The subtraction is unsigned, so cut must not exceed the size of the whole file.
    b.resize(b.size() - cut);
    return b;
}

// The pixel bytes as the driver should hold them: red and blue exchanged, file row order kept.
Bytes Expected(const Bytes& file, int bytesPerPixel)
{
    // Pixels are taken to begin right after the 18 header bytes, which holds only for files
    // without an image ID or colour map.
    Bytes out(file.begin() + 18, file.end());
    // Stepping by whole pixels leaves green and alpha alone: 11, 48, 85 becomes 85, 48, 11.
    // bytesPerPixel must be 3 or 4, as a step of 0 would never end.
    for (size_t i = 0; i + 2 < out.size(); i += bytesPerPixel) std::swap(out[i], out[i + 2]);
    return out;
}

void Write(const std::string& path, const Bytes& data)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(f) << path;
    // Empty data still yields a file of zero bytes, because opening it for writing has already
    // created it.
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// The count includes the "." and ".." entries and the descriptor opendir itself holds. These are
// the same on each call, so only the difference between two counts means anything.
int OpenDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

GLint Bound()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// Asks about whichever texture is bound, so it must follow a load that has left its texture bound.
GLint Level0(GLenum what)
{
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
    return v;
}

class TextureCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        dir = folder.path();
    }
    testsupport::TempDir folder{"kaldrex_textures_"};
    std::string dir;
};

// kRefused expects name 0 and nothing bound, kNew a name no earlier step received, and kSameAs the
// name remembered under the step's label with nothing bound.
enum Expect { kRefused, kNew, kSameAs };

// Steps run in table order and share one folder and one cache, so a step may rely on files and
// names left by those before it.
struct Step {
    const char* what;
    std::function<void(const std::string& dir)> before;   // writes or removes fixture files
    std::string path;                                     // relative to the fixture folder
    Expect expect;
    const char* label = "";   // kNew: the name to remember; kSameAs: the remembered name to get back
    int bytesPerPixel = 0;    // kNew: 3 or 4, checked against the driver's copy
    Bytes file = {};          // kNew: the file, to compare the uploaded pixels
};

}  // namespace

TEST_F(TextureCache, LoadsCachesAndRefuses)
{
    // Each row has 9 bytes; at an unpack alignment of 4 the driver would step 12 and read the
    // second row from the wrong place.
    const Bytes ship = Tga(3, 2, 24);   // odd width: rows are not 4-byte aligned
    const Bytes alpha = Tga(2, 2, 32);
    const Bytes tiny = Tga(1, 1, 24);
    const Bytes whole = Tga(4, 4, 32);
    // The two names differ only in their 191st character, so a cache that compared a shortened
    // path would hand back the wrong texture.
    const std::string longA = std::string(190, 'a') + "1.tga";   // with the folder: > 200 characters
    const std::string longB = std::string(190, 'a') + "2.tga";

    // The closure copies the data but only the pointer to the name, so the name must outlive the
    // steps. String literals do, and so do longA and longB, which are declared before the table.
    auto write = [](const char* name, Bytes data) {
        return [=](const std::string& d) { Write(d + "/" + name, data); };
    };
    auto none = [](const std::string&) {};

    // The order matters. Removing ship.tga before its second load proves that a hit needs no file,
    // and whole.tga is first refused and then accepted, which proves that a refusal is not
    // remembered. Other spellings of a path count as separate entries even when they reach the
    // same file.
    const std::vector<Step> steps = {
        {"24-bit, odd width", write("ship.tga", ship), "ship.tga", kNew, "ship", 3, ship},
        {"same path once the file is gone",
         [](const std::string& d) { std::remove((d + "/ship.tga").c_str()); }, "ship.tga", kSameAs, "ship"},
        {"slash variant of the same file", write("ship.tga", ship), ".//ship.tga", kNew, "slashes", 3, ship},
        {"case variant (a link to the same file)",
         [](const std::string& d) { ASSERT_EQ(0, symlink("ship.tga", (d + "/Ship.tga").c_str())); },
         "Ship.tga", kNew, "case", 3, ship},
        {"32-bit keeps alpha", write("alpha.tga", alpha), "alpha.tga", kNew, "alpha", 4, alpha},
        {"1 by 1", write("tiny.tga", tiny), "tiny.tga", kNew, "tiny", 3, tiny},
        {"missing file", none, "nothing.tga", kRefused},
        {"empty file", write("empty.tga", {}), "empty.tga", kRefused},
        {"header cut short", write("short.tga", Bytes(ship.begin(), ship.begin() + 15)), "short.tga", kRefused},
        {"run-length encoded", write("rle.tga", Tga(2, 2, 24, {{2, 10}})), "rle.tga", kRefused},
        {"colour-mapped", write("map.tga", Tga(2, 2, 24, {{1, 1}, {2, 1}})), "map.tga", kRefused},
        {"image ID present", write("id.tga", Tga(2, 2, 24, {{0, 1}})), "id.tga", kRefused},
        {"top-left origin", write("top.tga", Tga(2, 2, 24, {{10, 2}, {17, 0x20}})), "top.tga", kRefused},
        {"16 bits per pixel", write("16.tga", Tga(2, 2, 16)), "16.tga", kRefused},
        {"8 bits per pixel", write("8.tga", Tga(2, 2, 8)), "8.tga", kRefused},
        {"width 0", write("w0.tga", Tga(0, 2, 24)), "w0.tga", kRefused},
        {"height 0", write("h0.tga", Tga(2, 0, 32)), "h0.tga", kRefused},
        {"65535 by 65535 with a few pixels", write("huge.tga", Tga(8, 8, 32, {{12, 0xff}, {13, 0xff}, {14, 0xff}, {15, 0xff}})),
         "huge.tga", kRefused},
        {"a folder", [](const std::string& d) { ASSERT_EQ(0, mkdir((d + "/folder.tga").c_str(), 0700)); },
         "folder.tga", kRefused},
        {"cut inside the pixels", write("whole.tga", Tga(4, 4, 32, {}, 1)), "whole.tga", kRefused},
        {"tried again once whole", write("whole.tga", whole), "whole.tga", kNew, "whole", 4, whole},
        {"long path", write(longA.c_str(), tiny), longA, kNew, "longA", 3, tiny},
        {"long path sharing the first 190 characters", write(longB.c_str(), alpha), longB, kNew, "longB", 4, alpha},
        {"long path again", none, longA, kSameAs, "longA"},
        {"other long path again", none, longB, kSameAs, "longB"},
        {"first path still cached", none, "ship.tga", kSameAs, "ship"},
    };

    const int descriptors = OpenDescriptors();
    std::map<std::string, unsigned int> names;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before(dir);
        const std::string path = dir + "/" + step.path;
        // Unbinding first makes the later binding check show what this one load did.
        glBindTexture(GL_TEXTURE_2D, 0);
        const unsigned int name = LoadTexture(path.c_str());

        if (step.expect == kRefused) {
            EXPECT_EQ(0u, name);
            EXPECT_EQ(0, Bound());
            EXPECT_EQ(0u, LoadTexture(path.c_str())) << "a refused file stays refused";
            continue;
        }
        if (step.expect == kSameAs) {
            // Without this check, indexing the map with an unknown label would quietly insert a 0.
            ASSERT_TRUE(names.count(step.label));
            EXPECT_EQ(names[step.label], name);
            EXPECT_EQ(0, Bound()) << "a cache hit binds nothing";
            continue;
        }

        ASSERT_NE(0u, name);
        for (const auto& other : names) EXPECT_NE(other.second, name) << "same name as " << other.first;
        names[step.label] = name;
        EXPECT_EQ(GLint(name), Bound()) << "a new texture is left bound";

        const GLenum format = step.bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
        EXPECT_EQ(GLint(format), Level0(GL_TEXTURE_INTERNAL_FORMAT));
        // A 24-bit file must end up with no alpha bits at all, a 32-bit one with some.
        EXPECT_EQ(step.bytesPerPixel == 4, Level0(GL_TEXTURE_ALPHA_SIZE) > 0);
        GLint minFilter = 0, magFilter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(GL_LINEAR, minFilter);
        EXPECT_EQ(GL_LINEAR, magFilter);
        EXPECT_EQ(GL_REPEAT, wrap);

        const Bytes expected = Expected(step.file, step.bytesPerPixel);
        // The 16 spare bytes give room for a write past the expected size; they are dropped before
        // comparing.
        Bytes held(expected.size() + 16, 0xee);
        // Rows must come back without padding. For the 3 by 2 image that means 18 bytes, where an
        // alignment of 4 would start the second row at byte 12 and end at 21.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, held.data());
        held.resize(expected.size());
        EXPECT_EQ(expected, held);
    }
    // Refused files count here too, so each early way out of the loader has to close what it
    // opened.
    EXPECT_EQ(descriptors, OpenDescriptors()) << "every file is closed again";
    EXPECT_EQ(0u, LoadTexture(nullptr));
    // GL keeps an error until it is read, so this one check covers the whole loop.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Rows of 15 bytes need a tighter alignment than the 8 set here. As 8 is not the GL default of 4
// either, a loader that merely reset the default would fail.
TEST_F(TextureCache, UploadKeepsTheCallersRowAlignment)
{
    Write(dir + "/odd.tga", Tga(5, 3, 24));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    ASSERT_NE(0u, LoadTexture((dir + "/odd.tga").c_str()));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(8, alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}
