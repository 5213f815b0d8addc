// Feeds arbitrary bytes to the settings reader as a Kaldrex.ini. Whatever it reads must survive a
// save and a second read unchanged, since the options screen writes back exactly what it holds.
#include "app/Settings.h"
#include "ScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static bool Same(const Settings& a, const Settings& b)
{
    return a.iScreenWidth == b.iScreenWidth && a.iScreenHeight == b.iScreenHeight &&
           a.iShaderQuality == b.iShaderQuality && a.iDifficulty == b.iDifficulty &&
           a.bFullscreen == b.bFullscreen && a.bShaders == b.bShaders && a.bBloom == b.bBloom &&
           a.bVBOs == b.bVBOs && a.bMusic == b.bMusic && a.bAutofire == b.bAutofire && a.bShowFPS == b.bShowFPS;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScratchFile input("settings", ".ini", data, size);
    if (!input.ok()) return 0;
    const std::string saved = input.Beside(".saved");
    input.Beside(".saved.tmp");   // what a save that fails half-way leaves

    Settings read;
    read.Load(input.c_str());
    read.SaveTo(saved.c_str());
    Settings again;
    // Start the second read from values no file can leave behind by accident.
    again.iScreenWidth = again.iScreenHeight = again.iShaderQuality = again.iDifficulty = -12345;
    again.Load(saved.c_str());
    if (!Same(read, again)) std::abort();
    return 0;
}
