"""Keeps the cores a measurement is pinned to from going idle: for comparing builds on a virtual
machine whose host swings.

A virtual core that has nothing to run polls for a moment and then halts, and a busy host may give
its physical core to another guest until it is woken. The renderer's threads wait at every copy of
the bloom and at every swap, many times a frame, so at the host's busy hours the same build's frame
takes up to a third longer, and two runs side by side can differ by as much. A do-nothing thread at
idle priority (SCHED_IDLE) on each core keeps it running; any other thread on that core takes its
place at once, so the bench's processor figures stay the same. Every wake-up then costs an interrupt
between virtual cores instead of being caught by the idle loop's polling, so the wall figures come out
in a regime of their own: lower than without at busy hours, higher at quiet ones, and nearly the same
at both. What it is for is the ratio of two builds, which then agrees within about 1 % from round to
round; a change to how often the renderer waits (flushes, copies) is better judged without it, over
more rounds. Whether the run's cores share a cache (scripts/core_latency.py) changes the figures
more than this does. It is for measuring, not for playing: the game never does this.

Used by bench-compare.py and play-frames.py (--keep-awake)."""

import subprocess
import sys


def cores_of(spec):
    """The cores of a taskset list such as '13,14' or '12-15'."""
    cores = []
    for part in spec.split(","):
        first, _, last = part.partition("-")
        cores += range(int(first), int(last or first) + 1)
    return cores


class KeepAwake:
    """While in use, one idle-priority busy thread per core of the list; none when not wanted."""

    def __init__(self, spec, wanted=True):
        self.cores = cores_of(spec) if wanted else []
        self.spinners = []

    def __enter__(self):
        try:
            for core in self.cores:
                self.spinners.append(subprocess.Popen(
                    ["chrt", "--idle", "0", "taskset", "-c", str(core), sys.executable, "-c", "while True: pass"]))
        except OSError as error:
            self.__exit__()
            sys.exit(f"keep-awake: cannot start a thread on each core ({error})")
        return self

    def __exit__(self, *exc):
        for spinner in self.spinners:
            spinner.kill()
        for spinner in self.spinners:
            spinner.wait()
        self.spinners = []
        return False
