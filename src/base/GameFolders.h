#pragma once
// Where the game keeps the files it writes for the player. A game run from its build keeps them all
// in the folder it plays in (every folder ""); an installed game sets them at start-up, before the
// first file is read, to folders of the player's own.
#include <string>

class GameFolders {
public:
    static GameFolders& Instance();

    // `name` in that folder; `name` itself while the folder is "".
    std::string Config(const std::string& name) const;   // Kaldrex.ini and the small files beside it
    std::string State(const std::string& name) const;    // Kaldrex.log
    std::string Data(const std::string& name) const;     // the high scores

    std::string config;
    std::string state;
    std::string data;

private:
    GameFolders() = default;
};
