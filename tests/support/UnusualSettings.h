#pragma once
// Settings that show where each field went: every value apart from its default, but bVBOs, which
// stays on, apart from bMusic beside it (the settings file writes the two in one order, a recording
// in the other), so that a field left out, or two swapped, shows.
#include "base/Settings.h"

namespace testsupport {

inline Settings UnusualSettings()
{
    Settings s;
    s.iScreenWidth = 1024;
    s.iScreenHeight = 768;
    s.iShaderQuality = 2;
    s.iDifficulty = 0;
    s.bFullscreen = true;
    s.bShaders = false;
    s.bBloom = false;
    s.bVBOs = true;
    s.bMusic = false;
    s.bAutofire = true;
    s.bShowFPS = true;
    return s;
}

}  // namespace testsupport
