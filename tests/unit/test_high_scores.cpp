// The table of the ten best games: its order, its ties and its ten places, its file (written whole,
// never through a link; a damaged, locked, linked or huge file left as it is and read as empty),
// and one entry per game however often the game is counted.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/GameFolders.h"
#include "base/HighScores.h"
#include "support/InChild.h"
#include "support/TempDir.h"

using testsupport::TempDir;

namespace {

HighScore Game(int64_t score, const char* date = "2027-01-02", Reach reach = Reach::LevelStart, int difficulty = 1)
{
    HighScore h;
    h.score = score;
    h.difficulty = difficulty;
    h.date = date;
    h.reach = reach;
    return h;
}

std::vector<int64_t> Scores(const std::vector<HighScore>& table)
{
    std::vector<int64_t> scores;
    for (const HighScore& h : table) scores.push_back(h.score);
    return scores;
}

// Gives an empty text for a file that cannot be opened, so a match with a text that is not empty
// also proves that the file is there.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before anything compares them.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kGoodTable = "kaldrex-high-scores 1\n900 2 2026-12-30 destroyed\n40 0 2027-01-01 start\n";

TEST(HighScoreTable, BestFirstTiesKeepTheEarlierGameAndTenPlaces)
{
    std::vector<HighScore> table;
    // Insert returns the place the game took, counted from 0, or kEntries when it took none.
    EXPECT_EQ(HighScores::Insert(table, Game(50)), 0u);
    EXPECT_EQ(HighScores::Insert(table, Game(70)), 0u);
    EXPECT_EQ(HighScores::Insert(table, Game(10)), 2u);
    EXPECT_EQ(HighScores::Insert(table, Game(50, "2027-01-03")), 2u) << "a tie goes after the earlier game";
    EXPECT_EQ(Scores(table), (std::vector<int64_t>{70, 50, 50, 10}));
    EXPECT_EQ(table[1].date, "2027-01-02");
    EXPECT_EQ(table[2].date, "2027-01-03");

    for (int64_t s : {5, 4, 3, 2, 1, 0}) HighScores::Insert(table, Game(s));
    ASSERT_EQ(table.size(), 10u);
    // Full: a game below the last, or level with it, is not among the ten; a better one pushes the last out.
    EXPECT_EQ(HighScores::Insert(table, Game(0)), HighScores::kEntries);
    EXPECT_EQ(HighScores::Insert(table, Game(-1)), HighScores::kEntries);
    // 6 goes in behind 70, 50, 50 and 10, at place 4, and pushes out the 0. Then 1000 pushes out
    // the 1, which leaves 2 last.
    EXPECT_EQ(HighScores::Insert(table, Game(6)), 4u);
    EXPECT_EQ(Scores(table), (std::vector<int64_t>{70, 50, 50, 10, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(HighScores::Insert(table, Game(1000)), 0u);
    EXPECT_EQ(table.size(), 10u);
    EXPECT_EQ(table.back().score, 2);
}

TEST(HighScoreTable, TheFileTextReadsBackAndAnythingElseIsDamaged)
{
    std::vector<HighScore> table = {Game(5230, "2027-01-02", Reach::BossDestroyed, 2),
                                    Game(800, "2026-11-30", Reach::BossReached, 0), Game(0, "2026-01-01")};
    const std::string text = HighScores::Text(table);
    EXPECT_EQ(text, "kaldrex-high-scores 1\n5230 2 2027-01-02 destroyed\n800 0 2026-11-30 boss\n0 1 2026-01-01 start\n");
    std::vector<HighScore> read;
    ASSERT_TRUE(HighScores::Parse(text, &read));
    EXPECT_EQ(read, table);
    // Hand-kept files: line ends of either kind, blank lines, any order, more than ten games.
    std::string many = "kaldrex-high-scores 1\r\n\r\n";
    for (int i = 1; i <= 12; ++i) many += std::to_string(i * 10) + " 1 2027-01-02 start\n";
    ASSERT_TRUE(HighScores::Parse(many, &read));
    // Twelve games in rising order come back best first and cut to ten: 20 and 10 are gone.
    EXPECT_EQ(Scores(read), (std::vector<int64_t>{120, 110, 100, 90, 80, 70, 60, 50, 40, 30}));
    // A header alone is a whole table without games, unlike an empty file, which counts as
    // damaged.
    ASSERT_TRUE(HighScores::Parse("kaldrex-high-scores 1\n", &read));
    EXPECT_TRUE(read.empty());

    const char* const damaged[] = {
        "",
        "900 2 2026-12-30 destroyed\n",                          // no header
        "kaldrex-high-scores 2\n900 2 2026-12-30 destroyed\n",   // a newer game's table
        "kaldrex-high-scores 1\n-5 1 2027-01-02 start\n",
        "kaldrex-high-scores 1\n5x 1 2027-01-02 start\n",
        "kaldrex-high-scores 1\n+5 1 2027-01-02 start\n",
        "kaldrex-high-scores 1\n99999999999999999999 1 2027-01-02 start\n",
        "kaldrex-high-scores 1\n5 one 2027-01-02 start\n",
        "kaldrex-high-scores 1\n5 1 2027-1-2 start\n",
        "kaldrex-high-scores 1\n5 1 2027-01-02 won\n",
        "kaldrex-high-scores 1\n5 1 2027-01-02\n",
        "kaldrex-high-scores 1\n5 1 2027-01-02 start and more\n",
        "kaldrex-high-scores 1\n5 1 2027-01-02 start\n6 1 2027-01-02 won\n",   // a fault after a good game
    };
    for (const char* d : damaged) {
        SCOPED_TRACE(d);
        // One game is put in first, so an empty result proves that a failed Parse clears the
        // caller's list and keeps no good line read before the fault.
        read = {Game(1)};
        EXPECT_FALSE(HighScores::Parse(d, &read));
        EXPECT_TRUE(read.empty());
    }
    // sizeof less 1 keeps the NUL inside the text and drops only the one that ends the literal.
    // Built from the pointer alone, the string would stop at the inner NUL and be a good table.
    static const char kWithNul[] = "kaldrex-high-scores 1\n5 1 2027-01-02 start\n\0\n";
    EXPECT_FALSE(HighScores::Parse(std::string(kWithNul, sizeof kWithNul - 1), &read)) << "a NUL byte";
}

// Runs body in a child process; true when it returned true. As root, the child plays an ordinary
// player (the user nobody), for whom permission bits count.
bool AsPlayer(const std::vector<std::string>& give, const std::function<bool()>& body)
{
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) return false;
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        // The player must own the folder and the file, or a save could fail merely for want of
        // rights in the folder and prove nothing. lchown changes a link itself, not its target.
        for (const std::string& path : give)
            if (lchown(path.c_str(), uid, gid) != 0) return false;
    }
    return testsupport::InChild([&] {
        // setuid comes last because clearing the groups and changing the group need root's rights.
        // Only the child gives them up, so the test can still restore modes and clean up.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) return false;
        return body();
    });
}

// The table is one object for the whole process, so SetUp loads it from a fresh folder and
// TearDown empties it for the next test. dir must stay declared above path: members are
// initialised in that order, and path is made from dir.
class HighScoreFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("Kaldrex.scores");
    HighScores& table = HighScores::Instance();

    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        GameFolders::Instance().data = dir.path();
        // Set for each test, because one of them switches it off and TearDown does not restore it.
        table.persistent = true;
        table.Load(path);
    }
    void TearDown() override
    {
        GameFolders::Instance().data.clear();
        table.entries.clear();
        table.leftAlone = false;
    }
};

