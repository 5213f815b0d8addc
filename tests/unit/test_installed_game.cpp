// An installed game finds its data from its own place and plays in the player's folder, with res/
// linked to the data; a game run from its build folder plays where it is.
#include "app/InstalledGame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Gives the target exactly as stored in the symlink, or "" when the path is missing or is no link.
// readlink writes no terminating zero, so the string is built from the returned length.
std::string Link(const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? "" : std::string(target, size_t(n));
}

std::string Cwd()
{
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

// A folder of its own below the test's working directory, given back as an absolute path.
class Installed : public ::testing::Test {
protected:
    // The starting directory is taken first because the tests move the process elsewhere. mkdtemp
    // overwrites the X's in place, so the pattern has to be a writable array, and root takes the
    // finished name from it.
    void SetUp() override
    {
        start = Cwd();
        char pattern[] = "install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = start + "/" + pattern;
    }
    // A successful EnterPlayerDir leaves the process inside the player's folder; without the way
    // back, the next test would make its folder in there.
    void TearDown() override { ASSERT_EQ(chdir(start.c_str()), 0); }
    // Makes missing parents too and accepts a folder that exists. The path goes through a shell in
    // single quotes, so it may hold spaces but no single quote.
    void MakeDir(const std::string& relative) { ASSERT_EQ(system(("mkdir -p '" + root + "/" + relative + "'").c_str()), 0); }
    std::string start, root;
};

TEST(PlayerDir, FromXdgDataHomeElseHome)
{
    // An absolute xdg wins even without a home; otherwise an absolute home gets
    // /.local/share/kaldrex appended. With neither, the answer is empty.
    const struct {
        const char* xdg;
        const char* home;
        const char* dir;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/kaldrex"},
        {nullptr, "/home/p", "/home/p/.local/share/kaldrex"},
        {"", "/home/p", "/home/p/.local/share/kaldrex"},
        {"relative/data", "/home/p", "/home/p/.local/share/kaldrex"},   // not absolute: as if unset
        {"/x/data", nullptr, "/x/data/kaldrex"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {nullptr, "home", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerDir(c.xdg, c.home), c.dir) << (c.xdg ? c.xdg : "(null)") << " " << (c.home ? c.home : "(null)");
}

TEST_F(Installed, DataIsFoundBesideGamesOrBinOnly)
{
    MakeDir("usr/games");
    MakeDir("usr/bin");
    MakeDir("usr/share/games/kaldrex");
    MakeDir("build/game/res");
    char resolved[PATH_MAX];
    // realpath needs an existing folder, so this comes after MakeDir. The expected value is thus
    // the resolved path, free of links and dot segments.
    ASSERT_NE(realpath((root + "/usr/share/games/kaldrex").c_str(), resolved), nullptr);
    // No executable is created at any of these paths: the lookup works from the path's text and
    // the folders around it.
    EXPECT_EQ(InstalledDataDir(root + "/usr/games/kaldrex"), resolved);
    EXPECT_EQ(InstalledDataDir(root + "/usr/bin/kaldrex"), resolved);
    EXPECT_EQ(InstalledDataDir(root + "/build/game/kaldrex"), "") << "a build's runnable folder";
    EXPECT_EQ(InstalledDataDir("kaldrex"), "");
}

TEST_F(Installed, ThePlayersFolderIsMadeLinkedAndEntered)
{
    MakeDir("data");
    MakeDir("old-data");
    const std::string data = root + "/data";
    // Nothing below root/home exists yet, so the first call has to make the whole chain of
    // folders.
    const std::string player = root + "/home/.local/share/kaldrex";
    std::string error;
    ASSERT_TRUE(EnterPlayerDir(data, player, &error)) << error;
    EXPECT_EQ(Cwd(), player);
    EXPECT_EQ(Link(player + "/res"), data);
    struct stat st;
    ASSERT_EQ(stat(player.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions alone to compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the player's own";

    // Again, with settings of the player's there: they stay.
    std::ofstream(player + "/Kaldrex.ini") << "iDifficulty: 2\n";
    ASSERT_TRUE(EnterPlayerDir(data, player, &error)) << error;
    EXPECT_EQ(Link(player + "/res"), data);
    EXPECT_TRUE(std::ifstream(player + "/Kaldrex.ini").good());

    // Installed elsewhere since: the link follows.
    ASSERT_TRUE(EnterPlayerDir(root + "/old-data", player, &error)) << error;
    EXPECT_EQ(Link(player + "/res"), root + "/old-data");
}

TEST_F(Installed, ARealResFolderIsThePlayersAndStays)
{
    MakeDir("data");
    MakeDir("player/res");
    std::string error;
    ASSERT_TRUE(EnterPlayerDir(root + "/data", root + "/player", &error)) << error;
    struct stat st;
    // lstat looks at res itself; stat would follow a link to the data and report a folder as well,
    // hiding a replacement.
    ASSERT_EQ(lstat((root + "/player/res").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(Installed, AFolderThatCannotBeMadeIsAReason)
{
    MakeDir("data");
    std::ofstream(root + "/file") << "not a folder\n";
    // The first path is itself a file, the second has a file as its parent. Both contain
    // root/file, so one search of the error serves both.
    for (const std::string& player : {root + "/file", root + "/file/kaldrex"}) {
        std::string error;
        EXPECT_FALSE(EnterPlayerDir(root + "/data", player, &error)) << player;
        EXPECT_NE(error.find(root + "/file"), std::string::npos) << error;
        // A failed call must leave the working directory alone, which also keeps the next round
        // independent of this one.
        EXPECT_EQ(Cwd(), start);
    }
}

TEST_F(Installed, AFolderWithoutResIsNamedInTheMessage)
{
    // What may stand in a folder's res: only a folder, or a link that leads to one, holds data.
    MakeDir("data");
    const struct {
        const char* name;
        // Fills a fresh folder for one case. The lambdas capture nothing, which is what lets them
        // convert to this plain function pointer.
        void (*make)(const std::string& folder, const std::string& data);
        bool found;
    } cases[] = {
        {"no-res", [](const std::string&, const std::string&) {}, false},
        {"res-folder", [](const std::string& f, const std::string&) { mkdir((f + "/res").c_str(), 0700); }, true},
        {"res-link", [](const std::string& f, const std::string& d) { (void)!symlink(d.c_str(), (f + "/res").c_str()); },
         true},
        {"res-file", [](const std::string& f, const std::string&) { std::ofstream(f + "/res") << "x\n"; }, false},
        {"res-dangling",
         [](const std::string& f, const std::string&) { (void)!symlink("/nonexistent/res", (f + "/res").c_str()); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDir(c.name);
        const std::string folder = root + "/" + c.name;
        c.make(folder, root + "/data");
        const std::string message = MissingDataMessage(folder);
        if (c.found) {
            EXPECT_EQ(message, "");
        } else {
            // The full stop after the folder pins the end of its name, so a longer path, such as
            // one with /res appended, would not match.
            EXPECT_NE(message.find("no res folder in " + folder + "."), std::string::npos) << message;
        }
    }
}

}  // namespace
