#pragma once
// The game's command line: recording a game, showing a recorded one again, and capturing frames.
#include <string>
#include <vector>

struct CommandLine {
    std::string recordPath;          // --record FILE
    std::string replayPath;          // --replay FILE
    std::string scriptPath;          // --script FILE
    bool fast = false;               // --fast: a replay's or script's frames as fast as they are drawn
    std::string captureDir;          // --capture DIR: frames and the world's state go there
    std::vector<int> captureFrames;  // --capture-at N[,N...]: which frames (counted from 0)
};

// Reads argv into options. Returns -1 when the game is to run, else the exit code to end with at once
// (0 after --help; 2 after a usage error, which is told on standard error).
int ParseCommandLine(int argc, char** argv, CommandLine* options);

extern const char* const kUsage;
