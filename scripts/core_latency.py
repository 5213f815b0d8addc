"""How far apart the cores a measurement runs on are: for telling apart, and choosing between, the two
states of a virtual machine whose host moves its virtual cores around.

The software renderer's threads hand the frame's data from core to core all the time: the main thread
sorts the triangles into tiles that the renderer's threads draw, and each pass of the bloom reads what
the pass before left on whichever core drew it. Two cores that share a last-level cache hand a cache
line over in about 80 to 130 ns; cores in different cache domains take about 300 ns. A real machine
with two cores has them share their cache; a virtual machine's host puts two virtual cores now in one
domain, now in two, and moves them within minutes. Across domains the same build's frame needs about
a third more processor time and takes 3 to 6 ms longer at two threads.

bench/core_latency measures it (a cache line bounced between two pinned threads); this module runs it:
bench-compare.py and play-frames.py note each run's spread, the longest hand-over between any two of
its cores, measured before and after it, and with --shared-cache pin each run to the cores that
share a cache at that moment."""

import itertools
import os
import subprocess
import sys
import threading
import time

# Below this, two cores share a last-level cache; the two states lie far on either side of it.
SHARED_NS = 200


def tool_in(builds):
    """bench/core_latency of the first of the build folders that has it, or None (older builds lack it)."""
    for build in builds:
        tool = os.path.join(build, "bench", "core_latency")
        if os.access(tool, os.X_OK):
            return tool
    return None


def measure(tool, cores):
    """{(a, b): round trip in ns} for every pair of the given cores."""
    out = subprocess.run([tool, *map(str, cores)], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"core-latency: {out.stderr.strip()}")
    latencies = {}
    for line in out.stdout.splitlines():
        a, b, ns = line.split()
        latencies[(int(a), int(b))] = float(ns)
    return latencies


def spread(latencies, group):
    """The longest round trip between two cores of the group (0 for a single core)."""
    return max((latencies[tuple(sorted(pair))] for pair in itertools.combinations(group, 2)), default=0.0)


def closest(latencies, cores, count):
    """The `count` cores of `cores` whose spread is the smallest; the lowest numbers among equals."""
    return min(itertools.combinations(sorted(cores), count), key=lambda group: (spread(latencies, group), group))


def group_spread(tool, group):
    """The spread of the group, measured now."""
    return spread(measure(tool, group), group) if len(group) > 1 else 0.0


def shares_cache(ns):
    return ns < SHARED_NS


def pick(tool, cores, count, shared):
    """The cores for the next run and their spread now: with `shared`, the `count` of `cores` that lie
    closest together; otherwise all of `cores`. The spread is None when there is no tool to measure it."""
    if shared:
        latencies = measure(tool, cores)
        group = closest(latencies, cores, count)
        return list(group), spread(latencies, group)
    return list(cores), (group_spread(tool, cores) if tool else None)


def describe(group, before, after):
    """'13,14 98/312 ns' for a run's cores and their spreads before and after it."""
    text = ",".join(map(str, group))
    if before is not None and after is not None:
        text += f" {before:.0f}/{after:.0f} ns"
    return text


def check_shared(tool, cores, count, program):
    """Stops with one line when --shared-cache cannot be done."""
    if tool is None:
        sys.exit(f"{program}: --shared-cache needs bench/core_latency in a build; build it first (scripts/build.sh)")
    if len(cores) < count:
        sys.exit(f"{program}: --shared-cache needs at least {count} cores in --cores")


class Watch:
    """While in use, the spread of the group every `period` seconds, each look a short one (2000 round
    trips a pair, about 2 ms of the cores): samples of (time.time(), ns). It lets a long run tell which
    stretches of it had the cores sharing a cache, at the cost of a frame in a thousand or so."""

    def __init__(self, tool, group, period=2.0, wanted=True):
        self.tool, self.group, self.period, self.wanted = tool, list(group), period, wanted
        self.samples = []
        self.stop = threading.Event()
        self.thread = None

    def look(self):
        out = subprocess.run([self.tool, "--bounces", "2000", *map(str, self.group)], capture_output=True, text=True)
        if out.returncode == 0:
            latencies = {(int(a), int(b)): float(ns) for a, b, ns in (line.split() for line in out.stdout.splitlines())}
            self.samples.append((time.time(), spread(latencies, self.group)))

    def run(self):
        while not self.stop.wait(self.period):
            self.look()

    def __enter__(self):
        if self.wanted and len(self.group) > 1:
            self.thread = threading.Thread(target=self.run, daemon=True)
            self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        if self.thread:
            self.thread.join()
        return False

    def state(self, start, end):
        """'shared' or 'apart' when every look between the two times saw the same, 'moved' when they
        differed, 'unseen' when none fell between them."""
        seen = {shares_cache(ns) for t, ns in self.samples if start <= t <= end}
        if not seen:
            return "unseen"
        return "moved" if len(seen) > 1 else ("shared" if seen.pop() else "apart")
