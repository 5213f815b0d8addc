// The sound effects through SDL's mixer: what reaches the audio output (through SDL's disk driver),
// and a machine without one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Effects.h"
#include "sound/EffectPlayer.h"
#include "support/EffectFiles.h"

namespace {

using namespace testsupport;

TEST_F(EffectsTest, NoAudioOutputIsOneLogLineAndSilence)
{
    UseDriver("no-such-driver");
    EffectPlayer player;
    player.SetRunVolume(8);
    player.Open("sfx");
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Sound effects: no audio output could be opened"), std::string::npos) << lines[0];
    player.Play(Sfx::Rocket);
    EXPECT_EQ(BusyVoices(player), 0);
}

// ------------------------------------------------------------------------------------------ the output

class EffectsOutputTest : public EffectsTest {
protected:
    size_t FramesWritten() const
    {
        struct stat st;
        return stat((dir_ / "out.raw").c_str(), &st) == 0 ? size_t(st.st_size) / 4 : 0;
    }

    bool WaitForFrames(size_t frames) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (FramesWritten() < frames) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::vector<int16_t> Output() const
    {
        const std::string bytes = ReadFile((dir_ / "out.raw").string());
        std::vector<int16_t> pcm(bytes.size() / 2);
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
        return pcm;
    }

    // Peak of one side (0 left, 1 right) over frames [from, to).
    static int Peak(const std::vector<int16_t>& pcm, int side, size_t from, size_t to)
    {
        int peak = 0;
        for (size_t f = from; f < to && 2 * f + 1 < pcm.size(); ++f) peak = std::max(peak, std::abs(int(pcm[2 * f + size_t(side)])));
        return peak;
    }
};

TEST_F(EffectsOutputTest, StartsArePannedScaledByTheVolumeAndBeginWhereTheMixerStood)
{
    UseDriver("disk");
    for (int e = 0; e < int(Sfx::Count); ++e) WriteEffect(Sfx(e), 1000, 100);
    EffectPlayer player;
    player.SetRunVolume(kMaxEffectsVolume);
    player.Open("sfx");
    player.Listen(Point(0, 0, 0));
    ASSERT_TRUE(WaitForFrames(8192));
    const int rate = platform::EffectsOutputRate();
    ASSERT_EQ(rate, 32000);

    const size_t slack = size_t(platform::EffectsBufferFrames()) * 2;
    size_t quietFrom = 0;   // where the output has been silent since the last sound ended
    auto playFarLeft = [&](Sfx effect, int* left, int* right) {
        player.Advance(5000);
        const int64_t at = platform::EffectsMixedFrames();
        player.Play(effect, Point(-60, 0, 0));
        ASSERT_TRUE(WaitForFrames(size_t(at) + 16384));
        const std::vector<int16_t> pcm = Output();
        const size_t start = size_t(at);
        EXPECT_EQ(Peak(pcm, 0, quietFrom, start > slack ? start - slack : 0), 0) << "sound before the start";
        *left = Peak(pcm, 0, start, start + slack + 3200);
        *right = Peak(pcm, 1, start, start + slack + 3200);
        quietFrom = start + slack + 4000;   // 100 ms at 32000 Hz, a little slower at the lowest pitch
    };

    // A large craft bursting far left of the ship: on the left and barely on the right, and quieter
    // for its 60 units away; the right side keeps a fifth of the left.
    int left = 0, right = 0;
    playFarLeft(Sfx::ExplodeLarge, &left, &right);
    const double largeGain = kEffectRules[int(Sfx::ExplodeLarge)].gain;
    EXPECT_NEAR(left, 0.7 * 32767 * largeGain / (1 + 60.0 / 50), 800);
    EXPECT_NEAR(double(right) / left, 0.2, 0.03);

    // The boss's fall (gain 1) carries over any distance: as loud as beside the ship, panned alike.
    playFarLeft(Sfx::BossDestroyed, &left, &right);
    EXPECT_NEAR(left, 0.7 * 32767, 800);
    EXPECT_NEAR(double(right) / left, 0.2, 0.03);

    // Volume 5 is 10 dB under 10: the same start in the middle comes out a third as loud.
    player.Advance(5000);
    player.SetVolume(5, false);
    const int64_t again = platform::EffectsMixedFrames();
    player.Play(Sfx::BossDestroyed, Point(0, 0, 0));
    ASSERT_TRUE(WaitForFrames(size_t(again) + 16384));
    const std::vector<int16_t> pcm = Output();
    const int middle = Peak(pcm, 0, size_t(again), size_t(again) + slack + 3200);
    EXPECT_NEAR(middle, 0.7 * 32767 * std::pow(10.0, -0.5), 500);
    EXPECT_EQ(middle, Peak(pcm, 1, size_t(again), size_t(again) + slack + 3200));
}

TEST_F(EffectsOutputTest, AHeldSoundStandsStillAndGoesOnWhereItStood)
{
    UseDriver("disk");
    WriteEffect(Sfx::BossDestroyed, 1000, 400);
    WriteEffect(Sfx::Pause, 3000, 50);
    EffectPlayer player;
    player.SetRunVolume(kMaxEffectsVolume);
    player.Open("sfx");
    ASSERT_TRUE(WaitForFrames(4096));

    player.Play(Sfx::BossDestroyed);
    const int64_t started = platform::EffectsMixedFrames();
    ASSERT_TRUE(WaitForFrames(size_t(started) + 4096));   // about a third of the sound
    player.Hold(true);
    player.Play(Sfx::Pause);                               // the pause's own sound plays all the same
    const int64_t held = platform::EffectsMixedFrames();
    ASSERT_TRUE(WaitForFrames(size_t(held) + 3 * 12800));  // longer than the whole sound
    player.Hold(false);
    const int64_t released = platform::EffectsMixedFrames();
    ASSERT_TRUE(WaitForFrames(size_t(released) + 16384));
    const std::vector<int16_t> pcm = Output();
    const size_t slack = size_t(platform::EffectsBufferFrames()) * 2;

    // While held: the pause's short tone, then silence, though the long sound had more to go.
    EXPECT_GT(Peak(pcm, 0, size_t(held), size_t(held) + slack + 1600), 5000);
    EXPECT_EQ(Peak(pcm, 0, size_t(held) + slack + 1600 + slack, size_t(released)), 0);
    // Let go, the rest of it sounds: some 8000 frames of the 12800 it lasts.
    size_t sounding = 0;
    for (size_t f = size_t(released); f + 1 < pcm.size() / 2; ++f) sounding += pcm[2 * f] != 0;
    EXPECT_GT(sounding, 6000u);
    EXPECT_LT(sounding, 11000u);
}

}  // namespace
