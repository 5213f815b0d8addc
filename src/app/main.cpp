// The game's entry point; everything else lives in the kaldrex_core library.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/InstalledGame.h"
#include "app/Kaldrex.h"
#include "app/RecordedGame.h"

int main(int argc, char** argv)
{
    CommandLine options;
    const int early = ParseCommandLine(argc, argv, &options);
    if (early >= 0) return early;

    std::string error;
    if (!StartInPlayerDir(&options, &error)) {
        std::fprintf(stderr, "kaldrex: %s\n", error.c_str());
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
