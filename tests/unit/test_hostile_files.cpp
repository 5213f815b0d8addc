// Files that are no game data under the names of game data: a FIFO without a writer (which would
// block an ordinary open for ever), a character device (which never ends), and a regular file far
// larger than any game data. Every reader must come back at once, as for a missing file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/RegularFile.h"
#include "render/EffectManager.h"
#include "render/TgaFile.h"
#include "support/InChild.h"
#include "support/TempDir.h"
#include "test_world_fixture.h"

using namespace worldtest;
using testsupport::InChild;

namespace {

// One kind of hostile file: make creates it at a path where nothing may exist yet and returns
// whether that worked; label names it in failure messages.
struct Plant {
    const char* label;
    std::function<bool(const std::string& path)> make;
};

// A first record that would be read were the rest of the file taken as data.
const char* const kGoodStart = "1\nPlasma\nres/img/bullets/plasma.tga\n1\n1.5\n0.25\n-1\n";

// Order matters: the log test below takes the oversized file as kPlants[3], so a new entry belongs
// at the end.
const Plant kPlants[] = {
    {"a FIFO without a writer", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
    {"a link to /dev/zero", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }},
    {"a link to /dev/urandom", [](const std::string& p) { return symlink("/dev/urandom", p.c_str()) == 0; }},
    {"300 MB of nothing behind a good record",
     [](const std::string& p) {
         // The temporary stream is destroyed at the end of this statement, which writes the record
         // out before truncate changes the file's size by its path.
         std::ofstream(p, std::ios::binary) << kGoodStart;
         // Growing a file with truncate fills the gap with zero bytes, so the reader meets a valid
         // record followed by zeros up to 300 * 1048576 = 314572800 bytes.
         return truncate(p.c_str(), 300LL << 20) == 0;
     }},
};

class HostileFiles : public WorldTest {
protected:
    std::string Planted(const Plant& plant, const char* name)
    {
        // WriteFile serves only to get a path for the name. The empty file it leaves must go
        // again, since mkfifo and symlink fail with EEXIST on a name that is taken.
        const std::string path = WriteFile(name, "");
        unlink(path.c_str());
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failure the path is still returned and the caller carries on.
        EXPECT_TRUE(plant.make(path)) << plant.label;
        return path;
    }
};

TEST_F(HostileFiles, EveryReaderComesBackAtOnceAsForAMissingFile)
{
    struct Reader {
        const char* label;
        // True when the reader gave up on the file, so the lambdas below negate a loader's
        // success. The level file must also have left no enemies in the world.
        std::function<bool(const char* path)> refuses;
    };
    const Reader readers[] = {
        {"gun types", [](const char* p) { return !World().LoadGunTypes(p); }},
        {"enemy types", [](const char* p) { return !World().LoadEnemyTypes(p); }},
        {"level file", [](const char* p) { return !World().LoadLevelFile(p) && World().enemies.empty(); }},
        {"shader text", [](const char* p) { return EffectManager::ReadTextFile(p) == nullptr; }},
        {"TGA image", [](const char* p) { TgaImage image; return !ReadTgaFile(p, image); }},
        {"ground image", [](const char* p) { return !World().BuildTerrain(p); }},
        {"background image", [](const char* p) { return !World().LoadBackground(p); }},
    };
    // Runs on across both loops, giving each of the 4 * 7 pairs a name of its own, hostile0 to
    // hostile27.
    int n = 0;
    for (const Plant& plant : kPlants) {
        for (const Reader& reader : readers) {
            const std::string path = Planted(plant, ("hostile" + std::to_string(n++)).c_str());
            EXPECT_TRUE(InChild([&] { return reader.refuses(path.c_str()); }))
                << reader.label << " of " << plant.label << ": blocked, took too long or read it";
            // Removes the planted entry itself: unlink on a link takes the link away, not the
            // device behind it.
            unlink(path.c_str());
        }
    }
}

TEST_F(HostileFiles, ATypeFileTooLargeToBeGameDataIsLoggedAsSuch)
{
    const std::string path = Planted(kPlants[3], "GunTypes.kdx");
    LogWatch log;
    EXPECT_TRUE(InChild([&] { return !World().LoadGunTypes(path.c_str()); }));
    // The size line carries the full path, the type-file line only the file's name. The whole list
    // is compared, so an extra line or another order fails too.
    const std::vector<std::string> expected = {"Not game data, too large: " + path + " (314572800 bytes)",
                                               "Cant open type-file: GunTypes.kdx"};
    EXPECT_EQ(expected, log.Lines());
    unlink(path.c_str());

    // Just within the bound it is data, however odd: its good record is read.
    const std::string within = WriteFile("within.kdx", kGoodStart);
    // Exactly the limit, which shows that the bound is inclusive. The bytes after the record are
    // zeros.
    ASSERT_EQ(0, truncate(within.c_str(), kMaxTextFileBytes));
    // Both halves are evaluated inside the callable, so the count is taken from the same world the
    // load changed. A load that returned true without adding a gun type would fail here.
    EXPECT_TRUE(InChild([&] { return World().LoadGunTypes(within.c_str()) && World().gunTypes.size() > gunTypeCount; }));
    unlink(within.c_str());
}

TEST(RegularFile, TellsWhyAFileIsRefused)
{
    testsupport::TempDir scratch("kaldrex-regular-");
    const std::string dir = scratch.path();
    const std::string regular = scratch.File("regular.txt");
    std::ofstream(regular, std::ios::binary) << "four";
    const std::string fifo = dir + "/fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    struct Case {
        std::string path;
        // Largest size still accepted: the four-byte file passes with 4 and is TooLarge with 3.
        long long bound;
        FileRefusal refusal;
    };
    // A path that runs through a regular file as if it were a folder counts as Missing, just like
    // a name that isn't there. The folder and /dev/null do exist and are refused for their kind,
    // even without a size limit.
    const Case cases[] = {
        {regular, kNoSizeLimit, FileRefusal::None},
        {regular, 4, FileRefusal::None},
        {regular, 3, FileRefusal::TooLarge},
        {dir + "/no-such-file", kNoSizeLimit, FileRefusal::Missing},
        {regular + "/below-a-file", kNoSizeLimit, FileRefusal::Missing},
        {fifo, kNoSizeLimit, FileRefusal::NotRegular},
        {"/dev/null", kNoSizeLimit, FileRefusal::NotRegular},
        {dir, kNoSizeLimit, FileRefusal::NotRegular},
    };
    for (const Case& c : cases) {
        FileCheck check;
        // Called directly, not through InChild: an open that waited for the FIFO's writer would
        // hang the test itself.
        std::FILE* file = OpenRegularFile(c.path.c_str(), c.bound, &check);
        EXPECT_EQ(int(c.refusal), int(check.refusal)) << c.path << " within " << c.bound;
        EXPECT_EQ(c.refusal == FileRefusal::None, file != nullptr) << c.path;
        if (file) {
            // Eight zeroed bytes for four of text: asking for more than the file holds shows that
            // it ends there, and the zeros left over terminate the string. It also shows that the
            // stream is handed over at its start.
            char text[8] = {};
            EXPECT_EQ(4u, std::fread(text, 1, sizeof text, file));
            EXPECT_STREQ("four", text);
            std::fclose(file);
        }
    }
    unlink(fifo.c_str());
}

