// The readers parse from memory: a file is read once, whole (up to a bound), and its bytes are parsed
// there. These are the pieces under every loader: the read itself, the line walk of the text data,
// the TGA header and the shader text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "render/EffectManager.h"
#include "render/TgaFile.h"
#include "support/TempDir.h"
#include "world/LineReader.h"

namespace {

TEST(ReadToEnd, TakesWhatIsLeftOfTheFileUpToItsBound)
{
    testsupport::TempDir scratch("kaldrex-read-");
    const std::string path = scratch.File("ten.bin");
    const std::string content("0123\0" "56789", 10);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    struct Case {
        long skip;            // bytes read before
        size_t bound;
        std::string already;  // what the caller's buffer held
        std::string expected;
    } cases[] = {
        {0, 100, "", content},
        {0, 10, "", content},
        {0, 9, "", content.substr(0, 9)},
        {0, 0, "", ""},
        {4, 100, "", content.substr(4)},
        {4, 3, "", content.substr(4, 3)},
        {10, 100, "", ""},
        {0, 100, "kept:", "kept:" + content},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skip) + " then at most " + std::to_string(c.bound));
        std::FILE* f = OpenRegularFile(path.c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(0, std::fseek(f, c.skip, SEEK_SET));
        std::string bytes = c.already;
        ReadToEnd(f, c.bound, bytes);
        EXPECT_EQ(c.expected, bytes);
        std::fclose(f);
    }
    std::string untouched = "x";
    ReadToEnd(nullptr, 100, untouched);
    EXPECT_EQ("x", untouched);
}

TEST(ReadToEnd, AFileLargerThanAnyGuessIsReadWhole)
{
    testsupport::TempDir scratch("kaldrex-read-");
    const std::string path = scratch.File("large.bin");
    std::string content;
    for (int i = 0; content.size() < 300000; ++i) content += std::to_string(i) + "\n";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);

    // Through a pipe the size is not known beforehand: the read goes on in pieces to the end.
    std::FILE* pipe = popen(("cat " + path).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string piped;
    ReadToEnd(pipe, content.size() + 1000, piped);
    pclose(pipe);
    EXPECT_EQ(content.size(), piped.size());
    EXPECT_TRUE(piped == content);

    std::FILE* f = OpenRegularFile(path.c_str());
    ASSERT_NE(f, nullptr);
    std::string bytes;
    ReadToEnd(f, content.size(), bytes);
    std::fclose(f);
    EXPECT_TRUE(bytes == content);
}

TEST(LineReader, WalksTheTextLineByLineAndEndsWithTheReadThatMeetsTheEnd)
{
    struct Step {
        bool read;
        std::string line;
        bool ended;
    };
    struct Case {
        std::string text;
        std::vector<Step> steps;
    } cases[] = {
        {"", {{false, "", true}, {false, "", true}}},
        {"a", {{true, "a", true}, {false, "", true}}},
        {"a\n", {{true, "a", false}, {false, "", true}}},
        {"a\nb", {{true, "a", false}, {true, "b", true}}},
        {"\n\n", {{true, "", false}, {true, "", false}, {false, "", true}}},
        // A carriage return goes with its line feed only.
        {"a\r\nb\r", {{true, "a", false}, {true, "b\r", true}}},
        {"a\r\r\n\r", {{true, "a\r", false}, {true, "\r", true}}},
        {std::string("a\0b\nc", 5), {{true, std::string("a\0b", 3), false}, {true, "c", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        LineReader in(c.text);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            std::string line = "stale";
            EXPECT_EQ(c.steps[i].read, in.ReadLine(line)) << "read " << i;
            EXPECT_EQ(c.steps[i].line, line) << "read " << i;
            EXPECT_EQ(c.steps[i].ended, in.Ended()) << "read " << i;
        }
    }
}

std::vector<unsigned char> Header(int width, int height, int bits)
{
    std::vector<unsigned char> h = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int v : {width & 255, width >> 8, height & 255, height >> 8, bits, 0}) h.push_back((unsigned char)v);
    return h;
}

TEST(TgaHeader, OnlyTheAcceptedFlavourAndItsSizeFieldsAsTheyStand)
{
    TgaHeader header;
    const std::vector<unsigned char> good = Header(300, 65535, 32);
    ASSERT_TRUE(ParseTgaHeader(good.data(), good.size(), header));
    EXPECT_EQ(300, header.width);
    EXPECT_EQ(65535, header.height);
    EXPECT_EQ(32, header.bitsPerPixel);

    // The size fields are not judged here: each reader has its own rules for them.
    const std::vector<unsigned char> odd = Header(0, 0, 8);
    ASSERT_TRUE(ParseTgaHeader(odd.data(), odd.size(), header));
    EXPECT_EQ(0, header.width);
    EXPECT_EQ(8, header.bitsPerPixel);

    EXPECT_FALSE(ParseTgaHeader(good.data(), kTgaHeaderBytes - 1, header)) << "cut short";
    EXPECT_FALSE(ParseTgaHeader(nullptr, 100, header));
    for (size_t at = 0; at < 12; ++at) {
        std::vector<unsigned char> changed = good;
        changed[at] = changed[at] == 2 ? 10 : 1;   // an ID, a colour map, RLE, an origin...
        EXPECT_FALSE(ParseTgaHeader(changed.data(), changed.size(), header)) << "byte " << at;
    }

    // From a stream, the read position ends just past the header.
    std::vector<unsigned char> file = good;
    file.push_back(42);
    std::FILE* f = fmemopen(file.data(), file.size(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ReadTgaHeader(f, header));
    EXPECT_EQ(42, std::fgetc(f));
    std::fclose(f);
    EXPECT_FALSE(ReadTgaHeader(nullptr, header));
}

TEST(ShaderText, BytesInMemoryGiveTheTerminatedTextOrNothing)
{
    EXPECT_EQ(nullptr, EffectManager::TextFromBytes(nullptr, 5));
    EXPECT_EQ(nullptr, EffectManager::TextFromBytes("abc", 0));
    const std::string bytes("void main()\0tail", 16);
    std::unique_ptr<char[]> text = EffectManager::TextFromBytes(bytes.data(), bytes.size());
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("void main()", text.get());
    EXPECT_EQ(0, std::memcmp(text.get(), bytes.data(), bytes.size()));
    EXPECT_EQ('\0', text[bytes.size()]);
}

}  // namespace
