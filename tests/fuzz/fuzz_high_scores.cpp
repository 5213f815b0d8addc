// Feeds arbitrary bytes to the high-score reader as the text of a Kaldrex.scores. A text it takes
// must hold at most ten games, best first, and survive a save and a second read unchanged; a text
// it refuses leaves no games. Everything happens in memory: the harness leaves no files behind.
#include "base/HighScores.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<HighScore> table;
    if (!HighScores::Parse(text, &table)) {
        if (!table.empty()) std::abort();
        return 0;
    }
    if (table.size() > HighScores::kEntries) std::abort();
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i - 1].score < table[i].score) std::abort();
    std::vector<HighScore> again;
    if (!HighScores::Parse(HighScores::Text(table), &again) || again != table) std::abort();
    return 0;
}
