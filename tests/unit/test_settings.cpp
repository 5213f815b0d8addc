// The settings file: what each kind of line does to the eleven fields, and what Save writes.
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// A fresh directory for the files of one test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/kaldrex-settings-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempDir()
    {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void ExpectSameFields(const Settings& expected, const Settings& actual, const std::string& label)
{
    SCOPED_TRACE(label);
    EXPECT_EQ(expected.iScreenWidth, actual.iScreenWidth);
    EXPECT_EQ(expected.iScreenHeight, actual.iScreenHeight);
    EXPECT_EQ(expected.iShaderQuality, actual.iShaderQuality);
    EXPECT_EQ(expected.iDifficulty, actual.iDifficulty);
    EXPECT_EQ(expected.bFullscreen, actual.bFullscreen);
    EXPECT_EQ(expected.bShaders, actual.bShaders);
    EXPECT_EQ(expected.bBloom, actual.bBloom);
    EXPECT_EQ(expected.bVBOs, actual.bVBOs);
    EXPECT_EQ(expected.bMusic, actual.bMusic);
    EXPECT_EQ(expected.bAutofire, actual.bAutofire);
    EXPECT_EQ(expected.bShowFPS, actual.bShowFPS);
}

const char* const kDefaultFile =
    "iScreenWidth: 800\n"
    "iScreenHeight: 600\n"
    "iShaderQuality: 1\n"
    "iDifficulty: 1\n"
    "bFullscreen: 0\n"
    "bShaders: 1\n"
    "bBloom: 1\n"
    "bMusic: 1\n"
    "bVBOs: 1\n"
    "bAutofire: 0\n"
    "bShowFPS: 0\n";

}  // namespace

TEST(SettingsFile, DefaultsBeforeAnyFile)
{
    Settings s;
    EXPECT_EQ(800, s.iScreenWidth);
    EXPECT_EQ(600, s.iScreenHeight);
    EXPECT_EQ(1, s.iShaderQuality);
    EXPECT_EQ(1, s.iDifficulty);
    EXPECT_FALSE(s.bFullscreen);
    EXPECT_TRUE(s.bShaders);
    EXPECT_TRUE(s.bBloom);
    EXPECT_TRUE(s.bVBOs);
    EXPECT_TRUE(s.bMusic);
    EXPECT_FALSE(s.bAutofire);
    EXPECT_FALSE(s.bShowFPS);
}

// Each file is read over the defaults; the expected fields are the defaults with the row's changes.
TEST(SettingsFile, LinesOfAFileGiveTheseFields)
{
    const std::string filler511(511, 'x');
    struct Case {
        const char* label;
        std::string file;
        std::function<void(Settings&)> change;
    };
    const Case cases[] = {
        {"only music off", "bMusic: 0\n", [](Settings& s) { s.bMusic = false; }},
        {"no blank after the colon is one word, no key", "bBloom:0\nbAutofire:1\n", [](Settings&) {}},
        {"any non-zero value turns a flag on", "bAutofire: 5\nbFullscreen: -1\n",
         [](Settings& s) { s.bAutofire = true; s.bFullscreen = true; }},
        {"the later of two lines wins", "iDifficulty: 2\nbMusic: 0\niDifficulty: 0\n",
         [](Settings& s) { s.iDifficulty = 0; s.bMusic = false; }},
        {"an unknown shader quality is kept", "iShaderQuality: 7\n", [](Settings& s) { s.iShaderQuality = 7; }},
        {"a width outside the options list is kept", "iScreenWidth: 1000\n",
         [](Settings& s) { s.iScreenWidth = 1000; }},
        {"extreme values are taken as read", "iScreenWidth: 2147483647\niScreenHeight: -1\niDifficulty: -2147483648\n",
         [](Settings& s) { s.iScreenWidth = INT_MAX; s.iScreenHeight = -1; s.iDifficulty = INT_MIN; }},
        {"a missing value reads as 0", "iScreenHeight:\nbShaders:\n",
         [](Settings& s) { s.iScreenHeight = 0; s.bShaders = false; }},
        {"a value that is no number reads as 0", "iDifficulty: two\nbVBOs: yes\n",
         [](Settings& s) { s.iDifficulty = 0; s.bVBOs = false; }},
        {"a number after a blank-only line", "\n   \n\tbShowFPS: 1\n", [](Settings& s) { s.bShowFPS = true; }},
        {"a key without its colon, or in other case, is ignored", "bMusic 0\nbmusic: 0\nBMUSIC: 0\n",
         [](Settings&) {}},
        {"a word that merely starts with a key is ignored", "bMusic:: 0\nbMusic:x 0\n", [](Settings&) {}},
        {"value and trailing words", "iScreenWidth: 1024 768 extra\n", [](Settings& s) { s.iScreenWidth = 1024; }},
        {"CR LF line ends", "bMusic: 0\r\niScreenWidth: 1280\r\nbAutofire: 1\r\n",
         [](Settings& s) { s.bMusic = false; s.iScreenWidth = 1280; s.bAutofire = true; }},
        {"no line end on the last line", "iScreenHeight: 720", [](Settings& s) { s.iScreenHeight = 720; }},
        // fgets hands over 511 characters, then the rest as a line of its own.
        {"a long line arrives in pieces", filler511 + "bMusic: 0\n", [](Settings& s) { s.bMusic = false; }},
        {"a 600-character word overflows nothing", std::string(600, 'k') + " 3\nbFullscreen: 1\n",
         [](Settings& s) { s.bFullscreen = true; }},
        {"a key split at the piece boundary is lost", std::string(505, ' ') + "bMusic: 0\n", [](Settings&) {}},
        {"binary garbage, then a good line", std::string("\x00\xff\xfe\x01\x7f", 5) + "bMusic: 0\n\x80\x81\n" +
                                                 std::string(1, '\0') + "iDifficulty: 2\nbShowFPS: 1\n",
         [](Settings& s) { s.bShowFPS = true; }},
        {"empty file", "", [](Settings&) {}},
    };

    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("Kaldrex.ini");
        WriteFile(path, c.file);
        Settings actual;
        actual.Load(path.c_str());
        Settings expected;
        c.change(expected);
        ExpectSameFields(expected, actual, c.label);
    }
}

