#pragma once
// The ten best games: score, difficulty, date and how far each went, kept in a file of their own in
// the player's data folder. The file is text, one game a line after its first:
//   kaldrex-high-scores 1
//   SCORE DIFFICULTY YYYY-MM-DD start|boss|destroyed
// best first. A file the game did not write as such (damaged, far too large, a link, one it cannot
// read or write) is left as it is: its games are read as none, and no game is saved over it.
#include <cstdint>
#include <string>
#include <vector>

enum class Reach { LevelStart, BossReached, BossDestroyed };

struct HighScore {
    int64_t score = 0;
    int difficulty = 1;    // as the settings keep it: 0 Easy, 1 Normal, 2 Hard
    std::string date;      // YYYY-MM-DD, the day the game was played
    Reach reach = Reach::LevelStart;

    bool operator==(const HighScore& other) const
    {
        return score == other.score && difficulty == other.difficulty && date == other.date && reach == other.reach;
    }
};

class HighScores {
public:
    static HighScores& Instance();   // the table of the player's file, read on first use

    static constexpr size_t kEntries = 10;
    static const char* const kFileName;
    static const long long kLargestFile;   // a table of ten games holds a few hundred bytes

    // The table's rules: a game goes in after every game of a higher or equal score (so an earlier
    // game keeps its place on a tie), and the table keeps the ten best. Returns the game's place, or
    // kEntries when it is not among them.
    static size_t Insert(std::vector<HighScore>& table, const HighScore& game);
    // The file's text of a table, and a table of a text; false for a text the game did not write.
    static std::string Text(const std::vector<HighScore>& table);
    static bool Parse(const std::string& text, std::vector<HighScore>* table);

    // Reads the table at path; a file that cannot be used leaves the table empty, with the reason.
    void Load(const std::string& path);
    // Writes the table to path whole or not at all (a fresh file beside it takes its place), unless
    // the file there was left alone when read. False when nothing was written.
    bool SaveTo(const std::string& path) const;

    // The game being played: NewGame begins one (it is dated today), Count makes its entry or brings
    // it up to date and saves the table (when persistent and the entry changed).
    void NewGame();
    void Count(int64_t score, int difficulty, Reach reach);
    // The best score to show beside a game's own: the table's best or the game's, whichever is higher.
    int64_t Best(int64_t current) const;

    // The table as the player sees it (for --high-scores): a line a game, or a line saying there are none.
    std::string Listing() const;

    std::vector<HighScore> entries;
    bool persistent = true;      // false: replays and scripts count their games in memory only
    bool leftAlone = false;      // the file was not the game's to read or replace
    std::string problem;         // why, when it was left alone

private:
    HighScores() = default;
    std::string Path() const;

    bool playing = false;        // a game is under way; counted: its entry is in the table
    bool counted = false;
    HighScore game;
};

const char* ReachName(Reach reach);   // "level start", "boss reached", "boss destroyed"
