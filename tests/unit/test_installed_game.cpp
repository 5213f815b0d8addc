// An installed game finds its data from its own place and plays in the player's folder, with res/
// linked to the data; a game run from its build folder plays where it is.
#include "app/InstalledGame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives the target exactly as stored in the symlink, or "" when the path is missing or is no link.
// readlink writes no terminating zero, so the string is built from the returned length.
std::string Link(const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? "" : std::string(target, size_t(n));
}

std::string Text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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

TEST(XdgFolder, FromTheVariableElseUnderHome)
{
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
        EXPECT_EQ(XdgFolder(c.xdg, c.home, ".local/share"), c.dir)
            << (c.xdg ? c.xdg : "(null)") << " " << (c.home ? c.home : "(null)");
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

// Games started at the same moment, each in a process of its own as the player would start them, all
// released at once: every one of them must find its folder made and res pointing at the data.
TEST_F(Installed, GamesStartedTogetherAllEnterThePlayersFolder)
{
    MakeDir("data");
    MakeDir("old-data");
    const std::string data = root + "/data";
    for (const char* before : {"nothing", "an older install's link"}) {
        SCOPED_TRACE(before);
        const std::string player = root + "/" + (before[0] == 'n' ? "fresh" : "older") + "/kaldrex";
        if (before[0] != 'n') {
            MakeDir(player.substr(root.size() + 1));
            ASSERT_EQ(symlink((root + "/old-data").c_str(), (player + "/res").c_str()), 0);
        }
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> games;
        for (int i = 0; i < 12; ++i) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(gate[1]);
                char go;
                (void)!read(gate[0], &go, 1);   // returns when the parent closes its end
                std::string error;
                const bool entered = EnterPlayerDir(data, player, &error);
                if (!entered) std::fprintf(stderr, "%s\n", error.c_str());
                _exit(entered && Cwd() == player ? 0 : 1);
            }
            games.push_back(pid);
        }
        close(gate[0]);
        close(gate[1]);
        int started = 0;
        for (pid_t pid : games) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            started += WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        EXPECT_EQ(started, 12);
        EXPECT_EQ(Link(player + "/res"), data);
        EXPECT_EQ(system(("test \"$(ls -A '" + player + "')\" = res").c_str()), 0) << "no scratch links left behind";
    }
}

// Settings of an older install lay in the data folder; they move to the configuration folder once.
TEST_F(Installed, OldSettingsMoveOnceAndAreNeverLost)
{
    MakeDir("data");
    MakeDir("config");
    MakeDir("elsewhere");
    const std::string oldPath = root + "/data/Kaldrex.ini";
    const std::string newPath = root + "/config/Kaldrex.ini";

    // Nothing to move.
    EXPECT_EQ(MoveOldSettings(oldPath, newPath), newPath);

    // Moved, with the file's own permissions.
    std::ofstream(oldPath) << "iDifficulty: 2\n";
    ASSERT_EQ(chmod(oldPath.c_str(), 0640), 0);
    EXPECT_EQ(MoveOldSettings(oldPath, newPath), newPath);
    EXPECT_EQ(Text(newPath), "iDifficulty: 2\n");
    EXPECT_FALSE(std::ifstream(oldPath).good()) << "moved, not copied";
    struct stat st;
    ASSERT_EQ(stat(newPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Settings already at the new place win; the old file stays as it is.
    std::ofstream(oldPath) << "iDifficulty: 0\n";
    EXPECT_EQ(MoveOldSettings(oldPath, newPath), newPath);
    EXPECT_EQ(Text(newPath), "iDifficulty: 2\n");
    EXPECT_EQ(Text(oldPath), "iDifficulty: 0\n");

    // No configuration folder to move them to: they are read where they are, and stay.
    EXPECT_EQ(MoveOldSettings(oldPath, root + "/missing/Kaldrex.ini"), oldPath);
    EXPECT_EQ(Text(oldPath), "iDifficulty: 0\n");

    // A relative link to settings kept elsewhere moves as a link to the same file.
    ASSERT_EQ(unlink(oldPath.c_str()), 0);
    ASSERT_EQ(unlink(newPath.c_str()), 0);
    std::ofstream(root + "/elsewhere/mine.ini") << "bMusic: 0\n";
    ASSERT_EQ(symlink("../elsewhere/mine.ini", oldPath.c_str()), 0);
    EXPECT_EQ(MoveOldSettings(oldPath, newPath), newPath);
    EXPECT_EQ(Text(newPath), "bMusic: 0\n");
    struct stat link;
    ASSERT_EQ(lstat(newPath.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_NE(lstat(oldPath.c_str(), &link), 0);
}

// ~/.config on another file system than ~/.local/share: the settings are copied whole, then the old
// file goes.
TEST_F(Installed, OldSettingsMoveAcrossFileSystems)
{
    struct stat here, shm;
    if (stat(root.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    char pattern[] = "/dev/shm/kaldrex-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string config = pattern;
    MakeDir("data");
    const std::string oldPath = root + "/data/Kaldrex.ini";
    const std::string newPath = config + "/Kaldrex.ini";
    std::ofstream(oldPath) << "iShaderQuality: 2\n";
    EXPECT_EQ(MoveOldSettings(oldPath, newPath), newPath);
    EXPECT_EQ(Text(newPath), "iShaderQuality: 2\n");
    EXPECT_FALSE(std::ifstream(oldPath).good());
    EXPECT_EQ(system(("test \"$(ls -A '" + config + "')\" = Kaldrex.ini").c_str()), 0) << "no scratch file left";
    (void)!system(("rm -rf '" + config + "'").c_str());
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
