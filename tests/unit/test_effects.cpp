// The sound effects: the wave reader that every effect file goes through, the effect player's rules
// (voices, restarts, the game's generator left alone, the volume and its file) and its failures in
// the log, over the host without an output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/Random.h"
#include "platform/Effects.h"
#include "platform/WaveFile.h"
#include "sound/EffectPlayer.h"
#include "support/EffectFiles.h"

namespace {

using namespace testsupport;

// ------------------------------------------------------------------------------------------ wave files

TEST(WaveFile, ReadsMonoAndStereoAndPassesOverOtherChunks)
{
    WaveSound mono;
    ASSERT_TRUE(ReadWave(Riff(Format(1, 1, 22050, 16) + Chunk("LIST", "odd") + Samples({1, -2, 3})), &mono));
    EXPECT_EQ(mono.rate, 22050);
    EXPECT_EQ(mono.samples, (std::vector<int16_t>{1, -2, 3}));

    // A stereo file's two sides become one.
    WaveSound stereo;
    ASSERT_TRUE(ReadWave(Riff(Format(1, 2, 44100, 16) + Samples({100, 300, -32768, -32768})), &stereo));
    EXPECT_EQ(stereo.samples, (std::vector<int16_t>{200, -32768}));
}

TEST(WaveFile, RefusesWhatIsNotAWhole16BitPcmFile)
{
    const std::string good = Riff(Format(1, 1, 44100, 16) + Samples(Tone(440, 10)));
    std::string lying = good;
    lying[40] = char(0x7F);   // the data chunk claims more than the file holds
    std::string oddData = Riff(Format(1, 1, 44100, 16) + Chunk("data", std::string(3, '\1')));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut inside the header", good.substr(0, 30)},
        {"data longer than the file", lying},
        {"garbage", std::string(4000, '\x5A')},
        {"no data chunk", Riff(Format(1, 1, 44100, 16))},
        {"data before its format", Riff(Samples({1, 2}) + Format(1, 1, 44100, 16))},
        {"no samples", Riff(Format(1, 1, 44100, 16) + Samples({}))},
        {"half a sample", oddData},
        {"8-bit", Riff(Format(1, 1, 44100, 8) + Samples({1, 2}))},
        {"floating point", Riff(Format(3, 1, 44100, 32) + Samples({1, 2}))},
        {"six channels", Riff(Format(1, 6, 44100, 16) + Samples({1, 2, 3, 4, 5, 6}))},
        {"a rate of 0", Riff(Format(1, 1, 0, 16) + Samples({1, 2}))},
        {"an Ogg file", "OggS" + good.substr(4)},
    };
    for (const auto& c : cases) {
        WaveSound sound;
        EXPECT_FALSE(ReadWave(c.bytes, &sound)) << c.what;
    }
}

