// Recorded games: what a recording holds, how the message queue and the counter play it back, and how
// broken recordings and command lines are refused. The queue and counter work without a display, so
// the platform layer itself is driven here.
#include "platform/Recording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Kaldrex.h"
#include "app/RecordedGame.h"
#include "base/Settings.h"
#include "base/TimeManager.h"
#include "platform/Window.h"
#include "support/Argv.h"
#include "support/UnusualSettings.h"

namespace {

using platform::Message;

// The stream is a temporary, closed at the end of the statement, so the file is complete when the
// next call opens it. Binary mode and a std::string keep line ends and NUL bytes as given.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened yields an empty string rather than an error, so callers notice it
// only through their checks on the text.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const kHeader = "kaldrex-recording 1\nseed 77\nfrequency 1000\n";

// Everything the game would see in one pass of its loop: the messages, then (when none waits) the
// counter readings of its frame.
struct Pass {
    // Holds the wParam of key presses only; releases and other messages are taken from the queue
    // and dropped.
    std::vector<uint32_t> keysDown;
    // Absolute counter values, not the differences the recording's lines hold.
    std::vector<int64_t> readings;
};

// Plays a recording as the main loop does: messages until none waits, then `reads` counter readings.
std::vector<Pass> Play(int passes, int reads, bool* quit)
{
    std::vector<Pass> seen;
    *quit = false;
    // `passes` is an upper limit: a replay that runs out earlier posts its quit and ends the loop,
    // so the size of the result tells how many whole passes there were.
    for (int i = 0; i < passes && !*quit; ++i) {
        Pass pass;
        Message m;
        while (platform::PeekMessage(&m)) {
            if (m.message == platform::MSG_QUIT) {
                *quit = true;
                break;
            }
            if (m.message == platform::MSG_KEYDOWN) pass.keysDown.push_back(uint32_t(m.wParam));
        }
        // The break above leaves only the message loop. Without this second check the pass that
        // met the quit would still read the counter and be counted.
        if (*quit) break;
        for (int r = 0; r < reads; ++r) pass.readings.push_back(platform::QueryPerformanceCounter());
        seen.push_back(pass);
    }
    return seen;
}

class Recording : public ::testing::Test {
protected:
    // Recording and replay state lives behind the platform functions, not in the fixture. Ending
    // it here, which also happens after a failed ASSERT has left the test early, keeps it from
    // running on into the next test.
    void TearDown() override
    {
        std::string ignored;
        platform::FinishRecording(&ignored);
    }
};

TEST_F(Recording, HandWrittenScriptDeliversItsKeysBeforeTheFramesItNames)
{
    WriteFile("script.rec", std::string(kHeader) +
                                "setting iDifficulty 2\n"
                                "# two frames, a key press, a frame, the release, two frames\n"
                                "f 16\nf 16\nm 256 38 1\nf 20\nm 257 38 0\np 2\nc 5\nend\n");
    std::vector<platform::RecordedSetting> settings;
    std::string error;
    ASSERT_TRUE(platform::StartReplay("script.rec", true, &settings, &error)) << error;
    // An ASSERT, since settings[0] is read next and an empty vector must stop the test first.
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].name, "iDifficulty");
    EXPECT_EQ(settings[0].value, 2);
    // While a replay runs, the header answers for the clock: its seed is the calendar time and its
    // frequency the counter's.
    EXPECT_EQ(platform::CalendarTime(), 77u);
    EXPECT_EQ(platform::QueryPerformanceFrequency(), 1000);

    bool quit = false;
    // Ten passes are asked for and the script holds five: three f lines and the two of "p 2".
    // Readings add up from zero: 16, 16 + 16 = 32, 32 + 20 = 52, and 52 + 5 = 57 at the end. The
    // press stands between the second and third f, so it arrives in the third pass, ahead of the
    // reading of 52.
    const std::vector<Pass> seen = Play(10, 1, &quit);
    EXPECT_TRUE(quit) << "the replay ends where the recording ends";
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].readings, std::vector<int64_t>{16});
    EXPECT_EQ(seen[1].readings, std::vector<int64_t>{32});
    EXPECT_EQ(seen[2].keysDown, std::vector<uint32_t>{38});
    EXPECT_EQ(seen[2].readings, std::vector<int64_t>{52});
    // "p 2" is two passes; the reading that follows them belongs to the second.
    EXPECT_EQ(seen[3].readings, std::vector<int64_t>{52});
    EXPECT_EQ(seen[4].readings, std::vector<int64_t>{57});
}

