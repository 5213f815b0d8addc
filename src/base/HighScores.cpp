/*
 * Keeps a table of the best games in memory, best first, and mirrors it in a small text file. Load
 * checks what stands under the path and hands its text to Parse, which rebuilds the table row by
 * row through Insert; SaveTo goes the other way, from Text to a scratch file renamed into place. A
 * refusal in Load sets leftAlone, and that flag later makes SaveTo decline. While a game runs,
 * Count rereads the file, swaps the game's earlier row for its new one and saves; it does nothing
 * until NewGame has been called.
 */
#include "base/HighScores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "base/GameFolders.h"
#include "platform/RegularFile.h"

const char* const HighScores::kFileName = "Kaldrex.scores";
const long long HighScores::kLargestFile = 64 << 10;

namespace {

const char* const kHeader = "kaldrex-high-scores 1";
// No game of the game's own comes near this: a larger score is no score the game wrote.
const int64_t kLargestScore = 1000000000000000LL;

const char* ReachWord(Reach reach)
{
    return reach == Reach::BossDestroyed ? "destroyed" : reach == Reach::BossReached ? "boss" : "start";
}

// Compares against ReachWord itself, so writing and reading share one set of words. An unknown
// word leaves *reach untouched.
bool ParseReach(const std::string& word, Reach* reach)
{
    for (Reach r : {Reach::LevelStart, Reach::BossReached, Reach::BossDestroyed}) {
        if (word == ReachWord(r)) {
            *reach = r;
            return true;
        }
    }
    return false;
}

// Digits only (with a minus sign where allowed), within low..high.
bool ParseNumber(const std::string& word, long long low, long long high, long long* value)
{
    size_t digits = word.size() > 0 && word[0] == '-' ? 1 : 0;
    // An empty word and a lone "-" have no digits after the sign position and are refused here, as
    // is "-5" where low is 0.
    if (digits == word.size() || (digits == 1 && low >= 0)) return false;
    for (size_t i = digits; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    // strtoll reports overflow through errno but never clears it, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), nullptr, 10);
    if (errno != 0 || v < low || v > high) return false;
    *value = v;
    return true;
}

// Checks the shape, not the calendar: "0000-00-00", which Today gives when there is no local time,
// passes, so a row saved with it can be read back.
bool IsDate(const std::string& word)
{
    if (word.size() != 10 || word[4] != '-' || word[7] != '-') return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (i != 4 && i != 7 && (word[i] < '0' || word[i] > '9')) return false;
    return true;
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    char text[16] = "0000-00-00";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

const char* DifficultyWord(int difficulty)
{
    // Parse lets any int through as a difficulty, so values other than 0 and 2 need a name too.
    return difficulty == 0 ? "Easy" : difficulty == 2 ? "Hard" : "Normal";
}

}  // namespace

const char* ReachName(Reach reach)
{
    return reach == Reach::BossDestroyed ? "boss destroyed" : reach == Reach::BossReached ? "boss reached" : "level start";
}

HighScores& HighScores::Instance()
{
    static HighScores table = [] {
        HighScores t;
        t.Load(t.Path());
        return t;
    }();
    return table;
}

std::string HighScores::Path() const
{
    return GameFolders::Instance().Data(kFileName);
}

// ------------------------------------------------------------------ the table's rules

size_t HighScores::Insert(std::vector<HighScore>& table, const HighScore& game)
{
    // The walk relies on the table being sorted already. With scores 900, 500, 300 a new 500
    // passes the first two and gets place 2.
    size_t place = 0;
    while (place < table.size() && table[place].score >= game.score) ++place;
    if (place >= kEntries) return kEntries;
    table.insert(table.begin() + long(place), game);
    // A full table has eleven rows for a moment; the lowest is cut, and place stays valid because
    // it is below kEntries.
    if (table.size() > kEntries) table.resize(kEntries);
    return place;
}

std::string HighScores::Text(const std::vector<HighScore>& table)
{
    std::string text = std::string(kHeader) + "\n";
    for (const HighScore& h : table) {
        // The longest row, with 20 characters of score, 11 of difficulty, 10 of date, 9 of reach,
        // three spaces and the line end, takes 54.
        char line[96];
        std::snprintf(line, sizeof line, "%" PRId64 " %d %s %s\n", h.score, h.difficulty, h.date.c_str(),
                      ReachWord(h.reach));
        text += line;
    }
    return text;
}

bool HighScores::Parse(const std::string& text, std::vector<HighScore>* table)
{
    // A text refused half-way leaves no games, not the ones read before the fault.
    table->clear();
    std::vector<HighScore> read;
    if (text.find('\0') != std::string::npos) return false;
    std::istringstream in(text);
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!header) {
            if (line != kHeader) return false;
            header = true;
            continue;
        }
        std::istringstream words(line);
        std::string score, difficulty, date, reach, extra;
        // Exactly four words make a row: a fifth lets the last read succeed, which refuses the
        // text.
        if (!(words >> score >> difficulty >> date >> reach) || (words >> extra)) return false;
        HighScore h;
        long long v = 0;
        if (!ParseNumber(score, 0, kLargestScore, &v)) return false;
        h.score = v;
        if (!ParseNumber(difficulty, INT32_MIN, INT32_MAX, &v)) return false;
        h.difficulty = int(v);
        if (!IsDate(date) || !ParseReach(reach, &h.reach)) return false;
        h.date = date;
        // Rows out of order are sorted and those beyond ten dropped, rather than the text being
        // refused.
        Insert(read, h);
    }
    // A header without rows is a valid empty table; a text without any header, even an empty one,
    // is refused.
    if (header) *table = read;
    return header;
}