TEST(WaveFile, ResamplingChangesLengthByPitchAndRate)
{
    WaveSound sound;
    sound.rate = 32000;
    sound.samples = Tone(500, 100, 32000);
    EXPECT_EQ(Resampled(sound, 1.0, 32000), sound.samples);
    EXPECT_NEAR(double(Resampled(sound, 2.0, 32000).size()), sound.samples.size() / 2.0, 1.0);
    EXPECT_NEAR(double(Resampled(sound, 1.0, 64000).size()), sound.samples.size() * 2.0, 2.0);
    // A higher pitch of a 500 Hz tone crosses zero proportionally more often.
    auto crossings = [](const std::vector<int16_t>& v) {
        int n = 0;
        for (size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
        return n;
    };
    const std::vector<int16_t> higher = Resampled(sound, 1.1, 32000);
    EXPECT_NEAR(double(crossings(higher)) / double(higher.size()), 1.1 * crossings(sound.samples) / double(sound.samples.size()), 0.002);
}

// ------------------------------------------------------------------------------------------ the player

TEST_F(EffectsTest, CopiesAtOnceAndRestartsFollowEachEffectsRule)
{
    EffectPlayer player;
    player.SetRunVolume(kMaxEffectsVolume);
    player.Open("sfx");
    ASSERT_TRUE(LogLines().empty());

    // Plasma: four copies at once; a fifth start cuts the oldest, so there are still four.
    const EffectRule& plasma = kEffectRules[int(Sfx::Plasma)];
    for (int i = 0; i < plasma.maxVoices + 1; ++i) {
        player.Play(Sfx::Plasma);
        player.Advance(plasma.minIntervalMs);
    }
    EXPECT_EQ(Voices(player, Sfx::Plasma), plasma.maxVoices);

    // A start sooner than the rule's interval after the last is not heard.
    const EffectRule& ring = kEffectRules[int(Sfx::EnemyRing)];
    player.Play(Sfx::EnemyRing);
    player.Advance(ring.minIntervalMs - 1);
    player.Play(Sfx::EnemyRing);
    EXPECT_EQ(Voices(player, Sfx::EnemyRing), 1);
    player.Advance(1);
    player.Play(Sfx::EnemyRing);
    EXPECT_EQ(Voices(player, Sfx::EnemyRing), 2);

    // Voices free up on the game's clock, by each copy's length.
    player.Advance(2500);
    EXPECT_EQ(BusyVoices(player), 0);
    EXPECT_EQ(player.TakeStarted(), (1u << int(Sfx::Plasma)) | (1u << int(Sfx::EnemyRing)));
    EXPECT_EQ(player.TakeStarted(), 0u);
}

TEST_F(EffectsTest, WhenEveryVoiceIsBusyTheQuietestGivesWay)
{
    EffectPlayer player;
    player.SetRunVolume(kMaxEffectsVolume);
    player.Open("sfx");
    player.Listen(Point(0, 0, 0));

    // Sixteen starts of five kinds up the screen, filling every voice; the tenth far beyond the rest,
    // so much quieter than any other that no effect's gain can make up for it.
    const Sfx kinds[] = {Sfx::ExplodeSmall, Sfx::Hit, Sfx::Plasma, Sfx::Rocket, Sfx::Homing};
    const int farthest = 9;
    int started = 0;
    for (Sfx e : kinds)
        for (int i = 0; i < kEffectRules[int(e)].maxVoices && started < EffectPlayer::kVoices; ++i, ++started) {
            player.Play(e, Point(0, started == farthest ? 100000.0f : 100.0f, 0));
            player.Advance(kEffectRules[int(e)].minIntervalMs);
        }
    ASSERT_EQ(BusyVoices(player), EffectPlayer::kVoices);
    int before[EffectPlayer::kVoices];
    for (int v = 0; v < EffectPlayer::kVoices; ++v) before[v] = player.PlayingOn(v);

    // Something quieter still is not heard at all ...
    player.Play(Sfx::EnemyShot, Point(0, 1e8f, 0));
    for (int v = 0; v < EffectPlayer::kVoices; ++v) EXPECT_EQ(player.PlayingOn(v), before[v]);

    // ... while the ship's loss takes the voice of the quietest, and only that one.
    player.Play(Sfx::ShipDestroyed);
    for (int v = 0; v < EffectPlayer::kVoices; ++v)
        EXPECT_EQ(player.PlayingOn(v), v == farthest ? int(Sfx::ShipDestroyed) : before[v]) << "voice " << v;
}

TEST_F(EffectsTest, NoStartDrawsFromTheGamesGenerator)
{
    SeedRandom(1234);
    const unsigned state = RandomState();
    EffectPlayer player;
    player.SetRunVolume(5);
    player.Open("sfx");
    for (int i = 0; i < 500; ++i) {
        player.Play(Sfx(i % int(Sfx::Count)), Point(float(i % 60 - 30), float(i), 0));
        player.Advance(37);
    }
    EXPECT_NE(player.TakeStarted(), 0u);
    EXPECT_EQ(RandomState(), state) << "an effect drew from the game's generator";
}

TEST_F(EffectsTest, VolumeZeroLoadsNothingAndLogsNothing)
{
    fs::remove_all("sfx");   // not even missing files are looked for
    EffectPlayer player;
    player.SetRunVolume(0);
    player.Open("sfx");
    player.Play(Sfx::BossDestroyed);
    EXPECT_EQ(BusyVoices(player), 0);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(EffectsTest, EachBrokenFileIsOneLogLineAndSilentTheOthersPlay)
{
    WriteFile(EffectPath(Sfx::Rocket), ToneFile(500, 200).substr(0, 300));   // truncated
    WriteFile(EffectPath(Sfx::Plasma), std::string(5000, '\x33'));          // garbage
    fs::remove(EffectPath(Sfx::Homing));                                    // missing
    fs::remove(EffectPath(Sfx::Hit));
    fs::create_directory(EffectPath(Sfx::Hit));                             // a folder in its place
    EffectPlayer player;
    player.SetRunVolume(8);
    player.Open("sfx");
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("Sound effect sfx/rocket.wav: not a whole 16-bit PCM wave file"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Sound effect sfx/plasma.wav: not a whole 16-bit PCM wave file"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Sound effect sfx/homing.wav: File not found"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("Sound effect sfx/hit.wav: the file cannot be read"), std::string::npos) << lines[3];
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("ERROR   src/sound/EffectPlayer.cpp", 0), 0u) << line;

    for (Sfx e : {Sfx::Rocket, Sfx::Plasma, Sfx::Homing, Sfx::Hit, Sfx::ExplodeSmall}) player.Play(e);
    EXPECT_EQ(BusyVoices(player), 1);
    EXPECT_EQ(Voices(player, Sfx::ExplodeSmall), 1);
    // Nothing is tried again: playing on logs nothing more.
    player.Advance(1000);
    for (int i = 0; i < 50; ++i) player.Play(Sfx::Rocket);
    EXPECT_EQ(LogLines().size(), 4u);
}

TEST_F(EffectsTest, TheVolumeFileKeepsThePlayersVolumeAndTheRunsVolumeIsNotKept)
{
    EXPECT_EQ(EffectPlayer::VolumeText(3), "iEffectsVolume: 3\n");
    const struct {
        const char* text;
        int volume;
    } reads[] = {
        {"iEffectsVolume: 3\n", 3},       {"iEffectsVolume: 0", 0},          {"iEffectsVolume:10\r\n", 10},
        {"iEffectsVolume: 11\n", kDefaultEffectsVolume}, {"iEffectsVolume: -1\n", kDefaultEffectsVolume},
        {"iEffectsVolume: 4x\n", kDefaultEffectsVolume}, {"volume 4\n", kDefaultEffectsVolume},
        {"", kDefaultEffectsVolume},      {"iEffectsVolume: 99999999999999999999\n", kDefaultEffectsVolume},
    };
    for (const auto& r : reads) EXPECT_EQ(EffectPlayer::ParseVolume(r.text), r.volume) << r.text;

    const std::string file = EffectPlayer::kVolumeFile;
    {
        EffectPlayer player;
        player.Open("sfx");
        EXPECT_EQ(player.Volume(), kDefaultEffectsVolume);
        EXPECT_FALSE(fs::exists(file)) << "opening writes nothing";
        player.SetVolume(4);
        EXPECT_EQ(ReadFile(file), "iEffectsVolume: 4\n");
    }
    {
        EffectPlayer player;
        player.Open("sfx");
        EXPECT_EQ(player.Volume(), 4);
        player.SetVolume(-3);
        EXPECT_EQ(player.Volume(), 0);
        EXPECT_EQ(ReadFile(file), "iEffectsVolume: 0\n");
    }
    {
        // A run's own volume (the command line) is not written, nor is a replay's change.
        EffectPlayer player;
        player.SetRunVolume(9);
        player.Open("sfx");
        EXPECT_EQ(player.Volume(), 9);
        player.persistent = false;
        player.SetVolume(2);
        EXPECT_EQ(ReadFile(file), "iEffectsVolume: 0\n");
    }
    {
        // Loaded only once the volume leaves 0.
        EffectPlayer player;
        player.Open("sfx");
        player.Play(Sfx::Ram);
        EXPECT_EQ(BusyVoices(player), 0);
        player.SetVolume(1);
        player.Play(Sfx::Ram);
        EXPECT_EQ(BusyVoices(player), 1);
    }
}

}  // namespace
