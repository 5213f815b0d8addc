// How fair level 1 is: the level flown in the simulation by the test pilots over many seeds, for each
// difficulty and each loadout a player can buy in the first shop, and how often and how long the ship
// lasts. Run it from the runnable folder (it reads res/), for example
//
//   cd build/game && ../bench/level_fairness --seeds 20 --jobs 6
//
// Options: --seeds N (20), --first-seed S (1), --jobs J (6), --difficulty 0,1,2, --pilot
// autopilot,weaver,still,careless, --loadouts 3/3/1,7/0/0,0/7/0,2/2/3, --limit SECONDS (no limit),
// --list 1 (also one line per flight: where each ship was lost).
// Each flight runs in a process of its own (the world is one per process), J at a time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pilots/LevelFlight.h"
#include "world/SceneManager.h"

namespace {

using flight::Flight;
using flight::Loadout;
using flight::Pilot;

struct Task {
    int difficulty;
    Loadout guns;
    Pilot pilot;
    unsigned seed;
};

std::vector<std::string> Split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool ParsePilot(const std::string& name, Pilot* pilot)
{
    for (Pilot p : {Pilot::Still, Pilot::Weaver, Pilot::Autopilot, Pilot::CarelessAutopilot}) {
        if (name == flight::PilotName(p)) {
            *pilot = p;
            return true;
        }
    }
    return false;
}

int Usage()
{
    std::fprintf(stderr, "usage: level_fairness [--seeds N] [--first-seed S] [--jobs J] [--difficulty 0,1,2]\n"
                         "                      [--pilot autopilot,weaver,still,careless] [--loadouts R/P/H,...]\n"
                         "                      [--limit SECONDS] [--list 1]\n");
    return 2;
}

// Runs every task, at most `jobs` processes at a time; the results in the order of the tasks.
std::vector<Flight> RunAll(const std::vector<Task>& tasks, int jobs, float limit)
{
    std::vector<Flight> results(tasks.size());
    std::map<pid_t, std::pair<size_t, int>> running;   // child -> task, read end of its pipe
    size_t next = 0;
    while (next < tasks.size() || !running.empty()) {
        while (next < tasks.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("pipe");
                std::exit(1);
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const Task& t = tasks[next];
                const Flight f = flight::FlyLevelOne(t.pilot, t.guns, t.difficulty, t.seed, limit);
                const bool written = write(fds[1], &f, sizeof f) == ssize_t(sizeof f);
                _exit(written ? 0 : 1);
            }
            close(fds[1]);
            running[pid] = {next++, fds[0]};
        }
        int status = 0;
        const pid_t done = wait(&status);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        Flight f;
        if (read(it->second.second, &f, sizeof f) != ssize_t(sizeof f)) {
            std::fprintf(stderr, "a flight ended without a result\n");
            std::exit(1);
        }
        results[it->second.first] = f;
        close(it->second.second);
        running.erase(it);
    }
    return results;
}

float Median(std::vector<float> v)
{
    if (v.empty()) return 0.0f;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int seeds = 20, firstSeed = 1, jobs = 6;
    float limit = 1e9f;
    bool list = false;
    std::vector<int> difficulties = {0, 1, 2};
    std::vector<Pilot> pilots = {Pilot::Autopilot, Pilot::Weaver};
    std::vector<Loadout> loadouts = {{3, 3, 1}, {7, 0, 0}, {0, 7, 0}, {2, 2, 3}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--seeds") seeds = std::atoi(value.c_str());
        else if (arg == "--first-seed") firstSeed = std::atoi(value.c_str());
        else if (arg == "--jobs") jobs = std::max(1, std::atoi(value.c_str()));
        else if (arg == "--list") list = std::atoi(value.c_str()) != 0;
        else if (arg == "--limit") limit = float(std::atof(value.c_str()));
        else if (arg == "--difficulty") {
            difficulties.clear();
            for (const std::string& d : Split(value, ',')) difficulties.push_back(std::atoi(d.c_str()));
        } else if (arg == "--pilot") {
            pilots.clear();
            for (const std::string& name : Split(value, ',')) {
                Pilot p;
                if (!ParsePilot(name, &p)) return Usage();
                pilots.push_back(p);
            }
        } else if (arg == "--loadouts") {
            loadouts.clear();
            for (const std::string& l : Split(value, ',')) {
                Loadout g{};
                if (std::sscanf(l.c_str(), "%d/%d/%d", &g.rocket, &g.plasma, &g.homing) != 3) return Usage();
                loadouts.push_back(g);
            }
        } else {
            return Usage();
        }
    }
    if (seeds < 1) return Usage();

    // The type files are read once, here, before the flights fork off.
    if (SceneManager::Instance().gunTypes.empty() || SceneManager::Instance().enemyTypes.empty()) {
        std::fprintf(stderr, "no type files in res/ here: run from the runnable folder\n");
        return 1;
    }

    std::vector<Task> tasks;
    for (int d : difficulties)
        for (Pilot p : pilots)
            for (const Loadout& g : loadouts)
                for (int s = 0; s < seeds; ++s) tasks.push_back({d, g, p, unsigned(firstSeed + s)});
    const std::vector<Flight> results = RunAll(tasks, jobs, limit);

    static const char* const kDifficulty[] = {"Easy", "Normal", "Hard"};
    if (list) {
        for (size_t i = 0; i < tasks.size(); ++i) {
            const Task& t = tasks[i];
            const Flight& f = results[i];
            std::printf("flight %d %s %d/%d/%d seed %u: %s after %.1f s at scroll %.0f\n", t.difficulty,
                        flight::PilotName(t.pilot), t.guns.rocket, t.guns.plasma, t.guns.homing, t.seed,
                        f.reachedBoss ? "boss" : f.lost ? "lost" : "intact", f.seconds, f.scroll);
        }
    }
    std::printf("%-7s %-10s %-7s %6s %8s %8s %8s %8s\n", "level", "pilot", "guns", "boss%", "median s", "min s",
                "60 s %", "runs");
    for (size_t i = 0; i < tasks.size(); i += size_t(seeds)) {
        std::vector<float> times;
        int boss = 0, lasted60 = 0;
        for (int s = 0; s < seeds; ++s) {
            const Flight& f = results[i + size_t(s)];
            times.push_back(f.seconds);
            boss += f.reachedBoss;
            lasted60 += !f.lost || f.seconds >= 60.0f;
        }
        const Task& t = tasks[i];
        char guns[16];
        std::snprintf(guns, sizeof guns, "%d/%d/%d", t.guns.rocket, t.guns.plasma, t.guns.homing);
        const int d = t.difficulty;
        std::printf("%-7s %-10s %-7s %6.0f %8.1f %8.1f %8.0f %8d\n", d >= 0 && d <= 2 ? kDifficulty[d] : "?",
                    flight::PilotName(t.pilot), guns, 100.0 * boss / seeds, Median(times),
                    *std::min_element(times.begin(), times.end()), 100.0 * lasted60 / seeds, seeds);
    }
    return 0;
}
