/*
 * Tests the sound manager and the playback layer below it by the lines they log and the samples
 * they put out, and tests the music files by taking their bytes apart. SoundTest points SDL at its
 * disk driver, so the mixer's output goes to a file that grows as it plays; a test waits for a
 * number of frames, reads the file and measures its loudness, its peak or its first sound. The
 * driver is chosen through the environment, so UseDriver has to come before the SoundManager is
 * built. The tests of the files read modules into ModuleFacts and need no sound device.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Settings.h"
#include "platform/Music.h"
#include "sound/SoundManager.h"
#include "support/InChild.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::InChild;

constexpr int kRate = 32000;      // the mixer's output: 16-bit stereo at this rate
// Two channels of two bytes each.
constexpr size_t kFrameBytes = 4;
// Frames the mixer may already have produced when a call returns: the buffer being mixed and
// what the disk driver's file buffer holds.
constexpr size_t kSlackFrames = 4096;

const char* const kMenuTune = "res/snd/menu.ogg";

// Each test runs in a folder of its own that sees the game's res/, so that its Kaldrex.log and
// audio file are its own even when the suite runs in parallel processes.
class SoundTest : public ::testing::Test {
protected:
    // The order matters: home_ is stored before the first assertion because TearDown goes back to
    // it even if SetUp stops there, and audioFile_ must be known before UseDriver hands it to SDL.
    void SetUp() override
    {
        home_ = fs::current_path();
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        fs::create_directory_symlink(home_ / "res", dir_ / "res");
        fs::current_path(dir_);
        audioFile_ = (dir_ / "out.raw").string();
        savedMusic_ = Settings::Instance().bMusic;
        Settings::Instance().bMusic = true;
        UseDriver("disk");
    }

    // The settings are shared by the whole process, so a changed bMusic would reach later tests.
    // Going home comes before folder_ is destroyed.
    void TearDown() override
    {
        Settings::Instance().bMusic = savedMusic_;
        fs::current_path(home_);
    }

    // SDL reads these variables when audio is started, so a call has no effect on a device that is
    // already open.
    void UseDriver(const char* driver)
    {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "8", 1);   // four times faster than real time
    }

    static std::vector<std::string> LogLines()
    {
        std::ifstream in("Kaldrex.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Lets a test count only the lines of the calls that follow; with no file there, LogLines
    // gives an empty list.
    static void ClearLog() { std::remove("Kaldrex.log"); }

    // A frame that is only partly written is not counted: 10 bytes are 2 frames. Before the driver
    // has made the file the answer is 0.
    size_t FramesWritten() const
    {
        struct stat st;
        return stat(audioFile_.c_str(), &st) == 0 ? size_t(st.st_size) / kFrameBytes : 0;
    }

    // Waits until the output holds the given number of frames; false after a generous timeout.
    bool WaitForFrames(size_t frames) const
    {
        // The steady clock cannot be set back, so a change of the system time does not stretch the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (FramesWritten() < frames) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Counts from the moment of the call, so sound written earlier does not help.
    // WaitForMore(kRate) asks for one second of new sound.
    bool WaitForMore(size_t frames) const { return WaitForFrames(FramesWritten() + frames); }

    // The output so far, interleaved left and right.
    std::vector<int16_t> Output() const
    {
        std::ifstream in(audioFile_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The mixer is still writing while the file is read, so it may end in the middle of a
        // sample; the division drops an odd byte. The callers drop an odd sample in the same way
        // when they halve the size to get frames.
        std::vector<int16_t> pcm(bytes.size() / 2);
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
        return pcm;
    }

    // RMS of frames [from, to) of the output, in 16-bit units.
    static double Rms(const std::vector<int16_t>& pcm, size_t from, size_t to)
    {
        // The end may lie beyond the output and is cut to it. A range left empty by that gives 0,
        // which also keeps the division below from dividing by zero.
        to = std::min(to, pcm.size() / 2);
        if (to <= from) return 0.0;
        double sum = 0;
        for (size_t i = from * 2; i < to * 2; ++i) sum += double(pcm[i]) * pcm[i];
        return std::sqrt(sum / double((to - from) * 2));
    }

    static int Peak(const std::vector<int16_t>& pcm, size_t from, size_t to)
    {
        int peak = 0;
        // The end is cut to the output before it is doubled, so SIZE_MAX can stand for everything
        // without overflowing. Widening to int before abs gives 32768 for the lowest sample, a
        // value that int16_t cannot hold.
        for (size_t i = from * 2; i < std::min(to, pcm.size() / 2) * 2; ++i) peak = std::max(peak, std::abs(int(pcm[i])));
        return peak;
    }

    // Gives the number of frames, one past the last, when all is silent; tests compare with that.
    // Either channel counts: sample 7 is the right one of frame 3.
    static size_t FirstSoundingFrame(const std::vector<int16_t>& pcm, size_t from = 0)
    {
        for (size_t i = from * 2; i < pcm.size(); ++i)
            if (pcm[i] != 0) return i / 2;
        return pcm.size() / 2;
    }

    testsupport::TempDir folder_{"kaldrex-sound-"};
    fs::path home_, dir_;
    std::string audioFile_;
    bool savedMusic_ = true;
};

size_t ResidentBytes()
{
    // The second number in statm is the resident size in pages: 2500 pages of 4096 bytes are 10.24
    // MB. If the file cannot be read the result is 0.
    std::ifstream in("/proc/self/statm");
    size_t total = 0, resident = 0;
    in >> total >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Writes an Ogg Vorbis tune of the given length: one second of a 440 Hz tone, mono at 8 kHz, coded
// once and its packets repeated, so that even hours of music are written in a moment. The granule
// positions count what a decoder makes of the packets, so the file is as valid as any other.
bool WriteTune(const std::string& path, int seconds)
{
    constexpr int kToneRate = 8000;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kToneRate, 0.0f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_packet header, comments, codebooks;
    // The three header packets have to open the stream, ahead of the first audio packet.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    std::vector<std::vector<unsigned char>> headers;
    // The packets point into memory that belongs to the encoder, so the bytes are copied before it
    // goes on or is cleared.
    for (ogg_packet* p : {&header, &comments, &codebooks})
        headers.emplace_back(p->packet, p->packet + p->bytes);

    std::vector<std::vector<unsigned char>> audio;
    float** buffer = vorbis_analysis_buffer(&vd, kToneRate);
    // 440 whole waves fit into the 8000 samples, so the end of the second runs on into its start
    // when it is repeated. The peak is half of full scale.
    for (int i = 0; i < kToneRate; ++i) buffer[0][i] = 0.5f * std::sin(2.0 * M_PI * 440.0 * i / kToneRate);
    vorbis_analysis_wrote(&vd, kToneRate);
    // A count of 0 tells the encoder that the input has ended; without it the last blocks would
    // not come out.
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&vd, &packet)) audio.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    // The block sizes are needed for the granule positions and can only be asked for while vi is
    // still set up.
    std::vector<long> blocks;
    for (auto& bytes : audio) {
        ogg_packet p = {};
        p.packet = bytes.data();
        p.bytes = long(bytes.size());
        blocks.push_back(vorbis_packet_blocksize(&vi, &p));
    }
    // The info is cleared last, as the encoder's state refers to it.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    ogg_stream_state os;
    ogg_stream_init(&os, 0x746f6e65);
    // Without flush only pages that have filled up are written, which keeps the pages large; with
    // flush whatever is waiting goes out as well.
    auto write = [&](bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            std::fwrite(page.header, 1, size_t(page.header_len), f);
            std::fwrite(page.body, 1, size_t(page.body_len), f);
        }
    };
    ogg_int64_t number = 0, granule = 0;
    long previous = 0;
    for (size_t h = 0; h < headers.size(); ++h) {
        ogg_packet p = {};
        p.packet = headers[h].data();
        p.bytes = long(headers[h].size());
        p.b_o_s = h == 0;
        p.packetno = number++;
        ogg_stream_packetin(&os, &p);
    }
    // Vorbis wants its audio to begin on a new page, so the headers are forced out first.
    write(true);
    for (int r = 0; r < seconds; ++r) {
        // Two blocks of 2048 in a row add 512 + 512 = 1024 frames, a block of 256 followed by one
        // of 2048 adds 64 + 512 = 576. The first packet of all adds nothing, since it has no block
        // before it to overlap with.
        for (size_t i = 0; i < audio.size(); ++i) {
            // A packet gives the second half of the previous block and the first half of its own.
            if (previous) granule += previous / 4 + blocks[i] / 4;
            // Kept from one round to the next, so the join between two repeats is counted like any
            // other pair of blocks.
            previous = blocks[i];
            ogg_packet p = {};
            p.packet = audio[i].data();
            p.bytes = long(audio[i].size());
            p.granulepos = granule;
            p.packetno = number++;
            // Only the last packet of the last round ends the stream; a mark at each repeat would
            // stop a decoder after the first second.
            p.e_o_s = r == seconds - 1 && i == audio.size() - 1;
            ogg_stream_packetin(&os, &p);
            write(false);
        }
    }
    write(true);
    ogg_stream_clear(&os);
    // Closing empties the buffer, so a disk that fills up at the end is reported here.
    return std::fclose(f) == 0;
}

// Cuts off the level and the source at the front of a line, so tests compare the text alone. A
// line without the marker gives an empty string, which matches none of the expected texts.
std::string Message(const std::string& line)
{
    const size_t at = line.find("FMod error: ");
    return at == std::string::npos ? "" : line.substr(at);
}

// --------------------------------------------------------------------------- error texts

TEST(FmodErrorText, GivesTheTextOfEveryCodeAndUnknownOutsideThem)
{
    struct Case { int code; const char* text; };
    // Codes 0 to 18 have a text of their own. 19 is the first beyond them, and the negative and
    // extreme values check that a code is tested at both ends before it picks a text. The
    // comparison is exact, so the space after "Not enough memory " counts.
    const Case cases[] = {
        {0, "No errors"},
        {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
        {2, "This command failed because FSOUND_Init was not called"},
        {3, "Error initializing output device."},
        {4, "The output device is already in use and cannot be reused."},
        {5, "Playing the sound failed."},
        {6, "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
        {7, "Error setting cooperative level for hardware."},
        {8, "Error creating hardware sound buffer."},
        {9, "File not found"},
        {10, "Unknown file format"},
        {11, "Error loading file"},
        {12, "Not enough memory "},
        {13, "The version number of this file format is not supported"},
        {14, "An invalid parameter was passed to this function"},
        {15, "Tried to use an EAX command on a non EAX enabled channel or output."},
        {16, "Failed to allocate a new channel"},
        {17, "Recording not supported on this device"},
        {18, "Required Mediaplayer codec is not installed"},
        {19, "Unknown error"},
        {-1, "Unknown error"},
        {INT_MIN, "Unknown error"},
        {INT_MAX, "Unknown error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(FmodErrorText(c.code), c.text) << "code " << c.code;
}

// --------------------------------------------------------------------------- log lines

TEST_F(SoundTest, SuccessfulPlaySongLogsExactlyTwoNoErrorLines)
{
    SoundManager sound;
    // Cleared after the manager is built, so that only the lines of PlaySong are counted.
    ClearLog();
    sound.PlaySong("res/snd/2HALF.XM");

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        // With a start position of 0, rfind can only match at the front of the line. Success is
        // logged under ERROR as well, so the level does not tell a good load from a bad one; the
        // text does.
        EXPECT_EQ(line.rfind("ERROR   src/sound/SoundManager.cpp : ", 0), 0u) << line;
        EXPECT_EQ(Message(line), "FMod error: No errors");
    }
    EXPECT_NE(sound.module, nullptr);
    EXPECT_EQ(sound.sample, nullptr);
}

TEST_F(SoundTest, MissingOrForeignFilesAreReportedAndNothingIsLoaded)
{
    std::ofstream("notes.txt") << "these are not the notes of a tune\n";
    struct Case { bool song; const char* path; const char* text; };
    const Case cases[] = {
        {true, "res/snd/NOSUCH.XM", "File not found"},
        {false, "res/snd/nosuch.ogg", "File not found"},
        {true, "res/nosuchdir/X.XM", "File not found"},
        {false, "notes.txt", "Unknown file format"},
        {true, kMenuTune, "Unknown file format"},   // a sample is not a module
    };
    // One manager goes through all the cases, so each load also has to work after the failures
    // before it.
    SoundManager sound;
    for (const Case& c : cases) {
        ClearLog();
        if (c.song) sound.PlaySong(c.path);
        else sound.PlaySample(c.path);
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 2u) << c.path;
        // Only the first of the two lines carries the reason for the failed load.
        EXPECT_EQ(Message(lines[0]), std::string("FMod error: ") + c.text) << c.path;
        EXPECT_EQ(sound.module, nullptr) << c.path;
        EXPECT_EQ(sound.sample, nullptr) << c.path;
    }
}

// --------------------------------------------------------------------------- what is heard

TEST_F(SoundTest, MenuTuneSoundsAndFallsSilentWhenMusicIsSwitchedOff)
{
    SoundManager sound;
    sound.PlaySample(kMenuTune);
    ASSERT_NE(sound.sample, nullptr);
    ASSERT_TRUE(WaitForMore(kRate));

    std::vector<int16_t> pcm = Output();
    // The device puts out silence until the tune starts, so the loudness is measured from the
    // first sound on.
    const size_t start = FirstSoundingFrame(pcm);
    EXPECT_GT(Rms(pcm, start, start + kRate / 2), 1000.0);   // the tune is about -16 dB, this is -30

    Settings::Instance().bMusic = false;
    sound.ApplyMusicSetting();
    // Read after the switch, and the slack is added on top, because sound mixed before the switch
    // may still reach the file. The wait then leaves at least half a second that has to be exactly
    // 0.
    const size_t stoppedAt = FramesWritten();
    ASSERT_TRUE(WaitForFrames(stoppedAt + kSlackFrames + kRate / 2));
    pcm = Output();
    EXPECT_EQ(Peak(pcm, stoppedAt + kSlackFrames, pcm.size() / 2), 0);
    EXPECT_NE(sound.sample, nullptr);   // still loaded, ready to play again
}

TEST_F(SoundTest, MusicOffAtStartLoadsTheTuneSilentlyAndSwitchingOnStartsIt)
{
    Settings::Instance().bMusic = false;
    SoundManager sound;
    sound.PlaySample(kMenuTune);
    EXPECT_NE(sound.sample, nullptr);
    ASSERT_TRUE(WaitForMore(kRate / 4));
    EXPECT_EQ(Peak(Output(), 0, SIZE_MAX), 0);

    Settings::Instance().bMusic = true;
    // Read before the switch, so the window may open with some silence; that lowers the mean, and
    // the limit is half of the one used for the menu tune above.
    const size_t switchedAt = FramesWritten();
    sound.ApplyMusicSetting();
    ASSERT_TRUE(WaitForMore(kRate / 2));
    const std::vector<int16_t> pcm = Output();
    EXPECT_GT(Rms(pcm, switchedAt, pcm.size() / 2), 500.0);
}

// The tune comes out of the mixer unchanged, so a restart from its beginning repeats the very
// frames of the first start; had the first play gone on, the two would sound together.
TEST_F(SoundTest, SecondPlaySampleRestartsTheTuneFromItsBeginningAlone)
{
    SoundManager sound;
    sound.PlaySample(kMenuTune);
    ASSERT_TRUE(WaitForMore(kRate / 2));
    const size_t replayedAt = FramesWritten();
    sound.PlaySample(kMenuTune);
    EXPECT_NE(sound.sample, nullptr);
    EXPECT_EQ(sound.module, nullptr);
    ASSERT_TRUE(WaitForMore(kSlackFrames + kRate / 2));

    const std::vector<int16_t> pcm = Output();
    const size_t first = FirstSoundingFrame(pcm);
    const size_t window = 8192;   // frames
    // Makes sure that the opening frames come from the first play alone. It also puts replayedAt
    // above 8192, so the subtraction of 4096 in the search cannot go below 0 and the search starts
    // after the first opening.
    ASSERT_LT(first + window, replayedAt);
    const int16_t* opening = &pcm[first * 2];
    bool found = false;
    for (size_t f = replayedAt - kSlackFrames; f + window <= pcm.size() / 2 && !found; ++f)
        found = std::equal(opening, opening + window * 2, &pcm[f * 2]);
    EXPECT_TRUE(found) << "the opening frames of the tune do not come again after the second PlaySample";
}

// The tune is read from its file as it plays: two hours of it start at once, in little memory.
TEST_F(SoundTest, ATwoHourTuneStartsAtOnceInLittleMemory)
{
    // One coded second repeated 7200 times.
    ASSERT_TRUE(WriteTune("long.ogg", 2 * 3600));
    // Memory and time are measured in a process of its own, and only the bool comes back, so the
    // checks inside are plain conditions.
    EXPECT_TRUE(InChild([this] {
        SoundManager sound;
        ClearLog();
        // Taken after the manager is built, so the memory for opening the device is not counted as
        // the tune's.
        const size_t before = ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        sound.PlaySample("long.ogg");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The subtraction is done in double, since the resident size may also shrink and size_t
        // would wrap round.
        const double grown = double(ResidentBytes()) - double(before);
        std::fprintf(stderr, "loaded in %.3f s, %.1f MB more resident\n", seconds, grown / 1e6);
        // Decoded as a whole, the tune would take 7200 x 8000 x 2 bytes, about 115 MB, well above
        // the 64 MB allowed.
        if (!sound.sample || seconds > 1.0 || grown > 64e6) return false;
        const std::vector<std::string> lines = LogLines();
        if (lines.size() != 2u || Message(lines[0]) != "FMod error: No errors" ||
            Message(lines[1]) != "FMod error: No errors")
            return false;
        if (!WaitForMore(kRate)) return false;
        const std::vector<int16_t> pcm = Output();
        const size_t first = FirstSoundingFrame(pcm);
        return Rms(pcm, first, first + kRate / 2) > 1000.0;
    }, 120));
}

// A tune shorter than the wait starts over at its end, with no gap of silence.
TEST_F(SoundTest, AShortTuneLoopsWithoutEnd)
{
    ASSERT_TRUE(WriteTune("short.ogg", 1));
    SoundManager sound;
    sound.PlaySample("short.ogg");
    ASSERT_NE(sound.sample, nullptr);
    ASSERT_TRUE(WaitForMore(4 * kRate));
    const std::vector<int16_t> pcm = Output();
    const size_t first = FirstSoundingFrame(pcm);
    ASSERT_LT(first + 3 * kRate, pcm.size() / 2);
    // Quarter 4 begins one second after the first sound and quarter 11 ends at three, so each
    // window lies after the first pass of the tune. Short windows of 8000 frames make a gap at a
    // join weigh more than it would in one long mean.
    for (size_t quarter = 4; quarter < 12; ++quarter) {
        const size_t from = first + quarter * kRate / 4;
        EXPECT_GT(Rms(pcm, from, from + kRate / 4), 1000.0) << "quarter second " << quarter;
    }
}

// Neither kind of music may be opened from a FIFO (which blocks the open until a writer comes) or
// from a device (which never ends): the load says so and the game goes on.
TEST_F(SoundTest, MusicFromAFifoOrADeviceIsAFileThatCannotBeLoaded)
{
    ASSERT_EQ(0, mkfifo("fifo.ogg", 0644));
    ASSERT_EQ(0, symlink("/dev/zero", "zero.XM"));
    ASSERT_EQ(0, symlink("/dev/urandom", "random.ogg"));
    struct Case { bool song; const char* path; };
    const Case cases[] = {{true, "fifo.ogg"}, {false, "fifo.ogg"}, {true, "zero.XM"}, {false, "zero.XM"},
                          {false, "random.ogg"}};
    for (const Case& c : cases) {
        // An open that blocks or a read that does not end would hold up the whole test run, so
        // each load happens in a child.
        EXPECT_TRUE(InChild([&] {
            SoundManager sound;
            ClearLog();
            if (c.song) sound.PlaySong(c.path);
            else sound.PlaySample(c.path);
            const std::vector<std::string> lines = LogLines();
            return lines.size() == 2u && Message(lines[0]) == "FMod error: Error loading file" && !sound.module &&
                   !sound.sample;
        }, 10)) << (c.song ? "song " : "sample ") << c.path;
    }
}

// The parameter is the path of a module; each TEST_P below runs once for each path in the list.
class ModuleTest : public SoundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ModuleTest, LoadsAndPlaysAudibly)
{
    SoundManager sound;
    ClearLog();
    sound.PlaySong(GetParam());
    ASSERT_NE(sound.module, nullptr);
    EXPECT_EQ(sound.sample, nullptr);
    ASSERT_TRUE(WaitForMore(kRate));

    const std::vector<int16_t> pcm = Output();
    const size_t start = FirstSoundingFrame(pcm);
    ASSERT_LT(start, pcm.size() / 2);
    EXPECT_GT(Rms(pcm, start, start + kRate), 300.0);
    // A sample at either end of the 16-bit range fails, as Peak gives 32768 for the lowest one.
    EXPECT_LT(Peak(pcm, start, start + kRate), 32767);   // no clipping
    // Read after a second of playing, so an error logged during the play shows up too.
    for (const std::string& line : LogLines()) EXPECT_EQ(Message(line), "FMod error: No errors");
}

// Covers both tests of ModuleTest, including the one that is defined further down.
INSTANTIATE_TEST_SUITE_P(LevelModules, ModuleTest,
                         ::testing::Values("res/snd/2HALF.XM", "res/snd/STHING.XM", "res/snd/TURNING.XM",
                                           "res/snd/WIPEOUT.XM"));

TEST_F(SoundTest, LoadingOneKindOfMusicReleasesTheOther)
{
    SoundManager sound;
    sound.PlaySample(kMenuTune);
    ASSERT_NE(sound.sample, nullptr);
    sound.PlaySong("res/snd/WIPEOUT.XM");
    EXPECT_EQ(sound.sample, nullptr);
    ASSERT_NE(sound.module, nullptr);
    // The change is tried in both directions, since each kind has to release the other.
    sound.PlaySample(kMenuTune);
    EXPECT_EQ(sound.module, nullptr);
    EXPECT_NE(sound.sample, nullptr);
}

TEST_F(SoundTest, ModuleStopsWithMusicOffAndStartsAgainWithMusicOn)
{
    SoundManager sound;
    sound.PlaySong("res/snd/STHING.XM");
    ASSERT_TRUE(WaitForMore(kRate / 2));
    Settings::Instance().bMusic = false;
    sound.ApplyMusicSetting();
    const size_t stoppedAt = FramesWritten();
    ASSERT_TRUE(WaitForFrames(stoppedAt + kSlackFrames + kRate / 4));
    std::vector<int16_t> pcm = Output();
    // All before this frame has been read while the music was off, so sound found after it comes
    // from switching on again.
    const size_t silentUntil = pcm.size() / 2;
    EXPECT_EQ(Peak(pcm, stoppedAt + kSlackFrames, silentUntil), 0);

    Settings::Instance().bMusic = true;
    sound.ApplyMusicSetting();
    ASSERT_TRUE(WaitForMore(kRate / 2));
    pcm = Output();
    EXPECT_GT(Rms(pcm, silentUntil, pcm.size() / 2), 300.0);
}

// --------------------------------------------------------------------------- the music files

std::vector<uint8_t> ReadFile(const char* path)
{
    // A file that cannot be opened gives an empty vector, which the readers below catch by its
    // size.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Low byte first: the bytes 04 01 give 0x0104. A read that would pass the end gives 0, so a file
// cut short leads to odd values and not to a read outside the vector.
unsigned U16(const std::vector<uint8_t>& b, size_t at) { return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : 0; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }

// A field left at 0 is one that the pattern does not give.
struct ModuleCell {
    unsigned note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

// Lengths are in frames, not bytes. A loopLength of 0 means that the sample plays once, and data
// is filled for 16-bit samples only.
struct ModuleInstrument {
    std::string name;
    uint32_t frames = 0, loopLength = 0;
    std::vector<int16_t> data;
};

// Left as it is by ReadModule for a file that is no module, so zero counts and empty lists mean
// that nothing was read.
struct ModuleFacts {
    unsigned version = 0, orders = 0, restart = 0, channels = 0, patterns = 0, instruments = 0, tempo = 0, bpm = 0;
    double seconds = 0;
    bool all64Rows = true;
    std::vector<unsigned> orderList;
    std::vector<std::vector<ModuleCell>> cells;   // per pattern, row-major
    std::vector<ModuleInstrument> instrumentList;

    // A bar is 16 rows, a row is tempo ticks and a tick lasts 2.5 / bpm seconds. With a tempo of 6
    // at 125 bpm that is 16 x 6 x 0.02 = 1.92 s. A bpm of 0 gives 0 and no division.
    double BarSeconds() const { return bpm ? 16.0 * tempo * 2.5 / bpm : 0.0; }
};

// The cells of a pattern: a lead byte with the high bit set says which fields follow, any other
// byte is the note of a cell that has all five.
std::vector<ModuleCell> UnpackPattern(const std::vector<uint8_t>& b, size_t at, size_t size, unsigned rows, unsigned channels)
{
    std::vector<ModuleCell> cells(size_t(rows) * channels);
    // Bounded by the stated size of the pattern and by the file. When the bytes run out the
    // remaining cells stay empty, as do all cells of a pattern with a size of 0.
    const size_t end = std::min(b.size(), at + size);
    for (ModuleCell& c : cells) {
        if (at >= end) break;
        const unsigned lead = b[at];
        // A lead of 0x83 says that a note and an instrument follow, and 0x80 alone is an empty
        // cell. A lead of 0x31 has no high bit: the mask asks for all five fields and the position
        // stays, so this byte itself is read as note 49.
        const unsigned mask = lead & 0x80 ? lead : 0x1f;
        if (lead & 0x80) ++at;
        unsigned* fields[] = {&c.note, &c.instrument, &c.volume, &c.effect, &c.param};
        for (int f = 0; f < 5; ++f)
            if (mask & (1u << f) && at < end) *fields[f] = b[at++];
    }
    return cells;
}

ModuleFacts ReadModule(const char* path)
{
    const std::vector<uint8_t> b = ReadFile(path);
    ModuleFacts m;
    // The 256 bytes of the order table start at 80 and end at 336, so a shorter file cannot hold
    // the whole table.
    if (b.size() < 336 || std::memcmp(b.data(), "Extended Module: ", 17) != 0) return m;
    m.version = U16(b, 58);
    m.orders = U16(b, 64);
    m.restart = U16(b, 66);
    m.channels = U16(b, 68);
    m.patterns = U16(b, 70);
    m.instruments = U16(b, 72);
    m.tempo = U16(b, 76);
    m.bpm = U16(b, 78);
    std::vector<unsigned> rows;
    // The header gives its own size counted from offset 60, and the first pattern follows right
    // behind it.
    size_t at = 60 + U32(b, 60);
    for (unsigned p = 0; p < m.patterns && at + 9 <= b.size(); ++p) {
        rows.push_back(U16(b, at + 5));
        m.all64Rows = m.all64Rows && rows.back() == 64;
        // The length of the pattern's header is its first field, so the cells begin at at + U32(b,
        // at). The same two lengths lead on to the next pattern.
        m.cells.push_back(UnpackPattern(b, at + U32(b, at), U16(b, at + 7), rows.back(), m.channels));
        at += U32(b, at) + U16(b, at + 7);
    }
    double totalRows = 0;
    for (unsigned o = 0; o < m.orders; ++o) {
        const unsigned pattern = b[80 + o];
        m.orderList.push_back(pattern);
        // An order that names a pattern the file does not hold adds no rows.
        totalRows += pattern < rows.size() ? rows[pattern] : 0;
    }
    // Reckoned from the starting tempo alone: 20 orders of 64 rows at tempo 6 and 125 bpm are 1280
    // x 0.12 = 153.6 s. Changes of tempo inside the patterns are not followed.
    if (m.bpm) m.seconds = totalRows * m.tempo * 2.5 / m.bpm;
    for (unsigned i = 0; i < m.instruments && at + 29 <= b.size(); ++i) {
        ModuleInstrument in;
        const char* name = reinterpret_cast<const char*>(&b[at + 4]);
        // The name field is 22 bytes long and need not end in a zero, so the length is limited.
        in.name.assign(name, strnlen(name, 22));
        const unsigned samples = U16(b, at + 27);
        // For an instrument without samples the next one starts here, right after its header.
        size_t next = at + U32(b, at);
        if (samples > 0 && next + 40 <= b.size()) {
            const size_t header = next;
            const uint32_t bytes = U32(b, header);
            const bool sixteen = b[header + 14] & 0x10;
            // The low two bits tell whether the sample loops. The length is stored in bytes, so a
            // loop of 4000 bytes is 2000 frames at 16 bits and 4000 at 8.
            in.loopLength = (b[header + 14] & 3) ? U32(b, header + 8) / (sixteen ? 2 : 1) : 0;
            // The headers of all samples stand together in front of the data, so all of them are
            // skipped.
            next = header + U32(b, at + 29) * samples;
            int16_t value = 0;
            // The file stores the difference from one sample to the next: 5, 3, -2 stand for 5, 8,
            // 6. The cast brings a sum that leaves the 16-bit range back into it.
            for (size_t k = next; sixteen && k + 2 <= std::min(b.size(), size_t(next) + bytes); k += 2) {
                value = int16_t(value + int16_t(U16(b, k)));
                in.data.push_back(value);
            }
            in.frames = sixteen ? bytes / 2 : bytes;
            next += bytes;   // one sample per instrument is all these modules have
        }
        m.instrumentList.push_back(in);
        at = next;
    }
    return m;
}

const char* const kLevelModules[] = {"res/snd/2HALF.XM", "res/snd/STHING.XM", "res/snd/TURNING.XM", "res/snd/WIPEOUT.XM"};

TEST(MusicFiles, LevelModulesAreMultiChannelXmOfOneToThreeMinutesWithTempiOfTheirOwn)
{
    const char* const paths[] = {"res/snd/2HALF.XM", "res/snd/STHING.XM", "res/snd/TURNING.XM", "res/snd/WIPEOUT.XM"};
    std::vector<unsigned> bpms;
    for (const char* path : paths) {
        const ModuleFacts m = ReadModule(path);
        // A file that could not be read has version 0 and fails here.
        EXPECT_EQ(m.version, 0x0104u) << path;
        EXPECT_GE(m.channels, 8u) << path;
        EXPECT_GE(m.instruments, 5u) << path;
        EXPECT_TRUE(m.all64Rows) << path;
        EXPECT_LT(m.restart, m.orders) << path;
        EXPECT_GT(m.restart, 0u) << path;   // the intro plays once
        EXPECT_GE(m.seconds, 60.0) << path;
        EXPECT_LE(m.seconds, 180.0) << path;
        // The list holds the tempi of the tunes already looked at, so each tune is compared with
        // those before it.
        EXPECT_EQ(std::count(bpms.begin(), bpms.end(), m.bpm), 0) << path << " shares its tempo";
        bpms.push_back(m.bpm);
    }
}

// The order list is a tune's form: two tunes with one list play the same parts in the same places.
TEST(MusicFiles, EachLevelModuleHasAFormOfItsOwn)
{
    std::vector<ModuleFacts> modules;
    for (const char* path : kLevelModules) {
        modules.push_back(ReadModule(path));
        ASSERT_FALSE(modules.back().orderList.empty()) << path;
    }
    // Starting at i + 1 takes each pair once: four tunes make six pairs.
    for (size_t i = 0; i < modules.size(); ++i)
        for (size_t j = i + 1; j < modules.size(); ++j)
            EXPECT_NE(modules[i].orderList, modules[j].orderList) << kLevelModules[i] << " and " << kLevelModules[j];
}

// Sign changes per frame of a sample: how bright it is.
double Crossings(const ModuleInstrument& in)
{
    size_t n = 0;
    // Zero counts as positive. A wave of 100 frames changes sign twice in each round, which gives
    // about 0.02.
    for (size_t i = 1; i < in.data.size(); ++i) n += (in.data[i - 1] < 0) != (in.data[i] < 0);
    return in.data.size() > 1 ? double(n) / double(in.data.size()) : 0.0;
}

// One instrument in two tunes: the same name, or a sample of the same length, loop and brightness,
// which is what a copy made with a few settings turned looks like.
bool SameInstrument(const ModuleInstrument& a, const ModuleInstrument& b)
{
    if (a.name == b.name) return true;
    // The allowed difference is a share of the larger value: 1000 and 985 frames differ by 15, and
    // 2 percent of 1000 allows 20. Two zeros count as near, so two samples without a loop agree on
    // the loop length.
    const auto near = [](double x, double y, double share) { return std::fabs(x - y) <= share * std::max(x, y); };
    return (a.loopLength == 0) == (b.loopLength == 0) && near(a.frames, b.frames, 0.02) &&
           near(a.loopLength, b.loopLength, 0.02) && near(Crossings(a), Crossings(b), 0.15);
}

TEST(MusicFiles, MostInstrumentsOfEachLevelModuleAreItsOwn)
{
    std::vector<ModuleFacts> modules;
    for (const char* path : kLevelModules) {
        modules.push_back(ReadModule(path));
        // The two counts agree only if the reader got through the whole list that the header
        // promises.
        ASSERT_EQ(modules.back().instrumentList.size(), modules.back().instruments) << path;
        for (const ModuleInstrument& in : modules.back().instrumentList) {
            EXPECT_FALSE(in.name.empty()) << path;
            // Holds only for a 16-bit sample whose data lies fully inside the file, which the
            // comparison of brightness relies on.
            EXPECT_EQ(in.data.size(), in.frames) << path << " " << in.name;
        }
    }
    for (size_t i = 0; i < modules.size(); ++i) {
        std::vector<std::string> shared;
        for (const ModuleInstrument& in : modules[i].instrumentList) {
            // However many matches an instrument has in the other tunes, it is counted once.
            bool elsewhere = false;
            for (size_t j = 0; j < modules.size(); ++j)
                for (const ModuleInstrument& other : modules[j].instrumentList)
                    elsewhere = elsewhere || (j != i && SameInstrument(in, other));
            if (elsewhere) shared.push_back(in.name);
        }
        std::string names;
        for (const std::string& n : shared) names += " '" + n + "'";
        // At most a third may be shared, written without a division: of 10 instruments 3 pass, as
        // 9 is not above 10, and 4 do not.
        EXPECT_LE(shared.size() * 3, modules[i].instrumentList.size()) << kLevelModules[i] << " shares" << names;
    }
}

// The first two bars play the tune, not a drum alone: at least two instruments that are heard play
// three or more pitches (a line, a bass, chords), and one of them holds its notes.
TEST(MusicFiles, EachLevelModuleOpensWithALineAndAHeldVoiceWithinTwoBars)
{
    constexpr unsigned kHeard = 24;   // of 64
    for (const char* path : kLevelModules) {
        const ModuleFacts m = ReadModule(path);
        ASSERT_FALSE(m.orderList.empty()) << path;
        ASSERT_LT(m.orderList[0], m.cells.size()) << path;
        const std::vector<ModuleCell>& cells = m.cells[m.orderList[0]];
        // The instrument last named on each channel. A note that names none goes on with it.
        std::vector<unsigned> instrumentOf(m.channels, 0);
        std::map<unsigned, std::set<unsigned>> pitches;   // instrument -> notes heard
        // Two bars are 32 rows, and the cells of one row stand side by side, one for each channel.
        for (size_t i = 0; i < std::min(cells.size(), size_t(32) * m.channels); ++i) {
            const ModuleCell& c = cells[i];
            unsigned& instrument = instrumentOf[i % m.channels];
            if (c.instrument) instrument = c.instrument;
            // A volume field from 0x10 to 0x50 sets a volume of 0 to 64, so 0x28 is the first that
            // counts as heard and 0x27, a volume of 23, does not. Any other value sets no volume
            // here, and the note counts as heard.
            const bool heard = c.volume < 0x10 || c.volume > 0x50 || c.volume - 0x10 >= kHeard;
            // Notes 1 to 96 are pitches; 97 only releases the key. The set keeps each pitch once,
            // so a repeated note does not make a line.
            if (c.note >= 1 && c.note <= 96 && instrument && heard) pitches[instrument].insert(c.note);
        }
        int lines = 0;
        bool held = false;
        for (const auto& [instrument, notes] : pitches) {
            if (notes.size() < 3) continue;
            ++lines;
            // Instruments are numbered from 1 and 0 means none, hence the step back by one for the
            // list. A looped sample is what lets a note be held.
            held = held || (instrument <= m.instrumentList.size() && m.instrumentList[instrument - 1].loopLength > 0);
        }
        EXPECT_GE(lines, 2) << path;
        EXPECT_TRUE(held) << path;
    }
}

// Every tune goes on for ever: its last pattern ends by jumping back to the order after the intro.
TEST(MusicFiles, EachLevelModuleEndsWithAJumpToItsRestart)
{
    for (const char* path : kLevelModules) {
        const ModuleFacts m = ReadModule(path);
        ASSERT_FALSE(m.orderList.empty()) << path;
        ASSERT_LT(m.orderList.back(), m.cells.size()) << path;
        const std::vector<ModuleCell>& last = m.cells[m.orderList.back()];
        bool jumps = false;
        for (size_t ch = 0; ch < m.channels; ++ch) {
            // Row 63 is the last one only in a pattern of 64 rows, which the first test of these
            // files demands of every pattern.
            const ModuleCell& c = last[(63u * m.channels) + ch];
            // Effect 0x0b jumps to the order given by its parameter. One channel with the right
            // jump is enough.
            jumps = jumps || (c.effect == 0x0b && c.param == m.restart);
        }
        EXPECT_TRUE(jumps) << path;
    }
}

// A two-pole filter of the mixed output, for the share of the energy in a band.
struct Biquad {
    // The last four values are what the filter remembers of the two frames before. A filter
    // therefore takes consecutive frames of one signal, and a new measurement starts with a new
    // one.
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(double hz, bool high)
    {
        // Dividing by twice the root of one half gives the flattest pass band a filter of two
        // poles can have.
        const double w = 2 * M_PI * hz / kRate, alpha = std::sin(w) / (2 * M_SQRT1_2), c = std::cos(w);
        const double a0 = 1 + alpha;
        // Dividing by a0 here spares Run a division for each frame. The low-pass lets a constant
        // signal through unchanged: its three b values add up to 2(1 - c), as do 1, a1 and a2
        // before that division.
        b1 = (high ? -(1 + c) : (1 - c)) / a0;
        b0 = b2 = (high ? (1 + c) : (1 - c)) / 2 / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value is moved on before the newer one is overwritten; the other way round
        // both would hold the same frame.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Heard as it plays: the first two bars are already at the level of a playing tune, and not all
// of it is the boom of a kick.
TEST_P(ModuleTest, OpensFullWithinTwoBars)
{
    const ModuleFacts m = ReadModule(GetParam());
    ASSERT_GT(m.BarSeconds(), 0.0);
    // For a bar of 1.92 s this is 2 x 1.92 x 32000 = 122880 frames.
    const size_t bars = size_t(2 * m.BarSeconds() * kRate);
    SoundManager sound;
    sound.PlaySong(GetParam());
    ASSERT_NE(sound.module, nullptr);
    // The extra frames make up for the silence before the first sound, so that two whole bars are
    // there to measure.
    ASSERT_TRUE(WaitForMore(bars + kSlackFrames + kRate / 2));
    const std::vector<int16_t> pcm = Output();
    const size_t start = FirstSoundingFrame(pcm);
    ASSERT_LE(start + bars, pcm.size() / 2);

    Biquad low(150, false), high(2500, true);
    double all = 0, lows = 0, highs = 0;
    for (size_t f = start; f < start + bars; ++f) {
        // Both channels are averaged into one signal, since each filter keeps the memory of one.
        const double x = (pcm[2 * f] + pcm[2 * f + 1]) / 2.0;
        const double l = low.Run(x), h = high.Run(x);
        all += x * x;
        lows += l * l;
        highs += h * h;
    }
    // The root mean square over the two bars; 2500 is about 22 dB below full scale.
    EXPECT_GT(std::sqrt(all / double(bars)), 2500.0);
    EXPECT_GT(1.0 - lows / all, 0.15) << "nearly all of it below 150 Hz";
    EXPECT_GT(highs / all, 0.005) << "nothing above 2.5 kHz";
}

TEST(MusicFiles, MenuTuneIsStereoVorbisOfHalfAMinuteToAMinuteAndAHalf)
{
    const std::vector<uint8_t> b = ReadFile(kMenuTune);
    ASSERT_GT(b.size(), 64u);
    ASSERT_EQ(std::memcmp(b.data(), "OggS", 4), 0);
    // The identification header opens the first page, after its one-byte segment table.
    const size_t id = 27 + b[26];
    ASSERT_EQ(std::memcmp(&b[id], "\x01vorbis", 7), 0);
    // The channel count follows seven bytes of packet type and name and four of version.
    const unsigned channels = b[id + 11];
    const uint32_t rate = U32(b, id + 12);
    EXPECT_EQ(channels, 2u);
    // The length is the granule position of the last page.
    size_t last = b.size() - 4;
    while (last > 0 && std::memcmp(&b[last], "OggS", 4) != 0) --last;
    // The 64-bit position starts six bytes into the page header and is put together from two
    // halves, the low one first. It counts frames, so 2646000 at a rate of 44100 would be 60 s.
    const uint64_t frames = U32(b, last + 6) | uint64_t(U32(b, last + 10)) << 32;
    ASSERT_GT(rate, 0u);
    const double seconds = double(frames) / rate;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 90.0);
}

// --------------------------------------------------------------------------- no sound at all

TEST_F(SoundTest, WithoutAnOutputDeviceEverythingLogsErrorsAndNothingCrashes)
{
    UseDriver("no-such-audio-driver");
    ClearLog();
    SoundManager sound;
    std::vector<std::string> lines = LogLines();
    // This line comes from the constructor, as the log was cleared before it ran.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Message(lines[0]), "FMod error: Error initializing output device.");

    for (int i = 0; i < 2; ++i) {
        ClearLog();
        if (i == 0) sound.PlaySong("res/snd/2HALF.XM");
        else sound.PlaySample(kMenuTune);
        lines = LogLines();
        ASSERT_EQ(lines.size(), 2u);
        for (const std::string& line : lines)
            EXPECT_EQ(Message(line), "FMod error: This command failed because FSOUND_Init was not called");
        EXPECT_EQ(sound.module, nullptr);
        EXPECT_EQ(sound.sample, nullptr);
    }
    // Nothing is loaded at this point, so switching the music off and on must get by without a
    // module or a sample.
    Settings::Instance().bMusic = false;
    sound.ApplyMusicSetting();
    Settings::Instance().bMusic = true;
    sound.ApplyMusicSetting();
    // No device was opened, so the disk driver never made its file.
    EXPECT_FALSE(fs::exists(audioFile_));
}

TEST_F(SoundTest, TheDummyDriverPlaysIntoNothingWithoutErrors)
{
    UseDriver("dummy");
    // Cleared before the manager is built, so four lines, two for each load, also show that a
    // start without trouble logs nothing.
    ClearLog();
    SoundManager sound;
    sound.PlaySong("res/snd/TURNING.XM");
    sound.PlaySample(kMenuTune);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) EXPECT_EQ(Message(line), "FMod error: No errors");
}

// --------------------------------------------------------------------------- the playback layer

TEST_F(SoundTest, LayerReportsTheStatusOfEachCall)
{
    using namespace platform;
    EXPECT_GE(MusicLibraryVersion(), 3.75f);

    // Before MusicInit both a load and a play are turned down with the same status.
    EXPECT_EQ(MusicLoadModule("res/snd/2HALF.XM"), nullptr);
    EXPECT_EQ(MusicGetError(), MusicErr::Uninitialized);
    EXPECT_EQ(MusicPlaySample(kFreeChannel, nullptr), -1);
    EXPECT_EQ(MusicGetError(), MusicErr::Uninitialized);

    EXPECT_FALSE(MusicInit(32000, 64, 1));
    EXPECT_EQ(MusicGetError(), MusicErr::InvalidParam);
    ASSERT_TRUE(MusicInit(32000, 64, 0));
    EXPECT_EQ(MusicGetError(), MusicErr::None);
    // The same values that have just worked are refused the second time, because the layer is
    // already running.
    EXPECT_FALSE(MusicInit(32000, 64, 0));
    EXPECT_EQ(MusicGetError(), MusicErr::Busy);

    MusicSample* sample = MusicLoadSample(kAnySlot, kMenuTune, 0x1000112u, 0, 0);
    ASSERT_NE(sample, nullptr);
    struct Case { int channel; int expected; };
    // Channels run from 0 to 63, so 64 is the first one too high. The play that succeeds comes
    // last and returns the channel it was given; the refused ones return -1.
    const Case plays[] = {{64, MusicErr::InvalidParam}, {-2, MusicErr::InvalidParam}, {63, MusicErr::None}};
    for (const Case& c : plays) {
        const int played = MusicPlaySample(c.channel, sample);
        EXPECT_EQ(MusicGetError(), c.expected) << "channel " << c.channel;
        EXPECT_EQ(played, c.expected == MusicErr::None ? c.channel : -1) << "channel " << c.channel;
    }
    // Every channel busy: no free one is left for another play.
    for (int ch = 0; ch < 64; ++ch) MusicPlaySample(ch, sample);
    EXPECT_EQ(MusicPlaySample(kFreeChannel, sample), -1);
    EXPECT_EQ(MusicGetError(), MusicErr::ChannelAlloc);
    EXPECT_FALSE(MusicStopChannel(64));
    EXPECT_EQ(MusicGetError(), MusicErr::InvalidParam);
    EXPECT_TRUE(MusicStopChannel(0));
    // Channel 0 is the only one that has been stopped, so the search for a free channel has to end
    // there.
    EXPECT_EQ(MusicPlaySample(kFreeChannel, sample), 0);

    EXPECT_FALSE(MusicPlayModule(nullptr));
    EXPECT_EQ(MusicGetError(), MusicErr::InvalidParam);
    EXPECT_EQ(MusicLoadSample(kAnySlot, kMenuTune, 0, 16, 0), nullptr);
    EXPECT_EQ(MusicGetError(), MusicErr::InvalidParam);

    // The sample is given back while the layer is still running, ahead of MusicClose.
    MusicFreeSample(sample);
    MusicClose();
    // Once closed, the layer answers as it did before MusicInit.
    EXPECT_FALSE(MusicStopChannel(0));
    EXPECT_EQ(MusicGetError(), MusicErr::Uninitialized);
}

}  // namespace
