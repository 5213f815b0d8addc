// The generated sound effects as the game plays them: every file the game asks for, each a plain
// 16-bit mono WAVE at 44100 Hz with only its fmt and data chunks, audible, within its length,
// peaking near -3 dBFS and starting and ending on silence; and the generator writes the same bytes
// on every run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The effects and their lengths: at most `seconds`, or about it (within a quarter) when `about`.
struct Guide {
    const char* name;
    double seconds;
    bool about;
};

const Guide kEffects[] = {
    {"rocket", 0.25, false},        {"plasma", 0.2, false},       {"homing", 0.35, false},
    {"enemy_shot", 0.2, false},     {"enemy_burst", 0.3, false},  {"enemy_ring", 0.4, false},
    {"hit", 0.12, false},           {"explode_small", 0.6, true}, {"explode_large", 1.2, true},
    {"shield_hit", 0.3, false},     {"hull_hit", 0.35, false},    {"ram", 0.5, true},
    {"ship_destroyed", 2.0, true},  {"boss_phase", 1.0, true},    {"boss_destroyed", 3.5, true},
    {"menu_move", 0.08, false},     {"menu_choose", 0.2, false},  {"shop_buy", 0.25, false},
    {"shop_sell", 0.25, false},     {"shop_refused", 0.25, false}, {"unlock", 1.0, true},
    {"pause", 0.3, false},          {"resume", 0.3, false},
};

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
bool Tag(const std::vector<uint8_t>& b, size_t at, const char* four) { return std::equal(four, four + 4, b.begin() + at); }

// The samples of a file laid out as RIFF, WAVE, a 16-byte fmt chunk of 16-bit mono PCM at 44100 Hz,
// and a data chunk that runs to the end of the file; anything else fails the test.
void ReadWav(const std::vector<uint8_t>& b, std::vector<int16_t>& samples)
{
    ASSERT_GE(b.size(), 44u);
    ASSERT_TRUE(Tag(b, 0, "RIFF"));
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    ASSERT_TRUE(Tag(b, 8, "WAVE"));
    ASSERT_TRUE(Tag(b, 12, "fmt "));
    ASSERT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1u);        // PCM
    EXPECT_EQ(U16(b, 22), 1u);        // mono
    EXPECT_EQ(U32(b, 24), 44100u);
    EXPECT_EQ(U32(b, 28), 88200u);    // bytes a second
    EXPECT_EQ(U16(b, 32), 2u);        // bytes a frame
    EXPECT_EQ(U16(b, 34), 16u);
    ASSERT_TRUE(Tag(b, 36, "data"));
    ASSERT_EQ(U32(b, 40), b.size() - 44);
    ASSERT_EQ(b.size() % 2, 0u);
    samples.resize((b.size() - 44) / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(U16(b, 44 + 2 * i));
}

std::string EffectPath(const std::string& res, const char* name) { return res + "/sfx/" + name + ".wav"; }

}  // namespace

TEST(SoundEffectFiles, EachIsAnAudibleCleanWaveOfItsLength)
{
    for (const Guide& g : kEffects) {
        SCOPED_TRACE(g.name);
        std::vector<int16_t> pcm;
        ReadWav(Bytes(EffectPath("res", g.name)), pcm);
        ASSERT_FALSE(pcm.empty());

        const double seconds = pcm.size() / 44100.0;
        if (g.about) {
            EXPECT_GE(seconds, g.seconds * 0.75);
            EXPECT_LE(seconds, g.seconds * 1.25);
        } else {
            EXPECT_LE(seconds, g.seconds);
        }

        double peak = 0, sum = 0, squares = 0;
        for (int16_t v : pcm) {
            peak = std::max(peak, std::fabs(v / 32768.0));
            sum += v / 32768.0;
            squares += (v / 32768.0) * (v / 32768.0);
        }
        // About -3 dBFS, and so never clipped.
        EXPECT_GT(peak, 0.65);
        EXPECT_LT(peak, 0.75);
        // Loud enough to be heard for what it is, not a lone spike.
        EXPECT_GT(std::sqrt(squares / pcm.size()), 0.03);
        // No offset, and no click where it starts or stops.
        EXPECT_LT(std::fabs(sum / pcm.size()), 0.002);
        EXPECT_LE(std::abs(pcm.front()), 100);
        EXPECT_LE(std::abs(pcm.back()), 100);
    }
}

// Two fresh runs of the generator write exactly the files of the build.
TEST(SoundEffectFiles, EveryRunWritesTheSameBytes)
{
    std::string base = (std::filesystem::temp_directory_path() / "sfxgen-XXXXXX").string();
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    const std::string runs[2] = {base + "/1", base + "/2"};
    for (const std::string& run : runs)
        ASSERT_EQ(std::system(("'" KALDREX_ASSETGEN "' --sfx '" + run + "'").c_str()), 0);
    for (const Guide& g : kEffects) {
        SCOPED_TRACE(g.name);
        const std::vector<uint8_t> built = Bytes(EffectPath("res", g.name));
        ASSERT_FALSE(built.empty());
        for (const std::string& run : runs) EXPECT_TRUE(Bytes(EffectPath(run, g.name)) == built) << run;
    }
    std::filesystem::remove_all(base);
}
