#pragma once
// Runs a piece of a test in a child process of its own, for code that may block or must not touch
// the test program's own state: true when the body returned true within the time given. A body that
// blocks (an open that waits for a FIFO's writer, a read that waits forever) is ended by the alarm
// and counts as failed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace testsupport {

inline bool InChild(const std::function<bool()>& body, unsigned seconds = 10)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        alarm(seconds);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