// ------------------------------------------------------------------ the file

void HighScores::Load(const std::string& path)
{
    entries.clear();
    leftAlone = false;
    problem.clear();
    auto leave = [this](const std::string& why) {
        entries.clear();
        leftAlone = true;
        problem = why;
    };

    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        // No file yet is the ordinary first run: the table is empty but leftAlone stays false, so
        // a save may create it.
        if (errno != ENOENT) leave(std::strerror(errno));
        return;
    }
    if (S_ISLNK(st.st_mode)) return leave("a link, not a file of the game's own");
    FileCheck check;
    std::FILE* file = OpenRegularFile(path.c_str(), kLargestFile, &check);
    if (!file) {
        switch (check.refusal) {
        // The file can vanish between lstat and the opening; that counts as no file as well.
        case FileRefusal::Missing: return;
        case FileRefusal::NotRegular: return leave("not a regular file");
        case FileRefusal::TooLarge: return leave("far too large for a table of high scores");
        default: return leave(std::strerror(check.error));
        }
    }
    std::string text;
    // Asking for one byte beyond the limit lets the next check tell an overlong text from one that
    // just fits.
    ReadToEnd(file, size_t(kLargestFile) + 1, text);
    std::fclose(file);
    if ((long long)text.size() > kLargestFile) return leave("far too large for a table of high scores");
    if (!Parse(text, &entries)) return leave("damaged: not a table of high scores this game wrote");
    // A table the player made read-only is shown as it stands and never replaced.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        leftAlone = true;
        problem = "read-only";
    }
}

bool HighScores::SaveTo(const std::string& path) const
{
    if (leftAlone) return false;
    // Whatever is under the name is replaced, never written through: a link planted there since the
    // table was read is not followed, and only a regular file the player may write is replaced.
    struct stat old;
    const bool replacing = lstat(path.c_str(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)) return false;
    // errno still belongs to lstat here, since the line above calls faccessat only when lstat
    // succeeded.
    if (!replacing && errno != ENOENT) return false;

    std::string scratch;
    const int fd = CreateScratchFile(path, scratch);
    if (fd < 0) return false;
    const std::string text = Text(entries);
    // The new file takes over the old one's permission bits, which the rename would otherwise
    // lose.
    bool written = !replacing || fchmod(fd, old.st_mode & 0777) == 0;
    size_t done = 0;
    while (written && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A short write just moves done forward; a write of 0 bytes counts as failure, so the loop
        // cannot spin.
        if (n <= 0) written = false;
        else done += size_t(n);
    }
    // On the disk before the old table goes: a crash right after the rename leaves the new one.
    written = written && fsync(fd) == 0;
    // Closed even after a failed write, to release the descriptor; an error reported only at
    // closing also keeps the old table.
    if (close(fd) != 0) written = false;
    if (!written || std::rename(scratch.c_str(), path.c_str()) != 0) {
        unlink(scratch.c_str());
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ the game being played

void HighScores::NewGame()
{
    playing = true;
    counted = false;
    game = HighScore();
    // Dated at the start, so a game played past midnight keeps one date through all its counts.
    game.date = Today();
}

void HighScores::Count(int64_t score, int difficulty, Reach reach)
{
    if (!playing) return;
    HighScore now = game;
    now.score = score;
    now.difficulty = difficulty;
    now.reach = reach;
    // An unchanged entry returns before the file is touched.
    if (counted && now == game) return;
    // Read afresh: another game may have saved its own since.
    if (persistent) Load(Path());
    if (counted) {
        // The earlier row is found by value, as Load has rebuilt the table. The search runs from
        // the end because Insert puts the later of equal rows last. A game counted at 500 and now
        // at 800 thus has one row, not two, and removing the old one first keeps it from pushing
        // out another game.
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i] == game) {
                entries.erase(entries.begin() + long(i));
                break;
            }
        }
    }
    Insert(entries, now);
    game = now;
    counted = true;
    if (persistent) SaveTo(Path());
}

int64_t HighScores::Best(int64_t current) const
{
    // Insert's order makes the front row the highest score; an empty table has no front, hence the
    // test before it.
    return !entries.empty() && entries.front().score > current ? entries.front().score : current;
}

std::string HighScores::Listing() const
{
    if (entries.empty()) return "No high scores yet.\n";
    std::string text = "     Score  Difficulty  Date        How far\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const HighScore& h = entries[i];
        char line[128];
        std::snprintf(line, sizeof line, "%2zu. %6" PRId64 "  %-10s  %s  %s\n", i + 1, h.score,
                      DifficultyWord(h.difficulty), h.date.c_str(), ReachName(h.reach));
        text += line;
    }
    return text;
}
