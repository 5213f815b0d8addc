#pragma once
// The game's sound effects: every shot, hit and explosion, the menus' and the shop's moves, pause and
// resume. Each effect has a rule (how loud, how many at once, how soon again, how much its pitch
// varies); a start is panned by where it happens across the screen and quieter the further it is from
// the ship. A fixed pool of voices plays them; when every voice is busy the quietest gives way (the
// oldest, among equals). Everything is decided on the game's own clock and the effects' own
// generator, so that a replayed game plays the same effects at the same frames; the game's random
// generator is never drawn from. Nothing plays until the shell opens the player, and a failure never
// stops the game: each file that cannot be played is one line of the log, and is silent.
#include <cstdint>
#include <string>

#include "base/Point.h"

namespace platform {
struct EffectSound;
}

enum class Sfx : int {
    Rocket, Plasma, Homing,                      // the ship's three guns
    EnemyShot, EnemyBurst, EnemyRing,            // enemy fire by gun kind
    Hit, ExplodeSmall, ExplodeLarge,             // a player shot on a craft; a craft destroyed
    ShieldHit, HullHit, Ram, ShipDestroyed,      // the ship's damage and loss
    BossPhase, BossDestroyed,
    MenuMove, MenuChoose, ShopBuy, ShopSell, ShopRefused, Unlock,
    Pause, Resume,
    Count
};

struct EffectRule {
    const char* name;      // the file res/sfx/NAME.wav
    float gain;            // 0..1, before the player's volume and the distance
    int maxVoices;         // how many of it may sound at once; a start beyond cuts the oldest
    float minIntervalMs;   // a start sooner after the last one is not heard
    float pitchSpread;     // starts vary in pitch by up to this much either way (0.05: 5 %)
    bool carries = false;  // heard at its full level wherever it happens (panned all the same)
};

extern const EffectRule kEffectRules[int(Sfx::Count)];

// The player's effects volume: 0 (silence, nothing loaded) to 10.
constexpr int kMaxEffectsVolume = 10;
constexpr int kDefaultEffectsVolume = 8;

class EffectPlayer {
public:
    static EffectPlayer& Instance();

    // Public so that tests can make players of their own; the game uses Instance.
    EffectPlayer();
    virtual ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // Takes the volume from the volume file (unless this run's volume was set) and, above 0, opens the
    // voices and loads every effect from folder.
    void Open(const char* folder = "res/sfx");
    // Silences and releases every effect and gives the voices back; the shell closes before the music.
    void Close();

    // An effect where it happens in the world: panned by its x, quieter with its distance from the ship.
    void Play(Sfx effect, const Point& where);
    // The ship's own, or the menus': in the middle, as loud as its rule says.
    void Play(Sfx effect);

    // Where the ship is; distances are measured from here.
    void Listen(const Point& ship) { listener = ship; }
    // The game's time moves on (not while it is paused).
    void Advance(float elapsedMs) { clock += elapsedMs; }
    // A paused game holds its sounds where they stand, as it holds everything else, until it goes on.
    void Hold(bool hold);

    int Volume() const { return volume; }
    // The player's new volume, heard at once, loading the effects if they were not; kept in the volume
    // file unless keep is false.
    void SetVolume(int newVolume, bool keep = true);
    // This run's volume, whatever the file says (the command line); the file keeps its own.
    void SetRunVolume(int runVolume);
    // Whether the volume file may be written (a replayed game leaves it alone).
    bool persistent = true;

    // The effects started since the last call, one bit per Sfx.
    uint32_t TakeStarted();
    // The effect voice plays, or -1 when it is free by the game's clock.
    int PlayingOn(int voice) const;

    static constexpr int kVoices = 16;
    static constexpr int kPitches = 5;
    static const char* const kVolumeFile;   // beside the settings file

    // The volume file's text, and its reading (0..10, or the default for anything else).
    static std::string VolumeText(int volume);
    static int ParseVolume(const std::string& text);

private:
    struct Voice {
        int effect = -1;
        double startMs = 0.0;
        float lengthMs = 0.0f;
        float volume = 0.0f;
    };
    struct Loaded {
        platform::EffectSound* sound = nullptr;
        float lengthMs = 0.0f;
        double lastStartMs = 0.0;
        bool started = false;
        int lastPitch = -1;
    };

    void Load();
    void Start(Sfx effect, float level, float pan);
    int ChooseVoice(int effect, float level) const;
    float Loudness(const Voice& voice) const;
    int NextPitch(int previous);

    std::string folder;
    bool opened = false;     // the shell asked for effects
    bool loaded = false;     // the voices are open and the effects loaded (or tried)
    bool runVolume = false;
    int volume = kDefaultEffectsVolume;
    double clock = 0.0;
    Point listener;
    uint32_t noise = 0x9E3779B9u;
    uint32_t started = 0;
    Voice voices[kVoices];
    Loaded sounds[int(Sfx::Count)];
};