TEST_F(Recording, ReadingsTheRecordingDoesNotHoldFindNoTimePassed)
{
    WriteFile("script.rec", std::string(kHeader) + "f 16\nf 16\nend\n");
    std::vector<platform::RecordedSetting> settings;
    std::string error;
    ASSERT_TRUE(platform::StartReplay("script.rec", true, &settings, &error)) << error;
    bool quit = false;
    // Each pass reads the counter twice but the script holds one reading for it. The second read
    // repeats the first (16, 16) and does not use up the next pass's line, so the next pass still
    // gets 32.
    const std::vector<Pass> seen = Play(10, 2, &quit);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].readings, (std::vector<int64_t>{16, 16}));
    EXPECT_EQ(seen[1].readings, (std::vector<int64_t>{32, 32}));
}

TEST_F(Recording, WhatIsRecordedReplaysAsItHappened)
{
    std::string error;
    // The settings are handed over as a plain list, and the check on the text below expects them
    // in this same order.
    ASSERT_TRUE(platform::StartRecording("game.rec", {{"bAutofire", 1}, {"iScreenWidth", 640}}, &error)) << error;
    const uint32_t seed = platform::CalendarTime();
    std::vector<Pass> live;
    // The four frames differ on purpose of coverage: no message, a key, an ignored message with
    // two counter readings, another key. The extra reading in frame 2 has to be recorded and come
    // back within the same pass.
    for (int frame = 0; frame < 4; ++frame) {
        // What the desktop would deliver: a key now and then, and a message the game ignores.
        if (frame == 1) platform::PostMessage(nullptr, platform::MSG_KEYDOWN, platform::KEY_SPACE, 1);
        if (frame == 2) platform::PostMessage(nullptr, platform::MSG_MOUSEMOVE, 0, 0);
        if (frame == 3) platform::PostMessage(nullptr, platform::MSG_KEYDOWN, platform::KEY_LEFT, 1);
        bool quit = false;
        // Play leaves a pass out when it meets a quit; none is posted here, so pass[0] exists.
        std::vector<Pass> pass = Play(1, frame == 2 ? 2 : 1, &quit);
        live.push_back(pass[0]);
    }
    ASSERT_TRUE(platform::FinishRecording(&error)) << error;

    const std::string text = ReadFile("game.rec");
    // rfind with position 0 can match only at the very start, so this tests the prefix without
    // searching the whole text.
    EXPECT_EQ(text.rfind("kaldrex-recording 1\nseed ", 0), 0u) << text;
    EXPECT_NE(text.find("\nsetting bAutofire 1\nsetting iScreenWidth 640\n"), std::string::npos) << text;
    // The press of the space key, as message, wParam and lParam, must stand directly before the
    // reading of its frame; otherwise a replay would deliver it in another pass.
    EXPECT_NE(text.find("\nm 256 32 1\nf "), std::string::npos) << text;
    EXPECT_EQ(text.find("m 512"), std::string::npos) << "mouse moves are left out:\n" << text;
    // The closing line matters to the reader too: a recording without it is refused as incomplete.
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");

    std::vector<platform::RecordedSetting> settings;
    ASSERT_TRUE(platform::StartReplay("game.rec", true, &settings, &error)) << error;
    EXPECT_EQ(platform::CalendarTime(), seed);
    bool quit = false;
    std::vector<Pass> replayed;
    // The calls must have the same shape as the live ones, two reads in frame 2 and one elsewhere,
    // or passes and readings would no longer pair up.
    for (int frame = 0; frame < 4; ++frame) replayed.push_back(Play(1, frame == 2 ? 2 : 1, &quit)[0]);
    ASSERT_EQ(replayed.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(replayed[i].keysDown, live[i].keysDown) << "pass " << i;
        // Readings are replayed from the recording's start: their differences are what the game sees.
        for (size_t r = 0; r < live[i].readings.size(); ++r)
            EXPECT_EQ(replayed[i].readings[r] - replayed[0].readings[0], live[i].readings[r] - live[0].readings[0])
                << "pass " << i << " reading " << r;
    }
    // Everything recorded has been used up, so one more pass finds just the quit. It asks for no
    // readings, as a pass cut off by a quit takes none.
    Play(1, 0, &quit);
    EXPECT_TRUE(quit);
}

