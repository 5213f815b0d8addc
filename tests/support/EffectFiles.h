#pragma once
// Effect files for the tests: wave files built chunk by chunk (whole, or broken on purpose), tones, and
// a fixture that plays in a folder of its own holding a tone for every effect.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/EffectPlayer.h"
#include "support/TempDir.h"

namespace testsupport {

namespace fs = std::filesystem;

inline void Put16(std::string& s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

inline std::string Chunk(const char* id, const std::string& body)
{
    std::string s(id, 4);
    Put32(s, uint32_t(body.size()));
    s += body;
    if (body.size() & 1) s += '\0';
    return s;
}

inline std::string Format(unsigned format, unsigned channels, uint32_t rate, unsigned bits)
{
    std::string f;
    Put16(f, format);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, channels * bits / 8);
    Put16(f, bits);
    return Chunk("fmt ", f);
}

inline std::string Samples(const std::vector<int16_t>& samples)
{
    std::string d;
    for (int16_t v : samples) Put16(d, uint16_t(v));
    return Chunk("data", d);
}

inline std::string Riff(const std::string& chunks)
{
    std::string s = "RIFF";
    Put32(s, uint32_t(chunks.size() + 4));
    return s + "WAVE" + chunks;
}

// A mono tone: frequency Hz for ms milliseconds at 0.7 of full scale.
inline std::vector<int16_t> Tone(double frequency, double ms, int rate = 44100)
{
    std::vector<int16_t> v(size_t(rate * ms / 1000));
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(std::lround(0.7 * 32767 * std::sin(2 * M_PI * frequency * double(i) / rate)));
    return v;
}

inline std::string ToneFile(double frequency, double ms)
{
    return Riff(Format(1, 1, 44100, 16) + Samples(Tone(frequency, ms)));
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test plays in a folder of its own (its Kaldrex.log, effect files and volume file), on the audio
// driver it names; every effect there is a tone of its own, two seconds long unless told otherwise.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::current_path();
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        fs::current_path(dir_);
        fs::create_directory("sfx");
        for (int e = 0; e < int(Sfx::Count); ++e) WriteEffect(Sfx(e), 300.0 + 50.0 * e, 2000.0);
        UseDriver("dummy");
    }

    void TearDown() override { fs::current_path(home_); }

    void UseDriver(const char* driver)
    {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "8", 1);
    }

    void WriteEffect(Sfx effect, double frequency, double ms)
    {
        WriteFile(EffectPath(effect), ToneFile(frequency, ms));
    }

    static std::string EffectPath(Sfx effect) { return std::string("sfx/") + kEffectRules[int(effect)].name + ".wav"; }

    static std::vector<std::string> LogLines()
    {
        std::ifstream in("Kaldrex.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static int Voices(const EffectPlayer& player, Sfx effect)
    {
        int n = 0;
        for (int v = 0; v < EffectPlayer::kVoices; ++v) n += player.PlayingOn(v) == int(effect);
        return n;
    }

    static int BusyVoices(const EffectPlayer& player)
    {
        int n = 0;
        for (int v = 0; v < EffectPlayer::kVoices; ++v) n += player.PlayingOn(v) >= 0;
        return n;
    }

    testsupport::TempDir folder_{"kaldrex-effects-"};
    fs::path home_, dir_;
};

}  // namespace testsupport
