#pragma once
// An installed game: the executable in PREFIX/games (or PREFIX/bin) and its data in
// PREFIX/share/games/kaldrex, for any player. It plays in a folder of the player's own
// ($XDG_DATA_HOME/kaldrex, else ~/.local/share/kaldrex), made on first start, where res/ is a link
// to the installed data: every path the game uses (res/..., Kaldrex.ini, Kaldrex.log) means there
// what it means in the runnable folder of a build, which plays where it is, as always.
#include <string>

struct CommandLine;

// The installed data beside the executable at `executable` (a resolved path), or "" when there is none.
std::string InstalledDataDir(const std::string& executable);

// The player's own folder of the game, from $XDG_DATA_HOME and $HOME (either may be null or empty;
// a relative XDG_DATA_HOME counts as none). "" when neither says where.
std::string PlayerDir(const char* xdgDataHome, const char* home);

// Makes playerDir (with any missing parents), points its res at dataDir and goes into it. A res
// that is a link to somewhere else (an older install) is pointed anew; a real res folder is the
// player's own and is left alone. False, with a reason, when the folder can't be made or entered.
bool EnterPlayerDir(const std::string& dataDir, const std::string& playerDir, std::string* error);

// For an installed executable: makes the file paths of the options absolute (they name files of
// the folder the game was started from), enters the player's folder and reads the settings there.
// True, and nothing done, for a game run from its build; false, with a reason, on failure.
bool StartInPlayerDir(CommandLine* options, std::string* error);

// Everything the game reads lies in res/ of the folder it plays in. "" when `folder` has one (a
// folder or a link to one), else what to tell the player, naming the folder that was looked in.
std::string MissingDataMessage(const std::string& folder);
