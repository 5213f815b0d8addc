#pragma once
// The shell's flags that the layers below it read or set: whether the program is ending, whether
// its window is active or paused, the window's size, and the capabilities the renderer set-up
// decided. The shell defines them (app/Kaldrex.cpp) and owns everything else it keeps.

extern bool bQuit;
extern bool bActive;
extern bool bPaused;   // the shop or level stands still until P or Pause is pressed again
extern int iWindowWidth;
extern int iWindowHeight;

// Capabilities decided once by the renderer set-up.
extern bool bShadersActive;
extern bool bVBOsActive;
