#pragma once
// The user's eleven settings, read once from "Kaldrex.ini" (in the player's configuration folder,
// GameFolders) on first use and written back there by Save.
#include <cstddef>
#include <string>

class Settings {
public:
    static Settings& Instance();

    // Writes all eleven lines; silently keeps the settings in memory only when the file can't be written.
    void Save();
    // False: Save keeps the settings in memory only (a replayed game never writes the file).
    bool persistent = true;

    // Reads the settings file at path over the current values (missing keys keep theirs). Only a
    // regular file of reasonable size is read; anything else counts as no file.
    void Load(const char* path);
    // Writes the settings file at path, whole or not at all: the new text goes to a fresh file beside
    // the old one, which then takes its place with the old one's permissions. Through a link, the
    // file the link names is replaced and the link stays. A file the player cannot write, or one that
    // is not a regular file, is left as it is.
    void SaveTo(const char* path) const;

    // Reads the text of a settings file over the current values, line by line as Load does.
    void Parse(const char* text, size_t size);
    // The text a save writes: every setting as a line "key: value", flags as 0 or 1.
    std::string Text() const;

    // Equal when every setting is (persistent is no setting).
    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }

    int iScreenWidth = 800;
    int iScreenHeight = 600;
    int iShaderQuality = 1;
    int iDifficulty = 1;
    bool bFullscreen = false;
    bool bShaders = true;
    bool bBloom = true;
    bool bVBOs = true;
    bool bMusic = true;
    bool bAutofire = false;
    bool bShowFPS = false;

    Settings() = default;   // defaults only; Instance() also reads the file

    static const char* const kFileName;
};

// Every setting once, in the order of the fields above, which is also the order a recording lists
// them in. The settings file has the key name + ":" and its lines in the order of fileLine, where
// bMusic comes before bVBOs. A new setting is a field above and a row here.
struct SettingsField {
    const char* name;
    int Settings::*intField;     // one of the two is set
    bool Settings::*boolField;
    int fileLine;                // 0 for the first line of the file

    int Get(const Settings& s) const { return intField ? s.*intField : int(s.*boolField); }
    // A flag is on for any value but 0.
    void Set(Settings& s, int value) const
    {
        if (intField) s.*intField = value;
        else s.*boolField = value != 0;
    }
};

inline constexpr SettingsField kSettingsFields[] = {
    {"iScreenWidth", &Settings::iScreenWidth, nullptr, 0},
    {"iScreenHeight", &Settings::iScreenHeight, nullptr, 1},
    {"iShaderQuality", &Settings::iShaderQuality, nullptr, 2},
    {"iDifficulty", &Settings::iDifficulty, nullptr, 3},
    {"bFullscreen", nullptr, &Settings::bFullscreen, 4},
    {"bShaders", nullptr, &Settings::bShaders, 5},
    {"bBloom", nullptr, &Settings::bBloom, 6},
    {"bVBOs", nullptr, &Settings::bVBOs, 8},
    {"bMusic", nullptr, &Settings::bMusic, 7},
    {"bAutofire", nullptr, &Settings::bAutofire, 9},
    {"bShowFPS", nullptr, &Settings::bShowFPS, 10},
};
