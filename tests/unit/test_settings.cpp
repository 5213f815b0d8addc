// The settings file: what each kind of line does to the eleven fields, and what Save writes.
#include "base/Settings.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/InChild.h"
#include "support/TempDir.h"
#include "support/UnusualSettings.h"

namespace {

using testsupport::InChild;

// A fresh directory for the files of one test, removed afterwards.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("kaldrex-settings-") {}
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

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A player who is not root: root writes files whatever their permission bits say, so when the suite
// runs as root the checks that need permissions to count run as the user nobody.
struct Player {
    bool available = false;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string why;

    Player()
    {
        if (geteuid() != 0) {
            available = true;
            uid = geteuid();
            gid = getegid();
            return;
        }
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            why = "running as root and there is no user nobody to play an ordinary player";
            return;
        }
        available = true;
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }

    // Hands the path to the player (no change when the suite runs as the player already).
    void Own(const std::string& path) const
    {
        if (geteuid() == 0) {
            EXPECT_EQ(0, lchown(path.c_str(), uid, gid)) << path;
        }
    }

    // Runs body as the player in a child process; true when it returned true.
    bool Run(const std::function<bool()>& body) const
    {
        return InChild([&] {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) return false;
            return body();
        });
    }
};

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
        // The same text read from memory gives the same fields.
        Settings parsed;
        parsed.Parse(c.file.data(), c.file.size());
        ExpectSameFields(expected, parsed, std::string(c.label) + ", from memory");
    }
}

// The text of a save is what SaveTo writes, and it reads back as the settings it came from.
TEST(SettingsFile, TextIsWhatASaveWritesAndReadsBack)
{
    TempDir dir;
    const std::string path = dir.File("Kaldrex.ini");
    EXPECT_EQ(kDefaultFile, Settings().Text());
    Settings s;
    s.iScreenWidth = INT_MIN;
    s.iShaderQuality = 7;
    s.bShaders = false;
    s.bMusic = false;
    s.bShowFPS = true;
    s.SaveTo(path.c_str());
    EXPECT_EQ(ReadFile(path), s.Text());
    Settings back;
    back.bShowFPS = false;
    const std::string text = s.Text();
    back.Parse(text.data(), text.size());
    ExpectSameFields(s, back, "read back from memory");
}

// Two sets of settings are equal exactly when each of the eleven fields is; whether a save writes
// the file is no setting.
TEST(SettingsFile, EqualityLooksAtEverySettingAndNothingElse)
{
    const struct {
        const char* label;
        std::function<void(Settings&)> change;
    } cases[] = {
        {"iScreenWidth", [](Settings& s) { s.iScreenWidth = 801; }},
        {"iScreenHeight", [](Settings& s) { s.iScreenHeight = 601; }},
        {"iShaderQuality", [](Settings& s) { s.iShaderQuality = 2; }},
        {"iDifficulty", [](Settings& s) { s.iDifficulty = 0; }},
        {"bFullscreen", [](Settings& s) { s.bFullscreen = true; }},
        {"bShaders", [](Settings& s) { s.bShaders = false; }},
        {"bBloom", [](Settings& s) { s.bBloom = false; }},
        {"bVBOs", [](Settings& s) { s.bVBOs = false; }},
        {"bMusic", [](Settings& s) { s.bMusic = false; }},
        {"bAutofire", [](Settings& s) { s.bAutofire = true; }},
        {"bShowFPS", [](Settings& s) { s.bShowFPS = true; }},
    };
    for (const auto& c : cases) {
        Settings changed;
        c.change(changed);
        EXPECT_FALSE(changed == Settings()) << c.label;
        EXPECT_TRUE(changed != Settings()) << c.label;
        EXPECT_TRUE(changed == changed) << c.label;
    }
    Settings replayed;
    replayed.persistent = false;
    EXPECT_TRUE(replayed == Settings());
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
    testsupport::UnusualSettings().SaveTo(path.c_str());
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
    ASSERT_EQ(0, chdir(dir.path().c_str()));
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

    // A full disk: the new settings go to a file that may hold no more than 40 bytes.
    WriteFile(path, old);
    EXPECT_TRUE(InChild([&] {
        const rlimit small = {40, 40};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
        s.SaveTo(path.c_str());
        return true;
    }));
    EXPECT_EQ(old, ReadFile(path));
    EXPECT_EQ(std::vector<std::string>{"Kaldrex.ini"}, Names(dir.path())) << "the half-written file is cleared away";

    // A folder where the new file cannot be made at all (root could make it anyway).
    const Player player;
    if (player.available) {
        player.Own(dir.path());
        player.Own(path);
        ASSERT_EQ(0, chmod(dir.path().c_str(), 0555));
        EXPECT_TRUE(player.Run([&] {
            s.SaveTo(path.c_str());
            return true;
        }));
        ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
        EXPECT_EQ(old, ReadFile(path));
    } else {
        std::printf("skipped the read-only folder: %s\n", player.why.c_str());
    }

    // And a save that can complete replaces the file whole, leaving nothing beside it.
    s.SaveTo(path.c_str());
    EXPECT_EQ(0u, ReadFile(path).find("iScreenWidth: 640\n"));
    EXPECT_EQ(std::vector<std::string>{"Kaldrex.ini"}, Names(dir.path()));
}

