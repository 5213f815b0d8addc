#pragma once
// The game's music: one piece loaded at a time, either a tracker module (the levels) or a sample
// (the menu tune), looped, playing exactly when the music setting is on. Every status of the
// music library goes to the log; a sound failure never stops the game.

namespace platform {
struct MusicModule;
struct MusicSample;
}

// The text of a music library status code; the code is taken as unsigned, so negative codes and
// codes above 18 give "Unknown error".
const char* FmodErrorText(int code);

class SoundManager {
public:
    // The one manager of the game, initialising the music library on first use.
    static SoundManager& Instance();

    // Initialises the music library. Public so that tests can make managers of their own; the
    // game uses Instance and never makes a second one while one lives.
    SoundManager();
    virtual ~SoundManager();

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Loads the tracker module at path in place of the current music, then applies the setting.
    void PlaySong(const char* path);
    // Loads the sample file at path in place of the current music, then applies the setting.
    void PlaySample(const char* path);
    // Starts the loaded music when the setting bMusic is on, stops it otherwise.
    void ApplyMusicSetting();

    platform::MusicSample* sample = nullptr;
    platform::MusicModule* module = nullptr;
    int channel = 0;   // where the sample was last started

private:
    void ReleaseSample();
    void ReleaseModule();
};
