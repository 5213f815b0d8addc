#pragma once
// Every test process runs in a working directory of its own, holding a link to the game's res/, so
// that the Kaldrex.log and Kaldrex.ini that tests read and write never collide when CTest runs many
// test processes side by side.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace testsupport {

// A run that a test starts as its own child (to watch a fresh start of the program) keeps the
// directory it was given and the state it starts with.
inline bool IsChildRun() { return std::getenv("KALDREX_TEST_KEEP_CWD") != nullptr; }

class PrivateWorkdir {
public:
    PrivateWorkdir()
    {
        if (IsChildRun()) return;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return;
        folder.reset(new TempDir("kaldrex-test-"));
        if (folder->path().empty()) return;
        const std::string res = std::string(cwd) + "/res";
        if (symlink(res.c_str(), folder->File("res").c_str()) != 0 || chdir(folder->path().c_str()) != 0)
            folder.reset();
        else
            dir = folder->path();
    }
    ~PrivateWorkdir()
    {
        // KALDREX_KEEP_TEST_DIRS keeps the folder (and its Kaldrex.log) to look at after the run.
        if (folder && std::getenv("KALDREX_KEEP_TEST_DIRS")) folder->Keep();
    }
    std::string dir;

private:
    std::unique_ptr<TempDir> folder;
};

}  // namespace testsupport
