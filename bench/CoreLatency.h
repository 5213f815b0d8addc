// How far apart two cores are: two threads pinned one to each hand a single cache line back and forth
// by spinning on it. Two cores that share a last-level cache hand a line over in well under 150 ns;
// cores in different cache domains take two to three times as long. A virtual machine's host may move
// its virtual cores between such domains at any moment, and the software renderer's threads hand the
// frame's data from core to core all the time, so the benchmarks measure this around their runs.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace core_latency {

constexpr int kBounces = 20000;   // round trips in one set, unless told otherwise
constexpr int kSets = 3;          // sets per pair; the median counts

inline bool Pin(int core)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

// One set of round trips between a new thread pinned to a and a partner pinned to b: nanoseconds per
// round trip, or a negative value when a core cannot be used. The calling thread keeps its own cores.
inline double RoundTripSet(int a, int b, int bounces)
{
    double result = -1.0;
    std::thread measurer([&] {
        alignas(64) std::atomic<int> token{0};
        std::atomic<bool> partnerPinned{false}, stop{false};
        std::thread partner([&] {
            if (!Pin(b)) {
                stop = true;
                return;
            }
            partnerPinned = true;
            for (int i = 0; i < bounces; ++i) {
                while (token.load(std::memory_order_acquire) != 1) {
                    if (stop) return;
                }
                token.store(0, std::memory_order_release);
            }
        });
        if (!Pin(a)) {
            stop = true;
            partner.join();
            return;
        }
        while (!partnerPinned && !stop) std::this_thread::yield();
        if (stop) {
            partner.join();
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < bounces; ++i) {
            token.store(1, std::memory_order_release);
            while (token.load(std::memory_order_acquire) != 0) {
            }
        }
        const auto end = std::chrono::steady_clock::now();
        partner.join();
        result = std::chrono::duration<double, std::nano>(end - start).count() / bounces;
    });
    measurer.join();
    return result;
}

// The median of kSets sets, or a negative value when a core cannot be used.
inline double RoundTripNs(int a, int b, int bounces = kBounces)
{
    std::vector<double> sets;
    for (int s = 0; s < kSets; ++s) sets.push_back(RoundTripSet(a, b, bounces));
    std::sort(sets.begin(), sets.end());
    return sets.front() < 0.0 ? -1.0 : sets[kSets / 2];
}

// The cores the calling thread may run on.
inline std::vector<int> AllowedCores()
{
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    return cores;
}

// The longest round trip between two of the cores: 0 for fewer than two, negative when one cannot
// be used.
inline double Spread(const std::vector<int>& cores)
{
    double longest = 0.0;
    for (size_t i = 0; i < cores.size(); ++i)
        for (size_t j = i + 1; j < cores.size(); ++j) {
            const double ns = RoundTripNs(cores[i], cores[j]);
            if (ns < 0.0) return -1.0;
            longest = std::max(longest, ns);
        }
    return longest;
}

}   // namespace core_latency