TEST_F(HighScoreFile, AMissingFileIsAnEmptyTableAndASaveMakesItWhole)
{
    EXPECT_TRUE(table.entries.empty());
    EXPECT_FALSE(table.leftAlone);
    EXPECT_EQ(table.Listing(), "No high scores yet.\n");
    table.entries = {Game(70, "2027-01-02", Reach::BossReached)};
    // The umask is fixed so that the 0644 expected below does not depend on who runs the test. It
    // belongs to the whole process, so it is put back right after the save.
    const mode_t mask = umask(022);
    EXPECT_TRUE(table.SaveTo(path));
    umask(mask);
    EXPECT_EQ(ReadFile(path), "kaldrex-high-scores 1\n70 1 2027-01-02 boss\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Kaldrex.scores"}) << "no scratch file is left";
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // A table kept private stays private.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    table.Load(path);
    EXPECT_EQ(Scores(table.entries), std::vector<int64_t>{70});
    table.entries.push_back(Game(5));
    EXPECT_TRUE(table.SaveTo(path));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(table.Listing().find(" 1.     70  Normal      2027-01-02  boss reached\n"), std::string::npos)
        << table.Listing();
}

TEST_F(HighScoreFile, ADamagedHugeOrLinkedFileIsLeftAsItIsAndReadAsEmpty)
{
    const std::string elsewhere = dir.File("kept-elsewhere");
    WriteFile(elsewhere, kGoodTable);
    // The huge file differs from a good table only by blank lines, which Parse accepts, so its
    // size alone must rule it out. The link leads to a good table, so any entries would show that
    // Load followed it. A FIFO without a writer would hold up a plain open for reading, so Load
    // must not wait on it.
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"damaged", [&] { WriteFile(path, "kaldrex-high-scores 1\n900 2 yesterday destroyed\n"); }},
        {"huge", [&] { WriteFile(path, kGoodTable + std::string(size_t(HighScores::kLargestFile), '\n')); }},
        {"a link to a good table", [&] { ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a folder", [&] { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        c.plant();
        // The check keeps ReadFile away from the FIFO, where it would wait for a writer. It
        // follows links, so in the link case this is the target's text.
        const std::string before = std::filesystem::is_regular_file(path) ? ReadFile(path) : "";
        table.Load(path);
        EXPECT_TRUE(table.entries.empty());
        EXPECT_TRUE(table.leftAlone);
        EXPECT_FALSE(table.problem.empty());
        table.entries = {Game(5000)};
        EXPECT_FALSE(table.SaveTo(path));
        if (!before.empty()) {
            EXPECT_EQ(ReadFile(path), before);
        }
        EXPECT_EQ(ReadFile(elsewhere), kGoodTable);
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Kaldrex.scores", "kept-elsewhere"}));
    }
    // The last round left a folder here, so the link is planted again. lstat then looks at the
    // link itself, where stat would follow it.
    std::filesystem::remove_all(path);
    ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
    table.Load(path);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
}

