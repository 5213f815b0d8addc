#pragma once
// Every test process runs in a working directory of its own, holding a link to the game's res/, so
// that the Kaldrex.log and Kaldrex.ini that tests read and write never collide when CTest runs many
// test processes side by side.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

class PrivateWorkdir {
public:
    PrivateWorkdir()
    {
        // A test that starts this binary again as its child wants the child in its own directory.
        if (std::getenv("KALDREX_TEST_KEEP_CWD")) return;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return;
        char pattern[] = "/tmp/kaldrex-test-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir = pattern;
        const std::string res = std::string(cwd) + "/res";
        if (symlink(res.c_str(), (dir + "/res").c_str()) != 0 || chdir(dir.c_str()) != 0) dir.clear();
    }
    ~PrivateWorkdir()
    {
        if (dir.empty() || std::getenv("KALDREX_KEEP_TEST_DIRS")) return;
        const std::string command = "rm -rf '" + dir + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
    std::string dir;
};

}  // namespace testsupport
