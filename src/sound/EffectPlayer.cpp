#include "sound/EffectPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/GameFolders.h"
#include "base/LogManager.h"
#include "platform/Effects.h"
#include "platform/RegularFile.h"

// The rules of every effect, in the order of Sfx. The files all peak alike; the gains (measured
// against the music by the effects' designer) set them against each other. Each gun's sound is a
// rattle of separate shots at its fastest rate, so a cap on copies at once is all it needs; rings
// and bursting craft wait a little, so that many in one moment are one louder sound, not a pile.
// An enemy's shot sits under the ship's quietest gun even beside the ship. The ship's loss and the
// boss's phases and fall carry over any distance: the boss is the largest thing in the level.
const EffectRule kEffectRules[int(Sfx::Count)] = {
    {"rocket", 0.40f, 3, 40.0f, 0.06f},
    {"plasma", 0.22f, 4, 40.0f, 0.08f},
    {"homing", 0.32f, 3, 40.0f, 0.05f},
    {"enemy_shot", 0.18f, 3, 50.0f, 0.08f},
    {"enemy_burst", 0.28f, 2, 100.0f, 0.06f},
    {"enemy_ring", 0.30f, 2, 150.0f, 0.05f},
    {"hit", 0.30f, 4, 40.0f, 0.10f},
    {"explode_small", 0.50f, 4, 80.0f, 0.08f},
    {"explode_large", 0.75f, 2, 100.0f, 0.05f},
    {"shield_hit", 0.55f, 2, 90.0f, 0.06f},
    {"hull_hit", 0.65f, 2, 110.0f, 0.05f},
    {"ram", 0.70f, 2, 100.0f, 0.04f},
    {"ship_destroyed", 0.90f, 1, 500.0f, 0.0f, true},
    {"boss_phase", 0.75f, 1, 500.0f, 0.0f, true},
    {"boss_destroyed", 1.00f, 1, 1000.0f, 0.0f, true},
    {"menu_move", 0.45f, 1, 40.0f, 0.0f},
    {"menu_choose", 0.40f, 1, 60.0f, 0.0f},
    {"shop_buy", 0.45f, 1, 50.0f, 0.0f},
    {"shop_sell", 0.45f, 1, 50.0f, 0.0f},
    {"shop_refused", 0.40f, 1, 250.0f, 0.0f},
    {"unlock", 0.45f, 1, 500.0f, 0.0f},
    {"pause", 0.40f, 1, 100.0f, 0.0f},
    {"resume", 0.40f, 1, 100.0f, 0.0f},
};

const char* const EffectPlayer::kVolumeFile = "KaldrexEffects.ini";

namespace {

const char* const kVolumeKey = "iEffectsVolume:";

// The screen shows x from about -33 to 33 in the flight plane; a sound there is mostly on its side.
const float kHalfScreen = 33.0f;
const float kWidestPan = 0.8f;
// At this distance from the ship a sound is half as loud as beside it.
const float kHalfLoudDistance = 50.0f;

// Each step of the volume is 2 dB: 10 is the effects at their rules' gains, 8 two thirds of that, 5 a
// third, 1 an eighth.
float VolumeGain(int volume)
{
    return volume <= 0 ? 0.0f : float(std::pow(10.0, (volume - kMaxEffectsVolume) * 2.0 / 20.0));
}

const char* EffectErrorText(int code)
{
    switch (code) {
    case platform::EffectErr::None: return "No errors";
    case platform::EffectErr::NoDevice: return "no audio output could be opened";
    case platform::EffectErr::NotOpen: return "the audio output is not open";
    case platform::EffectErr::FileNotFound: return "File not found";
    case platform::EffectErr::FileUnreadable: return "the file cannot be read";
    case platform::EffectErr::FileFormat: return "not a whole 16-bit PCM wave file";
    case platform::EffectErr::Memory: return "Not enough memory";
    default: return "Unknown error";
    }
}

}  // namespace

EffectPlayer& EffectPlayer::Instance()
{
    static EffectPlayer instance;
    return instance;
}

EffectPlayer::EffectPlayer() {}

EffectPlayer::~EffectPlayer()
{
    Close();
}

void EffectPlayer::Open(const char* from)
{
    folder = from ? from : "";
    opened = true;
    if (!runVolume) {
        std::string text;
        if (std::FILE* f = OpenRegularFile(GameFolders::Instance().Config(kVolumeFile).c_str(), 4096)) {
            ReadToEnd(f, 4096, text);
            std::fclose(f);
            volume = ParseVolume(text);
        }
    }
    if (volume > 0) Load();
}

void EffectPlayer::Load()
{
    if (loaded) return;
    loaded = true;
    platform::EffectsSetMasterVolume(VolumeGain(volume));
    const int code = platform::EffectsOpen(kVoices);
    if (code != platform::EffectErr::None) {
        LOG(ERROR, "Sound effects: %s", EffectErrorText(code));
        return;
    }
    platform::EffectsSetMasterVolume(VolumeGain(volume));
    for (int e = 0; e < int(Sfx::Count); ++e) {
        const EffectRule& rule = kEffectRules[e];
        float pitches[kPitches];
        const int count = rule.pitchSpread > 0.0f ? kPitches : 1;
        for (int i = 0; i < count; ++i)
            pitches[i] = count == 1 ? 1.0f : 1.0f + rule.pitchSpread * (2.0f * float(i) / float(count - 1) - 1.0f);
        const std::string path = folder + "/" + rule.name + ".wav";
        int error = platform::EffectErr::None;
        sounds[e].sound = platform::EffectLoad(path.c_str(), pitches, count, &error);
        sounds[e].lengthMs = platform::EffectLengthMs(sounds[e].sound);
        if (!sounds[e].sound) LOG(ERROR, "Sound effect %s: %s", path.c_str(), EffectErrorText(error));
    }
}

