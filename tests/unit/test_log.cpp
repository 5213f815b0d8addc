// The log file: exact line shapes, growth within a run, truncation per run, and an unwritable file.
#include "base/LogManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

const char* const kChildTag = "KALDREX_TEST_LOG_CHILD";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs the test in a directory of its own, since the log always goes to the working directory.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, getcwd(previousDir, sizeof previousDir));
        ASSERT_FALSE(folder.path().empty());
        dir = folder.path();
        ASSERT_EQ(0, chdir(dir.c_str()));
        // The first use of the instance may empty the log here; start every test from no file.
        LogManager::Instance();
        std::remove("Kaldrex.log");
    }
    void TearDown() override
    {
        if (chdir(previousDir) != 0) ADD_FAILURE() << "could not return to " << previousDir;
    }
    std::string Contents() const { return ReadFile(dir + "/Kaldrex.log"); }

    // Runs this test program again as a new process in the test's directory, so that it starts a
    // run of its own; the child logs one line naming the tag.
    void RunChild(const char* tag)
    {
        const pid_t pid = fork();
        ASSERT_NE(-1, pid);
        if (pid == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0) {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            setenv(kChildTag, tag, 1);
            setenv("KALDREX_TEST_KEEP_CWD", "1", 1);
            execl("/proc/self/exe", "kaldrex_unit_tests", "--gtest_filter=LogChildRun.WritesOneLine",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(0, WEXITSTATUS(status)) << "child run " << tag;
    }

    char previousDir[4096] = {};
    testsupport::TempDir folder{"kaldrex-log-"};
    std::string dir;
};

}  // namespace

TEST_F(LogFile, PrefixOfEachLevel)
{
    struct Case {
        int line;
        int level;
        const char* expected;
    };
    const Case cases[] = {
        {67, 1, "INFO    src/x.cpp :   67: msg\n"},
        {67, 2, "ERROR   src/x.cpp :   67: msg\n"},
        {67, 3, "WARNING src/x.cpp :   67: msg\n"},
        {67, 4, "TRACE   src/x.cpp :   67: msg\n"},
        {67, 7, "LEVEL7 src/x.cpp :   67: msg\n"},
        {67, 0, "LEVEL0 src/x.cpp :   67: msg\n"},
        {67, -3, "LEVEL-3 src/x.cpp :   67: msg\n"},
        {5, 1, "INFO    src/x.cpp :    5: msg\n"},
        {9999, 1, "INFO    src/x.cpp : 9999: msg\n"},
        {12345, 2, "ERROR   src/x.cpp : 12345: msg\n"},
        {-1, 1, "INFO    src/x.cpp :   -1: msg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::remove("Kaldrex.log");
        EXPECT_EQ(0, LogManager::Instance().Log("src/x.cpp", c.line, c.level, "msg"));
        EXPECT_EQ(c.expected, Contents());
    }
}

TEST_F(LogFile, MessageIsFormattedAndNothingStripped)
{
    LogManager& log = LogManager::Instance();
    EXPECT_EQ(0, log.Log("src/app/Kaldrex.cpp", 12, INFO, "Resolution: %d x %d, %s", 1024, 768, "Windowed"));
    EXPECT_EQ(0, log.Log("src/render/EffectManager.cpp", 140, ERROR, "first\nsecond"));
    // A message that is itself no format string must be passed through "%s" by its caller.
    EXPECT_EQ(0, log.Log("src/world/SceneManager.cpp", 3, TRACE, "%s", "100% done"));
    EXPECT_EQ(0, log.Log("src/a.cpp", 1, INFO, "%s", ""));
    EXPECT_EQ("INFO    src/app/Kaldrex.cpp :   12: Resolution: 1024 x 768, Windowed\n"
              "ERROR   src/render/EffectManager.cpp :  140: first\nsecond\n"
              "TRACE   src/world/SceneManager.cpp :    3: 100% done\n"
              "INFO    src/a.cpp :    1: \n",
              Contents());
}

TEST_F(LogFile, MacroNamesTheCallingFileAndLine)
{
    const int line = __LINE__ + 1;
    LOG(INFO, "here");
    char expected[128];
    std::snprintf(expected, sizeof expected, "INFO    tests/unit/test_log.cpp : %4d: here\n", line);
    EXPECT_EQ(expected, Contents());
}

TEST_F(LogFile, LongMessageIsWrittenWhole)
{
    const std::string text(10000, 'z');
    EXPECT_EQ(0, LogManager::Instance().Log("src/x.cpp", 1, INFO, "%s", text.c_str()));
    EXPECT_EQ("INFO    src/x.cpp :    1: " + text + "\n", Contents());
}

TEST_F(LogFile, UnwritableFileFailsQuietly)
{
    ASSERT_EQ(0, mkdir("Kaldrex.log", 0755));
    EXPECT_NE(0, LogManager::Instance().Log("src/x.cpp", 1, ERROR, "lost %d", 1));
    EXPECT_NE(0, LOG(INFO, "lost too"));
    struct stat st;
    ASSERT_EQ(0, stat("Kaldrex.log", &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(LogFile, EachRunStartsWithAnEmptyLog)
{
    {
        std::ofstream stale("Kaldrex.log");
        stale << "INFO    src/app/Kaldrex.cpp :   60: stale line of an earlier run\n";
    }
    RunChild("first");
    const std::string first = Contents();
    EXPECT_EQ(std::string::npos, first.find("stale")) << first;
    EXPECT_NE(std::string::npos, first.find(": child run first\n")) << first;

    RunChild("second");
    const std::string second = Contents();
    EXPECT_EQ(std::string::npos, second.find("first")) << second;
    // Exactly one line: the truncation happened once, before this run's only line.
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.find('\n'), second.size() - 1) << second;
    EXPECT_EQ(0u, second.find("INFO    tests/unit/test_log.cpp : ")) << second;
    EXPECT_NE(std::string::npos, second.find(": child run second\n")) << second;
}

// A link planted under the log's name, before the run or during it, is replaced by the log: the file
// it points at is neither emptied nor written.
TEST_F(LogFile, APlantedLinkIsReplacedByTheLog)
{
    const std::string outside = dir + "/elsewhere.txt";
    for (const char* when : {"before", "during"}) {
        SCOPED_TRACE(when);
        std::ofstream(outside) << "somebody's file\n";
        std::remove("Kaldrex.log");
        ASSERT_EQ(0, symlink(outside.c_str(), "Kaldrex.log"));
        if (std::string(when) == "before") RunChild("linked");
        else EXPECT_EQ(0, LOG(INFO, "child run linked"));
        EXPECT_EQ("somebody's file\n", ReadFile(outside));
        struct stat st;
        ASSERT_EQ(0, lstat("Kaldrex.log", &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_NE(std::string::npos, Contents().find(": child run linked\n")) << Contents();
        EXPECT_EQ(Contents().find('\n'), Contents().size() - 1) << Contents();
    }
}

// The child side of EachRunStartsWithAnEmptyLog; does nothing in a normal run of the tests.
TEST(LogChildRun, WritesOneLine)
{
    const char* tag = std::getenv(kChildTag);
    if (!tag) GTEST_SKIP() << "runs only as the child of EachRunStartsWithAnEmptyLog";
    LOG(INFO, "child run %s", tag);
}
