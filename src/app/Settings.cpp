#include "app/Settings.h"

#include <cstdio>
#include <cstring>
#include <string>

const char* const Settings::kFileName = "Kaldrex.ini";

Settings& Settings::Instance()
{
    static Settings instance = [] {
        Settings s;
        s.Load(kFileName);
        return s;
    }();
    return instance;
}

void Settings::Load(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f) return;

    struct Key { const char* name; int* intField; bool* boolField; };
    const Key keys[] = {
        {"iScreenWidth:", &iScreenWidth, nullptr},   {"iScreenHeight:", &iScreenHeight, nullptr},
        {"iShaderQuality:", &iShaderQuality, nullptr}, {"iDifficulty:", &iDifficulty, nullptr},
        {"bFullscreen:", nullptr, &bFullscreen},     {"bShaders:", nullptr, &bShaders},
        {"bBloom:", nullptr, &bBloom},               {"bMusic:", nullptr, &bMusic},
        {"bVBOs:", nullptr, &bVBOs},                 {"bAutofire:", nullptr, &bAutofire},
        {"bShowFPS:", nullptr, &bShowFPS},
    };

    // A line longer than the buffer arrives in pieces, each read as a line of its own.
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        // The key buffer has room for the longest word a 511-character line can hold plus its
        // terminator; the width 511 keeps the scan inside it.
        char key[512];
        std::memset(key, 0, sizeof key);
        int value = 0;
        std::sscanf(line, "%511s %d", key, &value);
        for (const Key& k : keys) {
            if (std::strcmp(key, k.name) != 0) continue;
            if (k.intField) *k.intField = value;
            else *k.boolField = value != 0;
        }
    }
    std::fclose(f);
}

void Settings::Save()
{
    if (persistent) SaveTo(kFileName);
}

void Settings::SaveTo(const char* path) const
{
    // The settings go to a file beside the old one, which is replaced only once the new one is
    // whole: a write that fails half-way (a full disk) must not leave the player with no settings.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "iScreenWidth: %d\n", iScreenWidth);
    std::fprintf(f, "iScreenHeight: %d\n", iScreenHeight);
    std::fprintf(f, "iShaderQuality: %d\n", iShaderQuality);
    std::fprintf(f, "iDifficulty: %d\n", iDifficulty);
    std::fprintf(f, "bFullscreen: %d\n", bFullscreen ? 1 : 0);
    std::fprintf(f, "bShaders: %d\n", bShaders ? 1 : 0);
    std::fprintf(f, "bBloom: %d\n", bBloom ? 1 : 0);
    std::fprintf(f, "bMusic: %d\n", bMusic ? 1 : 0);
    std::fprintf(f, "bVBOs: %d\n", bVBOs ? 1 : 0);
    std::fprintf(f, "bAutofire: %d\n", bAutofire ? 1 : 0);
    std::fprintf(f, "bShowFPS: %d\n", bShowFPS ? 1 : 0);
    const bool written = !std::ferror(f);
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path) != 0)
        std::remove(temporary.c_str());
}