TEST_F(HighScoreFile, ALinkPlantedAfterTheReadIsNeverWrittenThrough)
{
    const std::string victim = dir.File("victim");
    WriteFile(victim, "precious\n");
    // SetUp loaded the table while no file was there, so leftAlone is false and SaveTo has to
    // notice the link by itself.
    table.entries = {Game(10)};
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    EXPECT_FALSE(table.SaveTo(path));
    EXPECT_EQ(ReadFile(victim), "precious\n");
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// As an ordinary player: a table that cannot be read counts as none, a read-only one is shown as it
// stands, and neither is ever replaced.
TEST_F(HighScoreFile, ALockedFileIsLeftAsItIs)
{
    if (geteuid() == 0 && !getpwnam("nobody")) GTEST_SKIP() << "running as root without a user nobody";
    // Modes 0000 and 0200 cannot be read, so the table is empty; 0444 and 0400 can, so both games
    // show. 0200 would allow writing, yet that file must stay too.
    const struct {
        mode_t mode;
        size_t entries;
    } cases[] = {{0000, 0}, {0200, 0}, {0444, 2}, {0400, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteFile(path, kGoodTable);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        // The body runs in a child, so its changes to the table stay there and only true or false
        // comes back. The new best score ensures that a save would change the file.
        EXPECT_TRUE(AsPlayer({dir.path(), path}, [&] {
            HighScores& t = HighScores::Instance();
            t.Load(path);
            if (t.entries.size() != c.entries || !t.leftAlone) return false;
            t.entries.insert(t.entries.begin(), Game(99999));
            return !t.SaveTo(path);
        }));
        // Lets the check below read the file and the next round write it again, which the mode
        // under test can forbid when the test does not run as root.
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        EXPECT_EQ(ReadFile(path), kGoodTable);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Kaldrex.scores"});
    }
}

TEST_F(HighScoreFile, AGameHasOneEntryHoweverOftenItIsCounted)
{
    WriteFile(path, kGoodTable);
    table.Load(path);
    table.Count(10, 1, Reach::LevelStart);
    EXPECT_EQ(Scores(table.entries), (std::vector<int64_t>{900, 40})) << "no game is under way";

    table.NewGame();
    // Each Count of the same game updates its one entry: 300 becomes 5300 and does not stay in the
    // table beside it.
    table.Count(300, 1, Reach::BossReached);
    table.Count(5300, 1, Reach::BossDestroyed);   // the boss falls
    table.Count(5300, 1, Reach::BossDestroyed);   // then the ship is lost: nothing new
    ASSERT_EQ(Scores(table.entries), (std::vector<int64_t>{5300, 900, 40}));
    EXPECT_EQ(table.entries[0].reach, Reach::BossDestroyed);
    // Count sets the date itself, so only its length is checked: ten characters, as in 2027-01-02.
    EXPECT_EQ(table.entries[0].date.size(), 10u);
    std::vector<HighScore> saved;
    ASSERT_TRUE(HighScores::Parse(ReadFile(path), &saved));
    EXPECT_EQ(saved, table.entries);
    EXPECT_EQ(table.Best(0), 5300);
    EXPECT_EQ(table.Best(6000), 6000);

    // A game counted meanwhile by another game in the same folder is kept.
    WriteFile(path, "kaldrex-high-scores 1\n7000 0 2027-01-02 start\n" + ReadFile(path).substr(22));
    // The 7000 went straight into the file, after the 22 bytes of the header line, and the table
    // in memory never had it. That it survives shows that Count takes in the file's games before
    // it saves; otherwise the save would wipe out the other game's entry.
    table.NewGame();
    table.Count(50, 2, Reach::LevelStart);
    ASSERT_TRUE(HighScores::Parse(ReadFile(path), &saved));
    EXPECT_EQ(Scores(saved), (std::vector<int64_t>{7000, 5300, 900, 50, 40}));

    // Replays and scripts count in memory only.
    const std::string before = ReadFile(path);
    table.persistent = false;
    table.NewGame();
    table.Count(8000, 1, Reach::BossDestroyed);
    EXPECT_EQ(table.Best(0), 8000);
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
