// How far apart the given cores are (CoreLatency.h): the median round trip of a cache line between
// every pair, in nanoseconds, one line per pair: "A B NS". The benchmark scripts run it before and
// after each run to tell which placement a run had (scripts/core_latency.py). --bounces N sets the
// round trips of each of its three sets (20000): 2000 take the two cores for about 2 ms, short enough
// to look at them now and then while the game runs on them.
//
//     core_latency 13 14
//     core_latency 0 1 2 3 4 5
//     core_latency --bounces 2000 13 14
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CoreLatency.h"

namespace {

bool ParseCore(const char* text, int& core)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value >= CPU_SETSIZE) return false;
    core = int(value);
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    std::vector<int> cores;
    int bounces = core_latency::kBounces;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bounces") == 0) {
            char* end = nullptr;
            const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || value < 1 || value > 10000000) {
                std::fprintf(stderr, "core_latency: --bounces needs a number from 1 to 10000000\n");
                return 2;
            }
            bounces = int(value);
            ++i;
            continue;
        }
        int core = 0;
        if (!ParseCore(argv[i], core)) {
            std::fprintf(stderr, "core_latency: '%s' is not a core number\n", argv[i]);
            return 2;
        }
        if (std::find(cores.begin(), cores.end(), core) != cores.end()) {
            std::fprintf(stderr, "core_latency: core %d is given twice\n", core);
            return 2;
        }
        cores.push_back(core);
    }
    if (cores.size() < 2) {
        std::fprintf(stderr, "usage: %s [--bounces N] CORE CORE [CORE]...\n", argv[0]);
        return 2;
    }

    for (size_t i = 0; i < cores.size(); ++i)
        for (size_t j = i + 1; j < cores.size(); ++j) {
            const double ns = core_latency::RoundTripNs(cores[i], cores[j], bounces);
            if (ns < 0.0) {
                std::fprintf(stderr, "core_latency: cannot run on cores %d and %d\n", cores[i], cores[j]);
                return 2;
            }
            std::printf("%d %d %.0f\n", cores[i], cores[j], ns);
            std::fflush(stdout);
        }
    return 0;
}
