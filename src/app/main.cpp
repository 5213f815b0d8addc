// The game's entry point; everything else lives in the kaldrex_core library.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/InstalledGame.h"
#include "app/Kaldrex.h"
#include "app/RecordedGame.h"
#include "base/GameFolders.h"
#include "base/HighScores.h"
#include "platform/Window.h"

int main(int argc, char** argv)
{
    // A recording written into a pipe whose reader has gone is a write that failed, told as any
    // other when the game ends, not a signal that ends the game without a word.
    std::signal(SIGPIPE, SIG_IGN);
    CommandLine options;
    const int early = ParseCommandLine(argc, argv, &options);
    if (early >= 0) return early;

    std::string error;
    if (!StartInPlayerDir(&options, &error)) {
        std::fprintf(stderr, "kaldrex: %s\n", error.c_str());
        return 1;
    }
    if (options.highScores) {
        const HighScores& table = HighScores::Instance();
        std::fputs(table.Listing().c_str(), stdout);
        if (table.leftAlone)
            std::fprintf(stderr, "kaldrex: %s: %s; the game leaves it as it is\n",
                         GameFolders::Instance().Data(HighScores::kFileName).c_str(), table.problem.c_str());
        return 0;
    }
    // Without its data the game would open a window with nothing to show in it.
    char folder[PATH_MAX];
    const std::string missing = MissingDataMessage(getcwd(folder, sizeof folder) ? folder : ".");
    if (!missing.empty()) {
        platform::MessageBox(nullptr, missing.c_str(), "ERROR", platform::BOX_OK | platform::BOX_ICONSTOP);
        return 1;
    }
    if (!StartRun(options, &error)) {
        std::fprintf(stderr, "kaldrex: %s\n", error.c_str());
        return 2;
    }
    int result = KaldrexMain();
    if (!FinishRun(&error)) {
        std::fprintf(stderr, "kaldrex: %s\n", error.c_str());
        if (result == 0) result = 2;
    }
    return result;
}
