#include "app/RecordedGame.h"

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrameCapture.h"
#include "app/Kaldrex.h"
#include "base/HighScores.h"
#include "base/Settings.h"
#include "platform/Recording.h"
#include "platform/Window.h"
#include "sound/EffectPlayer.h"

namespace {

// Every setting goes into a recording: what changes play (difficulty, autofire), the window's size,
// and what changes the picture.
std::vector<platform::RecordedSetting> CurrentSettings()
{
    const Settings& s = Settings::Instance();
    std::vector<platform::RecordedSetting> list;
    for (const SettingsField& f : kSettingsFields) list.push_back({f.name, f.Get(s)});
    return list;
}

// A replay starts from the defaults, not from this machine's settings file, so that it depends on the
// recording alone, and it never saves them; a script plays over the settings file.
bool ApplyRecordedSettings(const std::vector<platform::RecordedSetting>& recorded, bool replay, std::string* error)
{
    Settings& s = Settings::Instance();
    if (replay) {
        s = Settings();
        s.persistent = false;
        EffectPlayer::Instance().persistent = false;
    }
    for (const platform::RecordedSetting& r : recorded) {
        const SettingsField* field = nullptr;
        for (const SettingsField& f : kSettingsFields)
            if (r.name == f.name) field = &f;
        if (!field) {
            *error = "the recording names an unknown setting '" + platform::QuoteRecordedWord(r.name) + "'";
            return false;
        }
        field->Set(s, r.value);
    }
    iWindowWidth = s.iScreenWidth;
    iWindowHeight = s.iScreenHeight;
    return true;
}

// A window no host can make would leave the game waiting on its error box, and a replay or script
// has nobody to answer it: a recording that names such a window is refused before any window
// opens (the command line's --size may still choose a window that can be).
bool RecordedWindowCanBeMade(const std::vector<platform::RecordedSetting>& recorded, std::string* error)
{
    bool named = false;
    for (const platform::RecordedSetting& r : recorded)
        named = named || r.name == "iScreenWidth" || r.name == "iScreenHeight";
    const Settings& s = Settings::Instance();
    auto fits = [](int side) { return side >= 1 && side <= platform::kLargestWindowSide; };
    if (!named || (fits(s.iScreenWidth) && fits(s.iScreenHeight))) return true;
    *error = "its window of " + std::to_string(s.iScreenWidth) + " x " + std::to_string(s.iScreenHeight) +
             " cannot be made (each side from 1 to " + std::to_string(platform::kLargestWindowSide) + ")";
    return false;
}

// --windowed, --fullscreen and --size: for this run, over whatever the settings say. Nothing is
// saved here; the options screen's "Back" saves the settings as they then are, as always.
void ApplyWindowOptions(const CommandLine& options)
{
    Settings& s = Settings::Instance();
    if (options.fullscreen >= 0) s.bFullscreen = options.fullscreen == 1;
    if (options.width > 0 && options.height > 0) {
        s.iScreenWidth = options.width;
        s.iScreenHeight = options.height;
    }
    iWindowWidth = s.iScreenWidth;
    iWindowHeight = s.iScreenHeight;
}

}  // namespace

bool StartRun(const CommandLine& options, std::string* error)
{
    // Before a recording starts, so that it names the window the game is played in; a replay or
    // script takes its recorded settings first and the command line's window over them.
    ApplyWindowOptions(options);
    if (options.effectsVolume >= 0) EffectPlayer::Instance().SetRunVolume(options.effectsVolume);
    if (!options.captureDir.empty() && !StartFrameCapture(options.captureDir, options.captureFrames, error))
        return false;
    if (!options.recordPath.empty()) {
        if (platform::StartRecording(options.recordPath.c_str(), CurrentSettings(), error)) return true;
        *error = options.recordPath + ": " + *error;
        return false;
    }
    const bool replay = !options.replayPath.empty();
    const std::string& input = replay ? options.replayPath : options.scriptPath;
    if (!input.empty()) {
        // Games shown again or played by a script are no player's games: the table is never saved.
        HighScores::Instance().persistent = false;
        std::vector<platform::RecordedSetting> recorded;
        if (platform::StartReplay(input.c_str(), options.fast, &recorded, error) &&
            ApplyRecordedSettings(recorded, replay, error)) {
            ApplyWindowOptions(options);
            if (RecordedWindowCanBeMade(recorded, error)) return true;
        }
        *error = input + ": " + *error;
        return false;
    }
    return true;
}

bool FinishRun(std::string* error)
{
    std::string recording, capture;
    const bool recorded = platform::FinishRecording(&recording);
    const bool captured = FinishFrameCapture(&capture);
    *error = recording + (!recording.empty() && !capture.empty() ? "; " : "") + capture;
    return recorded && captured;
}
