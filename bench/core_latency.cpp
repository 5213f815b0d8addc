// How far apart the given cores are: for every pair, two threads pinned one to each core hand a
// single cache line back and forth by spinning on it, and the median round trip is printed in
// nanoseconds, one line per pair: "A B NS".
//
// Two cores that share a last-level cache hand a line over in well under 150 ns; cores in different
// cache domains take two to three times as long. A virtual machine's host may move its virtual cores
// between such domains at any moment, and the software renderer's threads hand the frame's data
// between cores all the time, so the benchmark scripts measure this before and after each run to tell
// which of the two a run had (scripts/core_latency.py).
//
//     core_latency 13 14
//     core_latency 0 1 2 3 4 5
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kBounces = 20000;   // round trips in one set
constexpr int kSets = 3;          // sets per pair; the median is printed

bool Pin(int core)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

// One set of round trips between the calling thread (pinned to a) and a partner (pinned to b);
// nanoseconds per round trip, or a negative value when a core cannot be used.
double RoundTrip(int a, int b)
{
    alignas(64) std::atomic<int> token{0};
    std::atomic<bool> partnerPinned{false}, partnerFailed{false};
    std::thread partner([&] {
        if (!Pin(b)) {
            partnerFailed = true;
            return;
        }
        partnerPinned = true;
        for (int i = 0; i < kBounces; ++i) {
            while (token.load(std::memory_order_acquire) != 1) {
                if (partnerFailed) return;
            }
            token.store(0, std::memory_order_release);
        }
    });
    if (!Pin(a)) {
        partnerFailed = true;
        partner.join();
        return -1.0;
    }
    while (!partnerPinned && !partnerFailed) std::this_thread::yield();
    if (partnerFailed) {
        partner.join();
        return -1.0;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBounces; ++i) {
        token.store(1, std::memory_order_release);
        while (token.load(std::memory_order_acquire) != 0) {
        }
    }
    const auto end = std::chrono::steady_clock::now();
    partner.join();
    return std::chrono::duration<double, std::nano>(end - start).count() / kBounces;
}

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
    for (int i = 1; i < argc; ++i) {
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
        std::fprintf(stderr, "usage: %s CORE CORE [CORE]...\n", argv[0]);
        return 2;
    }

    for (size_t i = 0; i < cores.size(); ++i)
        for (size_t j = i + 1; j < cores.size(); ++j) {
            std::vector<double> sets;
            for (int s = 0; s < kSets; ++s) sets.push_back(RoundTrip(cores[i], cores[j]));
            std::sort(sets.begin(), sets.end());
            if (sets.front() < 0.0) {
                std::fprintf(stderr, "core_latency: cannot run on cores %d and %d\n", cores[i], cores[j]);
                return 2;
            }
            std::printf("%d %d %.0f\n", cores[i], cores[j], sets[kSets / 2]);
            std::fflush(stdout);
        }
    return 0;
}
