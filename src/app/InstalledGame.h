#pragma once
// Where the game plays. A game run from its build plays in the folder that holds res/: the one it was
// started from, else the one of its executable (build/game/), and keeps its files there.
//
// An installed game (the executable in PREFIX/games or PREFIX/bin, its data in
// PREFIX/share/games/kaldrex) keeps the player's files in the player's own folders, as the XDG base
// directories say: the settings in $XDG_CONFIG_HOME/kaldrex (else ~/.config/kaldrex), the log in
// $XDG_STATE_HOME/kaldrex (else ~/.local/state/kaldrex), the high scores in $XDG_DATA_HOME/kaldrex
// (else ~/.local/share/kaldrex). It plays in that data folder, where res is a link to the installed
// data, so that every res/... path means there what it means in a build's runnable folder.
#include <string>

struct CommandLine;

// The installed data beside the executable at `executable` (a resolved path), or "" when there is none.
std::string InstalledDataDir(const std::string& executable);

// The game's folder under an XDG base directory: `xdgHome`/kaldrex when the variable's value is an
// absolute path, else `home`/`underHome`/kaldrex (either value may be null or empty; a relative one
// counts as none). "" when neither says where.
std::string XdgFolder(const char* xdgHome, const char* home, const char* underHome);

// The player's three folders, from the environment ($HOME, else the password database).
struct PlayerFolders {
    std::string config, state, data;
};
PlayerFolders PlayerFoldersFromEnvironment();

// mkdir -p, each new folder for the player alone. False, with a reason, when it can't be made.
bool MakeDirectories(const std::string& dir, std::string* error);

// Makes playerDir (with any missing parents), points its res at dataDir and goes into it. A res
// that is a link to somewhere else (an older install) is pointed anew; a real res folder is the
// player's own and is left alone. Games started together may all do this at once: a res link that
// another made meanwhile is as good as one's own. False, with a reason, when the folder can't be made
// or entered.
bool EnterPlayerDir(const std::string& dataDir, const std::string& playerDir, std::string* error);

// Settings of an older install lay in the data folder: moves `oldPath` to `newPath` once, unless a
// file is already there (which then wins, and the old one stays as it is). Returns the file to read
// the settings from: newPath, or oldPath when it is still there and newPath is not (the move failed).
std::string MoveOldSettings(const std::string& oldPath, const std::string& newPath);

// Settles where the game plays before anything is read: goes into the folder (for an installed game,
// after making the player's folders and pointing GameFolders at them), makes the file paths of the
// options absolute (they name files of the folder the game was started from) and reads the settings
// there. False, with a reason, when an installed game has no folder to play in.
bool StartInPlayerDir(CommandLine* options, std::string* error);

// Everything the game reads lies in res/ of the folder it plays in. "" when `folder` has one (a
// folder or a link to one), else what to tell the player, naming the folder that was looked in.
std::string MissingDataMessage(const std::string& folder);