TEST(SettingsFile, MissingFileKeepsDefaultsAndCreatesNothing)
{
    TempDir dir;
    const std::string path = dir.File("Kaldrex.ini");
    Settings actual;
    actual.Load(path.c_str());
    ExpectSameFields(Settings(), actual, "missing file");
    EXPECT_FALSE(Exists(path));
}

TEST(SettingsFile, SaveWritesTheElevenLinesInOrder)
{
    TempDir dir;
    const std::string path = dir.File("Kaldrex.ini");
    Settings().SaveTo(path.c_str());
    EXPECT_EQ(kDefaultFile, ReadFile(path));

    // bMusic and bVBOs set apart, so their swapped order shows.
    Settings s;
    s.iScreenWidth = 1024;
    s.iScreenHeight = 768;
    s.iShaderQuality = 2;
    s.iDifficulty = 0;
    s.bFullscreen = true;
    s.bShaders = false;
    s.bBloom = false;
    s.bMusic = false;
    s.bVBOs = true;
    s.bAutofire = true;
    s.bShowFPS = true;
    s.SaveTo(path.c_str());
    EXPECT_EQ("iScreenWidth: 1024\n"
              "iScreenHeight: 768\n"
              "iShaderQuality: 2\n"
              "iDifficulty: 0\n"
              "bFullscreen: 1\n"
              "bShaders: 0\n"
              "bBloom: 0\n"
              "bMusic: 0\n"
              "bVBOs: 1\n"
              "bAutofire: 1\n"
              "bShowFPS: 1\n",
              ReadFile(path));
}

TEST(SettingsFile, SavedFileReadsBackTheSameFields)
{
    TempDir dir;
    const std::string path = dir.File("Kaldrex.ini");

    Settings defaults;
    defaults.SaveTo(path.c_str());
    Settings reread;
    reread.iScreenWidth = 1;   // not left over from construction: the file must set it
    reread.bShaders = false;
    reread.Load(path.c_str());
    ExpectSameFields(defaults, reread, "defaults");

    Settings odd;
    odd.iScreenWidth = -1;
    odd.iScreenHeight = INT_MAX;
    odd.iShaderQuality = 7;
    odd.bMusic = false;
    odd.bAutofire = true;
    odd.SaveTo(path.c_str());
    Settings back;
    back.Load(path.c_str());
    ExpectSameFields(odd, back, "unusual values");
}

TEST(SettingsFile, OddFlagValueIsSavedAsOne)
{
    TempDir dir;
    const std::string path = dir.File("Kaldrex.ini");
    WriteFile(path, "bBloom: 5\n");
    Settings s;
    s.bBloom = false;
    s.Load(path.c_str());
    EXPECT_TRUE(s.bBloom);
    s.SaveTo(path.c_str());
    EXPECT_NE(std::string::npos, ReadFile(path).find("\nbBloom: 1\n"));
}

TEST(SettingsFile, UnwritableFileKeepsSettingsInMemory)
{
    TempDir dir;
    // A directory where the file should be: it can be neither opened for writing nor replaced.
    const std::string path = dir.File("Kaldrex.ini");
    ASSERT_EQ(0, mkdir(path.c_str(), 0755));

    Settings s;
    s.iScreenWidth = 1280;
    s.bMusic = false;
    s.SaveTo(path.c_str());
    EXPECT_EQ(1280, s.iScreenWidth);
    EXPECT_FALSE(s.bMusic);

    // Reading a directory gives nothing either.
    Settings fresh;
    fresh.Load(path.c_str());
    ExpectSameFields(Settings(), fresh, "directory as settings file");

    // Save itself writes to the working directory.
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    ASSERT_EQ(0, chdir(dir.path.c_str()));
    Settings::Instance().Save();
    ASSERT_EQ(0, chdir(cwd));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(SettingsFile, AFailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.File("Kaldrex.ini");
    const std::string old = "iScreenWidth: 1024\nbMusic: 0\n";
    Settings s;
    s.iScreenWidth = 640;

    // A full disk: the new settings go to a file whose every write fails.
    WriteFile(path, old);
    ASSERT_EQ(0, symlink("/dev/full", (path + ".tmp").c_str()));
    s.SaveTo(path.c_str());
    EXPECT_EQ(old, ReadFile(path));
    struct stat st;
    EXPECT_NE(0, lstat((path + ".tmp").c_str(), &st)) << "the half-written file is cleared away";

    // A place where the new file cannot be made at all.
    ASSERT_EQ(0, mkdir((path + ".tmp").c_str(), 0755));
    s.SaveTo(path.c_str());
    EXPECT_EQ(old, ReadFile(path));
    ASSERT_EQ(0, rmdir((path + ".tmp").c_str()));

    // And a save that can complete replaces the file whole, leaving nothing beside it.
    s.SaveTo(path.c_str());
    EXPECT_EQ(0u, ReadFile(path).find("iScreenWidth: 640\n"));
    EXPECT_NE(0, lstat((path + ".tmp").c_str(), &st));
}