void EffectPlayer::Close()
{
    for (Loaded& s : sounds) {
        platform::EffectFree(s.sound);
        s = Loaded();
    }
    if (loaded) platform::EffectsClose();
    loaded = opened = false;
    for (Voice& voice : voices) voice = Voice();
}

void EffectPlayer::Play(Sfx effect, const Point& where)
{
    const float dx = where.x - listener.x;
    const float dy = where.y - listener.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const bool carries = int(effect) >= 0 && int(effect) < int(Sfx::Count) && kEffectRules[int(effect)].carries;
    const float nearness = carries ? 1.0f : 1.0f / (1.0f + distance / kHalfLoudDistance);
    const float pan = std::clamp(where.x / kHalfScreen, -1.0f, 1.0f) * kWidestPan;
    Start(effect, std::isfinite(nearness) ? nearness : 0.0f, std::isfinite(pan) ? pan : 0.0f);
}

void EffectPlayer::Play(Sfx effect)
{
    Start(effect, 1.0f, 0.0f);
}

void EffectPlayer::Start(Sfx effect, float level, float pan)
{
    const int e = int(effect);
    if (e < 0 || e >= int(Sfx::Count) || volume <= 0) return;
    Loaded& s = sounds[e];
    if (!s.sound) return;
    const EffectRule& rule = kEffectRules[e];
    if (s.started && clock - s.lastStartMs < rule.minIntervalMs) return;
    level *= rule.gain;
    const int voice = ChooseVoice(e, level);
    if (voice < 0) return;

    const int pitch = rule.pitchSpread > 0.0f ? NextPitch(s.lastPitch) : 0;
    const float speed = rule.pitchSpread > 0.0f
                            ? 1.0f + rule.pitchSpread * (2.0f * float(pitch) / float(kPitches - 1) - 1.0f)
                            : 1.0f;
    platform::EffectPlay(voice, s.sound, pitch, level, pan);
    voices[voice] = Voice{e, clock, s.lengthMs / speed, level};
    s.started = true;
    s.lastStartMs = clock;
    s.lastPitch = pitch;
    started |= 1u << e;
}

// How loud the voice still is: its start's level, falling to nothing over its length.
float EffectPlayer::Loudness(const Voice& voice) const
{
    if (voice.effect < 0 || voice.lengthMs <= 0.0f) return 0.0f;
    const double left = 1.0 - (clock - voice.startMs) / voice.lengthMs;
    return left > 0.0 ? float(voice.volume * left) : 0.0f;
}

// A voice for a start of effect at level: the oldest of its own when it already sounds as often as
// its rule allows; else a free one; else the quietest (the oldest of equals), unless every voice is
// louder than the start would be. -1: the start is not heard.
int EffectPlayer::ChooseVoice(int effect, float level) const
{
    int same = 0, oldestSame = -1, quietest = -1;
    float quietestLoudness = 0.0f;
    for (int v = 0; v < kVoices; ++v) {
        const Voice& voice = voices[v];
        const float loudness = Loudness(voice);
        if (loudness <= 0.0f) {
            if (quietest < 0 || quietestLoudness > 0.0f) {
                quietest = v;
                quietestLoudness = 0.0f;
            }
            continue;
        }
        if (voice.effect == effect) {
            ++same;
            if (oldestSame < 0 || voice.startMs < voices[oldestSame].startMs) oldestSame = v;
        }
        if (quietest < 0 || loudness < quietestLoudness ||
            (loudness == quietestLoudness && voice.startMs < voices[quietest].startMs)) {
            quietest = v;
            quietestLoudness = loudness;
        }
    }
    if (same >= kEffectRules[effect].maxVoices) return oldestSame;
    if (quietestLoudness <= level) return quietest;
    return -1;
}

// One of the effect's pitches, never the one it had last.
int EffectPlayer::NextPitch(int previous)
{
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    if (previous < 0 || previous >= kPitches) return int(noise % kPitches);
    return (previous + 1 + int(noise % (kPitches - 1))) % kPitches;
}

void EffectPlayer::Hold(bool hold)
{
    if (loaded) platform::EffectsHold(hold);
}

void EffectPlayer::SetVolume(int newVolume, bool keep)
{
    volume = std::clamp(newVolume, 0, kMaxEffectsVolume);
    if (opened && volume > 0) Load();
    if (loaded) platform::EffectsSetMasterVolume(VolumeGain(volume));
    if (keep && persistent) ReplaceFileWhole(GameFolders::Instance().Config(kVolumeFile).c_str(), VolumeText(volume));
}

void EffectPlayer::SetRunVolume(int runVolume_)
{
    runVolume = true;
    SetVolume(runVolume_, false);
}

uint32_t EffectPlayer::TakeStarted()
{
    const uint32_t taken = started;
    started = 0;
    return taken;
}

int EffectPlayer::PlayingOn(int voice) const
{
    if (voice < 0 || voice >= kVoices) return -1;
    return Loudness(voices[voice]) > 0.0f ? voices[voice].effect : -1;
}

std::string EffectPlayer::VolumeText(int v)
{
    return std::string(kVolumeKey) + " " + std::to_string(std::clamp(v, 0, kMaxEffectsVolume)) + "\n";
}

int EffectPlayer::ParseVolume(const std::string& text)
{
    const size_t at = text.find(kVolumeKey);
    if (at != 0) return kDefaultEffectsVolume;
    const char* digits = text.c_str() + std::string(kVolumeKey).size();
    char* end = nullptr;
    const long v = std::strtol(digits, &end, 10);
    if (end == digits || v < 0 || v > kMaxEffectsVolume) return kDefaultEffectsVolume;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    return *end == '\0' ? int(v) : kDefaultEffectsVolume;
}
