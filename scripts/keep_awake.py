"""Keeps the cores a measurement is pinned to from going idle, for measuring on a virtual machine.

A virtual core that has nothing to run halts, and the host may give its physical core to another
guest; when the renderer's threads are woken again (they wait at every copy of the bloom and at every
swap, many times a frame), they wait until the host brings the virtual core back. How long that takes
depends on the host's other guests, so at some hours the same build's frame takes a third longer.
A do-nothing thread at idle priority (SCHED_IDLE) on each core keeps it running: any other thread on
that core takes its place at once, so it takes no processor time from what is measured (the bench's
processor figures stay the same) and fills only what would have been idle. On a machine of its own,
where an idle core wakes within microseconds, it has little to change, and there it burns power for
nothing: it is for measuring, not for playing.

Used by bench-compare.py and play-frames.py (--keep-awake); the game never does this."""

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
        for core in self.cores:
            self.spinners.append(subprocess.Popen(
                ["chrt", "--idle", "0", "taskset", "-c", str(core), sys.executable, "-c", "while True: pass"]))
        return self

    def __exit__(self, *exc):
        for spinner in self.spinners:
            spinner.kill()
        for spinner in self.spinners:
            spinner.wait()
        self.spinners = []
        return False
