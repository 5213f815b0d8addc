#pragma once
// Sets a run up as the command line asks: recording the game, replaying a recorded one (with the
// recorded settings, which are then never saved), playing a script of keys and frame times over the
// player's own settings, and capturing frames.
#include <string>

struct CommandLine;

// False, with a reason, when the recording can't be written or read or the capture folder is missing.
bool StartRun(const CommandLine& options, std::string* error);

// Ends the recording and the capture of the run, if any; false, with a reason, when either could not
// be written whole.
bool FinishRun(std::string* error);
