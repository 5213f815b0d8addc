#pragma once
// The game's command line: recording a game, showing a recorded one again, capturing frames, and the
// window of this run alone.
#include <string>
#include <vector>

struct CommandLine {
    std::string recordPath;          // --record FILE
    std::string replayPath;          // --replay FILE
    std::string scriptPath;          // --script FILE
    bool fast = false;               // --fast: a replay's or script's frames as fast as they are drawn
    std::string captureDir;          // --capture DIR: frames and the world's state go there
    std::vector<int> captureFrames;  // --capture-at N[,N...]: which frames (counted from 0)
    // The window of this run, over the settings file (which keeps its own values unless the player
    // leaves the options screen with "Back"): -1 keeps the setting, 0 windowed, 1 full screen.
    int fullscreen = -1;             // --windowed, --fullscreen
    int width = 0, height = 0;       // --size WxH; 0 keeps the settings' size
    bool highScores = false;         // --high-scores: show the table of the best games and end
    int effectsVolume = -1;          // --effects-volume N (0..10) for this run; -1 keeps the player's
};

// Reads argv into options. Returns -1 when the game is to run, else the exit code to end with at once
// (0 after --help or --version; 2 after a usage error, which is told on standard error).
int ParseCommandLine(int argc, char** argv, CommandLine* options);

extern const char* const kUsage;
extern const char* const kVersion;
