#pragma once
// The user's eleven settings, read once from "Kaldrex.ini" on first use and written back by Save.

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