// The files the game writes follow no link under their names: a planted link is replaced by the file,
// and whatever it pointed at stays as it was. Anything but a regular file is refused at once.
TEST(RegularFile, WritingFollowsNoLinkAndWritesOnlyARegularFile)
{
    testsupport::TempDir scratch("kaldrex-writing-");
    const std::string dir = scratch.path();
    const std::string outside = scratch.File("outside.txt");
    // A file that can't be opened reads as an empty string, so a lost outside file fails the
    // comparison with "kept" below.
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    struct Case {
        const char* label;
        // Returns void because ASSERT_EQ needs that inside the lambdas. A failure there leaves
        // only the lambda, and the case still runs on.
        std::function<void(const std::string& path)> plant;
        WriteStart start;
        FileRefusal refusal;
        const char* after;   // what the file holds after "new" is written (for a refusal: nullptr)
    };
    // Appending through a link yields "new", not "keptnew": the link is replaced by an empty file,
    // so there is nothing to append to. Only a real file keeps its old text, as in "old new".
    const Case cases[] = {
        {"nothing there", [](const std::string&) {}, WriteStart::Empty, FileRefusal::None, "new"},
        {"a file, emptied", [](const std::string& p) { std::ofstream(p) << "old "; }, WriteStart::Empty,
         FileRefusal::None, "new"},
        {"a file, appended to", [](const std::string& p) { std::ofstream(p) << "old "; }, WriteStart::Append,
         FileRefusal::None, "old new"},
        {"a link to a file elsewhere, emptied",
         [&](const std::string& p) { ASSERT_EQ(0, symlink(outside.c_str(), p.c_str())); }, WriteStart::Empty,
         FileRefusal::None, "new"},
        {"a link to a file elsewhere, appended to",
         [&](const std::string& p) { ASSERT_EQ(0, symlink(outside.c_str(), p.c_str())); }, WriteStart::Append,
         FileRefusal::None, "new"},
        {"a link to nothing (which a create would follow)",
         [&](const std::string& p) { ASSERT_EQ(0, symlink((dir + "/made-through-the-link").c_str(), p.c_str())); },
         WriteStart::Append, FileRefusal::None, "new"},
        {"a link to /dev/full", [](const std::string& p) { ASSERT_EQ(0, symlink("/dev/full", p.c_str())); },
         WriteStart::Append, FileRefusal::None, "new"},
        {"a FIFO without a reader", [](const std::string& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0644)); },
         WriteStart::Append, FileRefusal::NotRegular, nullptr},
        {"a folder", [](const std::string& p) { ASSERT_EQ(0, mkdir(p.c_str(), 0755)); }, WriteStart::Empty,
         FileRefusal::NotRegular, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Written afresh for every case, so damage done by one case can't show up in the next.
        std::ofstream(outside) << "kept";
        const std::string path = dir + "/written" + std::to_string(n++);
        c.plant(path);
        FileCheck check;
        std::FILE* file = OpenRegularFileForWriting(path.c_str(), c.start, &check);
        EXPECT_EQ(int(c.refusal), int(check.refusal));
        ASSERT_EQ(c.after != nullptr, file != nullptr);
        if (file) {
            EXPECT_EQ(3u, std::fwrite("new", 1, 3, file));
            // The three bytes may sit in the stream's buffer until now, so a failed write, such as
            // one that reached /dev/full, would surface here rather than at fwrite.
            EXPECT_EQ(0, std::fclose(file));
            struct stat st;
            // lstat, since stat would follow a surviving link and report the regular file behind
            // it.
            ASSERT_EQ(0, lstat(path.c_str(), &st));
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(c.after, read(path));
        }
        // Checked for refused cases as well: a refusal must not touch the outside file either.
        EXPECT_EQ("kept", read(outside));
        EXPECT_NE(0, access((dir + "/made-through-the-link").c_str(), F_OK));
    }
    FileCheck check;
    // Opening for writing creates the file but not its folder; a missing folder is reported as
    // Missing.
    EXPECT_EQ(nullptr, OpenRegularFileForWriting((dir + "/no-such-folder/file").c_str(), WriteStart::Empty, &check));
    EXPECT_EQ(int(FileRefusal::Missing), int(check.refusal));
}

}  // namespace
