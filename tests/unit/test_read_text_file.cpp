// Reading whole text files, as the shader sources are read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "render/EffectManager.h"
#include "support/TempDir.h"

namespace {

// The files of each test go to a folder of its own.
class ReadTextFile : public ::testing::Test {
protected:
    std::string TempPath(const char* name) const { return folder.File(name); }
    // The bytes go out by their count and in binary mode, so a zero byte or a CR LF in content
    // reaches the file as given.
    std::string Write(const char* name, const std::string& content) const
    {
        const std::string path = TempPath(name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return path;
    }

    // GoogleTest builds a new fixture object for each test, so fixed names such as "empty" cannot
    // clash between tests.
    testsupport::TempDir folder{"kaldrex_text_"};
};

}  // namespace

TEST_F(ReadTextFile, NothingToReadGivesNull)
{
    const std::string empty = Write("empty", "");
    const std::string dir = TempPath("dir");
    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(EffectManager::ReadTextFile(nullptr), nullptr);
    // Here the folder itself is missing, so the open cannot succeed.
    EXPECT_EQ(EffectManager::ReadTextFile(TempPath("no_such_dir/shader.frag").c_str()), nullptr);
    // A file of no bytes also counts as nothing to read: null comes back, not an empty string.
    EXPECT_EQ(EffectManager::ReadTextFile(empty.c_str()), nullptr);
    EXPECT_EQ(EffectManager::ReadTextFile(dir.c_str()), nullptr);
    std::remove(empty.c_str());
    rmdir(dir.c_str());
}

TEST_F(ReadTextFile, WholeTextComesBackTerminated)
{
    const std::string cases[] = {
        "x",
        "#version 110\nvoid main()\n{\n    gl_FragColor = vec4(1.0);\n}\n",
        "line ends\r\nkept as they are\r\n",
        std::string(70000, 'a') + "end",   // longer than any buffer a reader might guess
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.size());
        const std::string path = Write("content", content);
        std::unique_ptr<char[]> text = EffectManager::ReadTextFile(path.c_str());
        ASSERT_NE(text, nullptr);
        // strlen finds the first zero, so a missing terminator or a cut text shows as another
        // length; the last case must give 70003.
        EXPECT_EQ(std::strlen(text.get()), content.size());
        EXPECT_EQ(std::string(text.get()), content);
        std::remove(path.c_str());
    }
}

TEST_F(ReadTextFile, EmbeddedZeroEndsTheTextEarly)
{
    // The length 7 is passed because a string built from the bare literal would stop at the zero
    // and hold just "abc".
    const std::string path = Write("zero", std::string("abc\0def", 7));
    std::unique_ptr<char[]> text = EffectManager::ReadTextFile(path.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "abc");
    EXPECT_EQ(text[7], '\0');   // terminated after all the bytes read
    std::remove(path.c_str());
}