// A link planted where the save used to put its scratch file: neither the file it names nor the
// link itself may be touched, and Kaldrex.ini must come out a plain file.
TEST(SettingsSave, ALinkPlantedBesideTheFileIsNotWrittenThrough)
{
    TempDir dir;
    TempDir elsewhere;
    const std::string path = dir.File("Kaldrex.ini");
    const std::string victim = elsewhere.File("victim.txt");
    WriteFile(victim, "precious\n");
    const std::string missing = elsewhere.File("created.txt");
    ASSERT_EQ(0, symlink(victim.c_str(), (path + ".tmp").c_str()));
    ASSERT_EQ(0, symlink(missing.c_str(), (path + ".new").c_str()));

    Settings s;
    s.iDifficulty = 2;
    s.SaveTo(path.c_str());

    EXPECT_EQ("precious\n", ReadFile(victim));
    EXPECT_FALSE(Exists(missing));
    struct stat st;
    ASSERT_EQ(0, lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(std::string::npos, ReadFile(path).find("iDifficulty: 2\n"));
    ASSERT_EQ(0, lstat((path + ".tmp").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ((std::vector<std::string>{"Kaldrex.ini", "Kaldrex.ini.new", "Kaldrex.ini.tmp"}), Names(dir.path()));
}

// As an ordinary player: a file made read-only keeps its text and its mode, settings stay in memory.
TEST(SettingsSave, AFileThePlayerCannotWriteStaysUntouched)
{
    const Player player;
    if (!player.available) GTEST_SKIP() << player.why;
    for (const mode_t mode : {mode_t(0444), mode_t(0000), mode_t(0400), mode_t(0555)}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const std::string path = dir.File("Kaldrex.ini");
        WriteFile(path, "bMusic: 0\n");
        ASSERT_EQ(0, chmod(path.c_str(), mode));
        player.Own(dir.path());
        player.Own(path);
        EXPECT_TRUE(player.Run([&] {
            Settings s;
            s.bMusic = true;
            s.iScreenWidth = 1280;
            s.SaveTo(path.c_str());
            return s.bMusic && s.iScreenWidth == 1280;
        }));
        EXPECT_EQ("bMusic: 0\n", ReadFile(path));
        EXPECT_EQ(mode, ModeOf(path));
        EXPECT_EQ(std::vector<std::string>{"Kaldrex.ini"}, Names(dir.path()));
    }
}

// The saved file keeps the old file's permissions; a first save makes an ordinary new file.
TEST(SettingsSave, ASavedFileKeepsTheOldFilesMode)
{
    const mode_t mask = umask(022);
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(0666), mode_t(0604)}) {
        TempDir dir;
        const std::string path = dir.File("Kaldrex.ini");
        WriteFile(path, "bMusic: 0\n");
        ASSERT_EQ(0, chmod(path.c_str(), mode));
        Settings().SaveTo(path.c_str());
        EXPECT_EQ(kDefaultFile, ReadFile(path)) << mode;
        EXPECT_EQ(mode, ModeOf(path)) << mode;
    }
    TempDir dir;
    const std::string path = dir.File("Kaldrex.ini");
    Settings().SaveTo(path.c_str());
    EXPECT_EQ(mode_t(0644), ModeOf(path)) << "a first save";
    umask(mask);
}

// A Kaldrex.ini linked to a copy kept elsewhere stays a link; the copy it names gets the settings.
TEST(SettingsSave, ThroughALinkTheFileItNamesIsReplaced)
{
    struct Case {
        const char* label;
        std::function<void(const TempDir& dir, const TempDir& elsewhere)> plant;
        const char* copy;   // the file that must then hold the settings
    };
    const Case cases[] = {
        {"absolute link",
         [](const TempDir& d, const TempDir& e) { symlink(e.File("copy.ini").c_str(), d.File("Kaldrex.ini").c_str()); },
         "copy.ini"},
        {"relative link",
         [](const TempDir& d, const TempDir& e) {
             const std::string up = "../" + e.path().substr(e.path().rfind('/') + 1) + "/copy.ini";
             symlink(up.c_str(), d.File("Kaldrex.ini").c_str());
         },
         "copy.ini"},
        {"a link to a link",
         [](const TempDir& d, const TempDir& e) {
             symlink("copy.ini", e.File("middle.ini").c_str());
             symlink(e.File("middle.ini").c_str(), d.File("Kaldrex.ini").c_str());
         },
         "copy.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir, elsewhere;
        WriteFile(elsewhere.File("copy.ini"), "bMusic: 0\n");
        ASSERT_EQ(0, chmod(elsewhere.File("copy.ini").c_str(), 0600));
        c.plant(dir, elsewhere);
        const std::vector<std::string> before = Names(elsewhere.path());
        Settings s;
        s.iScreenWidth = 1600;
        s.SaveTo(dir.File("Kaldrex.ini").c_str());

        struct stat st;
        ASSERT_EQ(0, lstat(dir.File("Kaldrex.ini").c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(0, lstat(elsewhere.File(c.copy).c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(0u, ReadFile(elsewhere.File(c.copy)).find("iScreenWidth: 1600\n"));
        EXPECT_EQ(mode_t(0600), st.st_mode & 07777);
        EXPECT_EQ(before, Names(elsewhere.path())) << "nothing left beside the copy";
        EXPECT_EQ(std::vector<std::string>{"Kaldrex.ini"}, Names(dir.path()));
        Settings back;
        back.Load(dir.File("Kaldrex.ini").c_str());
        EXPECT_EQ(1600, back.iScreenWidth);
    }

    // Links that go round in a circle name no file: nothing is written.
    TempDir dir;
    ASSERT_EQ(0, symlink("b.ini", dir.File("Kaldrex.ini").c_str()));
    ASSERT_EQ(0, symlink("Kaldrex.ini", dir.File("b.ini").c_str()));
    Settings().SaveTo(dir.File("Kaldrex.ini").c_str());
    EXPECT_EQ((std::vector<std::string>{"Kaldrex.ini", "b.ini"}), Names(dir.path()));
}

// What no settings file is made of: read at once as no file at all, and never replaced by a save.
TEST(SettingsFile, OnlyARegularFileOfReasonableSizeIsRead)
{
    struct Case {
        const char* label;
        std::function<bool(const std::string& path)> plant;
        bool regular;   // a regular file the save may then replace
    };
    const Case cases[] = {
        {"a FIFO without a writer", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, false},
        {"a link to /dev/zero", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }, false},
        {"a link to /dev/null", [](const std::string& p) { return symlink("/dev/null", p.c_str()) == 0; }, false},
        {"a sparse file of 4 GiB behind a good line",
         [](const std::string& p) {
             WriteFile(p, "bMusic: 0\n");
             return truncate(p.c_str(), 4LL << 30) == 0;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string path = dir.File("Kaldrex.ini");
        ASSERT_TRUE(c.plant(path));
        EXPECT_TRUE(InChild([&] {
            Settings s;
            s.Load(path.c_str());
            return s.bMusic;   // the line of the huge file is not taken either
        }, 5)) << "the read blocked, took too long or read something";

        Settings s;
        s.iDifficulty = 0;
        EXPECT_TRUE(InChild([&] {
            s.SaveTo(path.c_str());
            return true;
        }, 5));
        struct stat st;
        ASSERT_EQ(0, lstat(path.c_str(), &st));
        if (c.regular) {
            EXPECT_EQ(0u, ReadFile(path).find("iScreenWidth: 800\n"));
        } else {
            EXPECT_FALSE(S_ISREG(st.st_mode)) << "left as it was";
        }
    }
}