TEST_F(Recording, BrokenRecordingsAreRefusedWithAReason)
{
    // An array rather than a pointer, so that sizeof counts the bytes past the embedded NUL. One
    // is taken off for the literal's own terminator; a std::string made from the bare pointer
    // would end at "f 1".
    const char withNul[] = "kaldrex-recording 1\nseed 1\nfrequency 1000\nf 1\0\nend\n";
    const struct {
        std::string text;
        // A piece of the expected message, looked for anywhere in it. Line numbers count from 1
        // and include the header.
        const char* reason;
    } cases[] = {
        {"", "not a Kaldrex recording"},
        {"P6\n640 480\n", "line 1: not a Kaldrex recording"},
        {"kaldrex-recording 2\nseed 1\nfrequency 1000\nend\n", "newer Kaldrex"},
        {"kaldrex-recording 0\n", "not a Kaldrex recording"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nf 16\nf 16\n", "incomplete"},
        {"kaldrex-recording 1\nseed 1\nf 16\nend\n", "seed or counter frequency"},
        {"kaldrex-recording 1\nseed 1\nfrequency 0\nend\n", "line 3: bad counter frequency"},
        {"kaldrex-recording 1\nseed -4\nfrequency 1000\nend\n", "line 2: bad seed"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nf -16\nend\n", "line 4: bad counter reading"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nf 16x\nend\n", "line 4: bad counter reading"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nm 256 38\nend\n", "line 4: bad message"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\np 0\nend\n", "line 4: bad pass count"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nq 1\nend\n", "line 4: unknown record 'q'"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nend\nf 16\n", "line 5: records after the end"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nf 16\nseed 2\nend\n", "line 5: unknown record 'seed'"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\nsetting bMusic\nend\n", "line 4: bad setting"},
        {std::string(withNul, sizeof withNul - 1), "line 4: not text"},
        // What the one line quotes is short and harmless to a terminal.
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\n\x1b[31mred 1\nend\n", "line 4: unknown record '?[31mred'"},
        {"kaldrex-recording 1\nseed 1\nfrequency 1000\n" + std::string(20 << 20, 'z') + " 1\nend\n",
         "line 4: unknown record 'zzzzzzzzzzzzzzzzzzzzzzzz...'"},
        {"kaldrex-recording " + std::string(20 << 20, '0') + "2\nend\n", "line 1: made by a newer Kaldrex (format 2;"},
    };
    for (const auto& c : cases) {
        WriteFile("broken.rec", c.text);
        std::vector<platform::RecordedSetting> settings;
        std::string error;
        // Some of the texts are over 20 million characters long, so only their first 200 go into a
        // failure message.
        EXPECT_FALSE(platform::StartReplay("broken.rec", true, &settings, &error)) << c.text.substr(0, 200);
        EXPECT_NE(error.find(c.reason), std::string::npos) << "for\n" << c.text.substr(0, 200) << "\nsaid: " << error;
        // The limit also holds for the huge inputs: a word is quoted in shortened form, and a
        // format number with millions of leading zeros is reported as plain 2.
        EXPECT_LT(error.size(), 120u) << error.substr(0, 200);
        // Had the refused file been taken on in part, its messages or its closing quit would show
        // up here.
        Message m;
        EXPECT_FALSE(platform::PeekMessage(&m)) << "a refused recording leaves the game live";
    }
    std::vector<platform::RecordedSetting> settings;
    std::string error;
    EXPECT_FALSE(platform::StartReplay("missing.rec", true, &settings, &error));
    // /dev/zero never ends, so it has to be turned down for its kind and not by reading it
    // through. The directory below is refused as well.
    EXPECT_FALSE(platform::StartReplay("/dev/zero", true, &settings, &error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_FALSE(platform::StartReplay(".", true, &settings, &error));
}

// What the host delivers during a replay: the ways out and the game's own quit reach the game, in
// the order they came and ahead of the recording's messages; nothing else does. Over a recording,
// the game's own quit is not written down.
TEST_F(Recording, AReplayTakesOnlyTheWaysOutFromTheHost)
{
    // The one recorded message is a press of key 38, the up arrow, which the host does not post
    // below. Its place in the result therefore shows where the recording's messages begin.
    WriteFile("quiet.rec", std::string(kHeader) + "m 256 38 1\nf 16\nend\n");
    std::vector<platform::RecordedSetting> settings;
    std::string error;
    ASSERT_TRUE(platform::StartReplay("quiet.rec", true, &settings, &error)) << error;
    using platform::PostMessage;
    PostMessage(nullptr, platform::MSG_KEYDOWN, platform::KEY_SPACE, 1);
    PostMessage(nullptr, platform::MSG_KEYDOWN, platform::KEY_ESCAPE, 1);
    PostMessage(nullptr, platform::MSG_ACTIVATE, 0, 0);
    PostMessage(nullptr, platform::MSG_SIZE, 0, 0);
    PostMessage(nullptr, platform::MSG_KEYUP, platform::KEY_ESCAPE, 0xC0000001);
    PostMessage(nullptr, platform::MSG_CLOSE, 0, 0);
    // The exit code travels as the wParam of the quit message, so the 3 marks this quit as the
    // game's own.
    platform::PostQuitMessage(3);
    // The loop stops at the f line, which means that no message waits and a frame is due. The quit
    // that ends a replay is not reached, so the single quit expected is the posted one.
    std::vector<std::pair<uint32_t, platform::WParam>> seen;
    Message m;
    while (platform::PeekMessage(&m)) seen.push_back({m.message, m.wParam});
    // Of the seven messages posted, the space key, the activation, the resize and the release of
    // Escape are gone. The press of Escape, the close and the quit keep their order, and the
    // recorded key follows them.
    const std::vector<std::pair<uint32_t, platform::WParam>> expected = {
        {platform::MSG_KEYDOWN, platform::KEY_ESCAPE}, {platform::MSG_CLOSE, 0}, {platform::MSG_QUIT, 3},
        {platform::MSG_KEYDOWN, platform::KEY_UP}};
    EXPECT_EQ(seen, expected);
    ASSERT_TRUE(platform::FinishRecording(&error)) << error;

    // The second half turns to a live recording. Finishing the replay first lets the same queue be
    // used for it.
    ASSERT_TRUE(platform::StartRecording("quit.rec", {}, &error)) << error;
    PostMessage(nullptr, platform::MSG_KEYDOWN, platform::KEY_ESCAPE, 1);
    platform::PostQuitMessage(0);
    // An empty body is enough: the loop takes both messages off the queue before the recording is
    // finished.
    while (platform::PeekMessage(&m)) {
    }
    ASSERT_TRUE(platform::FinishRecording(&error)) << error;
    const std::string text = ReadFile("quit.rec");
    // The press of Escape is ordinary input and must be written, whereas the quit would have shown
    // as a line starting with "m 18".
    EXPECT_NE(text.find("\nm 256 27 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nm 18 "), std::string::npos) << text;
}

// The counter's readings come from a recording here, so the minute away takes no time at all.
TEST_F(Recording, TheFirstFrameAfterTimeMinimisedCountsFromTheReturn)
{
    // A frequency of 1000000000 makes each count a nanosecond: 60000000000 is a minute and
    // 20000000 is 20 ms.
    WriteFile("away.rec", "kaldrex-recording 1\nseed 1\nfrequency 1000000000\n"
                          "c 0\n"
                          "m 6 65536 0\n"        // minimised
                          "p 3\n"
                          "m 6 1 0\n"            // back, a minute later
                          "c 60000000000\n"
                          "f 20000000\n"         // the first frame back takes 20 ms
                          "end\n");
    std::vector<platform::RecordedSetting> settings;
    std::string error;
    ASSERT_TRUE(platform::StartReplay("away.rec", true, &settings, &error)) << error;
    // MainWindowProc works on the program's own global state, so the flag is kept and put back for
    // the tests that follow.
    const bool wasActive = bActive;
    TimeManager& timer = TimeManager::Instance();
    // Takes the "c 0" reading, which gives the timer its starting point; the result itself means
    // nothing yet.
    timer.GetElapsed();
    // Negative stands for "no frame yet", and is also what the final check sees if no frame ever
    // comes.
    float elapsed = -1.0f;
    // The script needs six rounds: the message of minimising, three idle passes, the message of
    // returning, and the frame. The limit of eight ends the loop if the window stays inactive,
    // where it would otherwise spin on.
    for (int pass = 0; pass < 8 && elapsed < 0.0f; ++pass) {
        Message m;
        // One round handles either a message or a frame, never both.
        if (platform::PeekMessage(&m)) {
            MainWindowProc(nullptr, m.message, m.wParam, m.lParam);
            continue;
        }
        // The reading a minute later has to be used up while the return is handled. If it were
        // still waiting, this call would receive it in place of the one 20 ms after it. While
        // inactive, the timer is not asked at all.
        if (bActive) elapsed = timer.GetElapsed();
    }
    bActive = wasActive;
    EXPECT_FLOAT_EQ(elapsed, 20.0f);
}

// A live game's frames are held back to the shortest frame (sleeps never end early, so however slow
// the machine, the lower bound holds); a replay keeps to its recording's pace alone.
TEST_F(Recording, LiveFramesComeNoFasterThanTheShortestFrameAndReplaysAreNeverHeldBack)
{
    using Clock = std::chrono::steady_clock;
    platform::PaceFrame(0.0);
    Clock::time_point start = Clock::now();
    // Lengths are in seconds: ten frames of 0.004 must take at least 0.040 altogether.
    for (int frame = 0; frame < 10; ++frame) platform::PaceFrame(0.004);
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 0.040);

    WriteFile("fast.rec", std::string(kHeader) + "f 16\nend\n");
    std::vector<platform::RecordedSetting> settings;
    std::string error;
    ASSERT_TRUE(platform::StartReplay("fast.rec", true, &settings, &error)) << error;
    // The time is taken from the steady clock because the platform's counter follows the recording
    // during a replay.
    start = Clock::now();
    // Held back, these frames would take up to 90 seconds, and a single one would already break
    // the limit of 30. That leaves a slow machine ample room.
    for (int frame = 0; frame < 3; ++frame) platform::PaceFrame(30.0);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 30.0);
}

// ParseCommandLine gives -1 when the game should run, 0 when it has printed what was asked for,
// and 2 for a usage error. Only the parsing is tried here: the recordings named in the rows are
// not created by this test.
TEST(CommandLineTest, OptionsAndUsageErrors)
{
    // Some rows belong together. --fast alone is an error but is accepted beside --replay or
    // --script, and --record cannot be joined with either of those. For --size, 16385 is one above
    // the largest side, while 99999999999 does not even fit in 32 bits and must be refused too.
    const struct {
        std::vector<const char*> args;
        int result;
        // Rows that leave this out get null and are checked for the result and the form of the
        // output only.
        const char* named = nullptr;   // what the one line of a usage error names
    } cases[] = {
        {{}, -1},
        {{"--record", "a.rec"}, -1},
        {{"--replay", "a.rec", "--fast"}, -1},
        {{"--script", "a.rec", "--fast"}, -1},
        {{"--script", "a.rec", "--record", "b.rec"}, 2},
        {{"--replay=a.rec", "--capture", ".", "--capture-at", "0,10,300"}, -1},
        {{"--help"}, 0},
        {{"--bogus"}, 2},
        {{"--record"}, 2},
        {{"--fast"}, 2},
        {{"--record", "a", "--replay", "b"}, 2},
        {{"--capture", "."}, 2},
        {{"--capture", ".", "--capture-at", "1,,2"}, 2},
        {{"--capture", ".", "--capture-at", "-1"}, 2},
        {{"stray"}, 2, "stray"},
        {{"--version"}, 0},
        {{"--windowed", "--size", "1024x768"}, -1},
        {{"--fullscreen", "--size=640x480", "--record", "a.rec"}, -1},
        {{"--windowed", "--fullscreen"}, 2, "--windowed and --fullscreen"},
        {{"--fullscreen", "--windowed"}, 2, "--windowed and --fullscreen"},
        {{"--size"}, 2, "--size"},
        {{"--size", "0x600"}, 2, "0x600"},
        {{"--size", "800x0"}, 2, "800x0"},
        {{"--size", "abc"}, 2, "abc"},
        {{"--size", "800"}, 2, "800"},
        {{"--size", "800x"}, 2, "800x"},
        {{"--size", "x600"}, 2, "x600"},
        {{"--size", "800x600x"}, 2, "800x600x"},
        {{"--size", "-800x600"}, 2, "-800x600"},
        {{"--size", "800x+600"}, 2, "800x+600"},
        {{"--size", "16385x600"}, 2, "16385x600"},
        {{"--size", "99999999999x600"}, 2, "99999999999x600"},
        {{"--windowed=yes"}, 2, "--windowed=yes"},
        {{"--bogus"}, 2, "--bogus"},
        // An empty name is a bad value, not a missing option.
        {{"--record", ""}, 2, "--record"},
        {{"--replay="}, 2, "--replay"},
        {{"--script", "", "--fast"}, 2, "--script"},
        {{"--replay", "a.rec", "--capture", "", "--capture-at", "5"}, 2, "--capture"},
        {{"--effects-volume", "0"}, -1},
        {{"--effects-volume=10", "--script", "a.rec"}, -1},
        {{"--effects-volume"}, 2, "--effects-volume"},
        {{"--effects-volume", "11"}, 2, "11"},
        {{"--effects-volume", "-1"}, 2, "-1"},
        {{"--effects-volume", "+5"}, 2, "+5"},
        {{"--effects-volume", "5x"}, 2, "5x"},
        {{"--effects-volume", ""}, 2, "effects volume"},
        {{"--effects-volume", "99999999999999999999"}, 2, "99999999999999999999"},
    };
    for (const auto& c : cases) {
        testsupport::Argv argv(c.args);
        const std::string& shown = argv.shown();
        // Made anew for each row, so that no option carries over from the row before.
        CommandLine options;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = ParseCommandLine(argv.argc(), argv.argv(), &options);
        // Both captures end before the first EXPECT, as a failure printed while they run would be
        // swallowed with the parser's output.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result) << shown;
        // The usage text must begin right after the first line break. If there is neither, find
        // gives npos and npos + 1 wraps to 0, so the two sides differ and empty output fails as
        // well.
        if (result == 2) {
            // One line that names the problem, then the usage.
            EXPECT_EQ(err.find("usage: kaldrex"), err.find('\n') + 1) << shown << "\n" << err;
            if (c.named) {
                // Only the first line is searched, because the usage text after it may name the
                // same option and hide a vague message.
                EXPECT_NE(err.substr(0, err.find('\n')).find(c.named), std::string::npos) << shown << "\n" << err;
            }
            EXPECT_TRUE(out.empty()) << shown;
        }
        // Text that was asked for goes to standard output and leaves standard error empty, the
        // reverse of a usage error. The rows expecting 0 each have an argument, so args[0] can be
        // read.
        if (result == 0) {
            const bool version = std::string(c.args[0]) == "--version";
            EXPECT_NE(out.find(version ? "Kaldrex " : "--replay FILE"), std::string::npos) << shown << "\n" << out;
            EXPECT_TRUE(err.empty()) << shown;
        }
    }
    CommandLine options;
    testsupport::Argv argv({"--replay=a.rec", "--capture", "shots", "--capture-at", "0,10,300"});
    ASSERT_EQ(ParseCommandLine(argv.argc(), argv.argv(), &options), -1);
    EXPECT_EQ(options.replayPath, "a.rec");
    EXPECT_EQ(options.captureDir, "shots");
    EXPECT_EQ(options.captureFrames, (std::vector<int>{0, 10, 300}));
    // -1 means that no volume was given; 0 cannot serve for that, as it is a volume the option
    // accepts.
    EXPECT_EQ(options.effectsVolume, -1);
    // Laid out like main's argv, with the program name first and a null at the end that the count
    // of 3 leaves out. A leading zero is accepted, so "07" gives 7.
    const char* volume[] = {"kaldrex", "--effects-volume", "07", nullptr};
    ASSERT_EQ(ParseCommandLine(3, const_cast<char**>(volume), &options), -1);
    EXPECT_EQ(options.effectsVolume, 7);
}

// The command line's window goes over the settings file and over a script's recorded settings, for
// this run only: nothing is written.
TEST_F(Recording, WindowOptionsOverTheSettingsAndTheRecordingSaveNothing)
{
    WriteFile("window.rec", std::string(kHeader) + "setting iScreenWidth 640\nsetting iScreenHeight 480\n"
                                                   "setting bFullscreen 1\nf 16\nend\n");
    // The later source wins: settings, then the script, then the command line. In the fifth row
    // the script asks for 640 x 480 in full screen, and the options turn both into a 320 x 200
    // window.
    const struct {
        std::vector<const char*> args;
        bool fullscreen;
        int width, height;
    } cases[] = {
        {{}, false, 1280, 1024},
        {{"--fullscreen"}, true, 1280, 1024},
        {{"--size", "1024x768"}, false, 1024, 768},
        {{"--script", "window.rec"}, true, 640, 480},
        {{"--script", "window.rec", "--windowed", "--size", "320x200"}, false, 320, 200},
        {{"--record", "made.rec", "--fullscreen", "--size", "320x200"}, true, 320, 200},
    };
    Settings& s = Settings::Instance();
    const Settings saved = s;
    const int savedWidth = iWindowWidth, savedHeight = iWindowHeight;
    // Removed first, so that a settings file found after a run can only have been written by that
    // run.
    std::remove(Settings::kFileName);
    for (const auto& c : cases) {
        testsupport::Argv argv(c.args);
        const std::string& shown = argv.shown();
        // Each row starts from defaults, because a script in an earlier row has changed the shared
        // settings. The size of 1280 x 1024 plays the part of the settings file.
        s = Settings();
        s.iScreenWidth = 1280;
        s.iScreenHeight = 1024;
        // Zero is no row's expected size, so the checks below prove that StartRun set both values.
        iWindowWidth = iWindowHeight = 0;
        CommandLine options;
        ASSERT_EQ(ParseCommandLine(argv.argc(), argv.argv(), &options), -1) << shown;
        std::string error;
        ASSERT_TRUE(StartRun(options, &error)) << shown << ": " << error;
        EXPECT_EQ(s.bFullscreen, c.fullscreen) << shown;
        EXPECT_EQ(s.iScreenWidth, c.width) << shown;
        EXPECT_EQ(s.iScreenHeight, c.height) << shown;
        EXPECT_EQ(iWindowWidth, c.width) << shown;
        EXPECT_EQ(iWindowHeight, c.height) << shown;
        // Finishing comes before the file checks: it is the last chance for the settings to be
        // saved, and it completes the recording that is read next.
        ASSERT_TRUE(FinishRun(&error)) << shown << ": " << error;
        EXPECT_FALSE(std::ifstream(Settings::kFileName).good()) << shown << ": the settings file is left alone";
        // The recording must hold the size and mode really used, options included, and not the
        // 1280 x 1024 of the settings; a replay would otherwise open another window.
        if (!options.recordPath.empty()) {
            const std::string recording = ReadFile(options.recordPath);
            EXPECT_NE(recording.find("\nsetting iScreenWidth 320\n"), std::string::npos) << recording;
            EXPECT_NE(recording.find("\nsetting bFullscreen 1\n"), std::string::npos) << recording;
        }
    }
    s = saved;
    iWindowWidth = savedWidth;
    iWindowHeight = savedHeight;
}

// A recording that names a window no host can make is refused before the game starts, in one short
// line; the command line's size may still choose one that can be, and a settings file's own size is
// no recording's fault.
TEST_F(Recording, ARecordedWindowThatCannotBeMadeIsRefused)
{
    // Sizes are passed as text and pasted in unchanged, so values outside the range can be written
    // as easily as good ones.
    auto recording = [](const char* width, const char* height) {
        return std::string(kHeader) + "setting iScreenWidth " + width + "\nsetting iScreenHeight " + height +
               "\nf 16\nend\n";
    };
    WriteFile("narrow.rec", recording("0", "600"));
    // 16385 is one above the limit and the 16384 of largest.rec is right on it, so the two files
    // mark both sides of the boundary.
    WriteFile("wide.rec", recording("16385", "600"));
    WriteFile("negative.rec", recording("-800", "-600"));
    WriteFile("largest.rec", recording("16384", "16384"));
    WriteFile("plain.rec", std::string(kHeader) + "f 16\nend\n");
    WriteFile("long.rec", std::string(kHeader) + "setting " + std::string(1 << 20, 'L') + " 1\nf 16\nend\n");
    // The same wide.rec is refused by itself and accepted with --size 640x480, so the check has to
    // look at the size left after the options are applied. Full screen does not excuse a bad size,
    // as the row with negative.rec shows.
    const struct {
        std::vector<const char*> args;
        // The 0 in the row with plain.rec is a width no recording could name. That recording gives
        // no size, so the run must start all the same.
        int settingsWidth;   // of this machine's settings, under a script
        const char* refusal;   // null: the run starts
    } cases[] = {
        {{"--replay", "narrow.rec"}, 800, "narrow.rec: its window of 0 x 600 cannot be made (each side from 1 to 16384)"},
        {{"--script", "wide.rec"}, 800, "wide.rec: its window of 16385 x 600 cannot be made"},
        {{"--replay", "negative.rec", "--fullscreen"}, 800, "negative.rec: its window of -800 x -600 cannot be made"},
        {{"--replay", "wide.rec", "--size", "640x480"}, 800, nullptr},
        {{"--replay", "largest.rec"}, 800, nullptr},
        {{"--script", "plain.rec"}, 0, nullptr},
        // The one line quotes a short piece of a setting's name, as of any word of a recording.
        {{"--replay", "long.rec"}, 800, "long.rec: the recording names an unknown setting 'LLLLLLLLLLLLLLLLLLLLLLLL...'"},
    };
    Settings& s = Settings::Instance();
    const Settings saved = s;
    for (const auto& c : cases) {
        testsupport::Argv argv(c.args);
        s = Settings();
        s.iScreenWidth = c.settingsWidth;
        CommandLine options;
        ASSERT_EQ(ParseCommandLine(argv.argc(), argv.argv(), &options), -1) << argv.shown();
        std::string error;
        // Both directions are tested at once: the run must start exactly when the row has no
        // refusal. EXPECT keeps going after a failure, so FinishRun below is still reached.
        EXPECT_EQ(StartRun(options, &error), c.refusal == nullptr) << argv.shown() << ": " << error;
        if (c.refusal) {
            // Position 0 means that the message opens with the file's name.
            EXPECT_EQ(error.find(c.refusal), 0u) << argv.shown() << ": " << error.substr(0, 200);
        }
        EXPECT_LT(error.size(), 120u) << argv.shown();
        FinishRun(&error);
    }
    s = saved;
}

TEST(CommandLineTest, WindowOfThisRun)
{
    // Values for "not given" are -1 for the mode and 0 for each side. Zero is free for this
    // because --size refuses a side of 0. A repeated --size takes the last value, so 640x480
    // followed by 800x600 gives 800 x 600.
    const struct {
        std::vector<const char*> args;
        int fullscreen, width, height;
    } cases[] = {
        {{}, -1, 0, 0},
        {{"--windowed"}, 0, 0, 0},
        {{"--fullscreen"}, 1, 0, 0},
        {{"--windowed", "--windowed"}, 0, 0, 0},
        {{"--size", "1024x768"}, -1, 1024, 768},
        {{"--size=1x1"}, -1, 1, 1},
        {{"--fullscreen", "--size", "16384x16384"}, 1, 16384, 16384},
        {{"--size", "640x480", "--size", "800x600"}, -1, 800, 600},
    };
    for (const auto& c : cases) {
        testsupport::Argv argv(c.args);
        CommandLine options;
        ASSERT_EQ(ParseCommandLine(argv.argc(), argv.argv(), &options), -1);
        EXPECT_EQ(options.fullscreen, c.fullscreen) << c.args.size();
        EXPECT_EQ(options.width, c.width) << c.args.size();
        EXPECT_EQ(options.height, c.height) << c.args.size();
    }
}

}  // namespace

namespace {

// A recording lists every setting the game started with, in the order of the fields (bVBOs before
// bMusic, unlike the settings file), and a replay of it plays with exactly those settings.
TEST_F(Recording, ARecordingListsEverySettingAndAReplayTakesThemBack)
{
    Settings& s = Settings::Instance();
    const Settings saved = s;
    const int savedWidth = iWindowWidth, savedHeight = iWindowHeight;
    std::remove(Settings::kFileName);

    s = testsupport::UnusualSettings();
    // A separate copy, since `s` refers to the shared settings, which are overwritten before the
    // comparison.
    const Settings recorded = s;

    std::string error;
    // The options are filled in directly, without the parser; fields not set here keep the values
    // of a bare command line.
    CommandLine record;
    record.recordPath = "settings.rec";
    ASSERT_TRUE(StartRun(record, &error)) << error;
    ASSERT_TRUE(FinishRun(&error)) << error;
    const std::string text = ReadFile("settings.rec");
    // One unbroken piece of text is searched for, so a setting that is left out, moved or put in
    // between fails the check as surely as a wrong value.
    EXPECT_NE(text.find("\nsetting iScreenWidth 1024\n"
                        "setting iScreenHeight 768\n"
                        "setting iShaderQuality 2\n"
                        "setting iDifficulty 0\n"
                        "setting bFullscreen 1\n"
                        "setting bShaders 0\n"
                        "setting bBloom 0\n"
                        "setting bVBOs 1\n"
                        "setting bMusic 0\n"
                        "setting bAutofire 1\n"
                        "setting bShowFPS 1\n"),
              std::string::npos)
        << text;

    // The replay starts from the defaults, whatever the settings are when it starts.
    s = Settings();
    // Both values differ from the recorded ones, difficulty 0 and bVBOs 1, so the replay cannot
    // pass by leaving the settings as it found them.
    s.iDifficulty = 2;
    s.bVBOs = false;
    CommandLine replay;
    replay.replayPath = "settings.rec";
    ASSERT_TRUE(StartRun(replay, &error)) << error;
    EXPECT_TRUE(s == recorded) << Settings::Instance().Text();
    EXPECT_FALSE(s.persistent) << "a replay never saves the settings";
    // The window's size comes from the recording as well, as this command line gives none.
    EXPECT_EQ(iWindowWidth, 1024);
    EXPECT_EQ(iWindowHeight, 768);
    // Ends the replay before the settings are put back.
    FinishRun(&error);

    s = saved;
    iWindowWidth = savedWidth;
    iWindowHeight = savedHeight;
}

}  // namespace
