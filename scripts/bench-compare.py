#!/usr/bin/env python3
"""Frame times of two or more builds (or settings) side by side, in alternating rounds.

On a shared or virtual machine the speed of the cores drifts by tens of per cent over minutes, far more
than most changes to the drawing are worth. This runs bench_frames once per configuration per round,
one configuration after the other, so that every round sees all of them under the same conditions, and
reports per scene the median wall and processor ms per frame, and each configuration's median
per-round ratio against the first one: the drift cancels out of the ratio.

    scripts/bench-compare.py --rounds 8 before=../old/build now=build -- --quality 1 --frames 60
    scripts/bench-compare.py z32=build "z16=build SDL_VIDEO_X11_WINDOW_VISUALID=0x3bd" -- --quality 1

A configuration is LABEL=BUILD_DIR, optionally followed (in the same argument) by VAR=VALUE settings of
the environment, and optionally by ' -- ' and bench_frames arguments of its own; the arguments after
the lone -- go to every configuration. Runs use four renderer threads (--threads) pinned to the cores
of --cores (12-15 by default), under xvfb-run when there is no display, from the build's game folder:

    scripts/bench-compare.py --threads 2 --cores 13,14 before=../old/build now=build -- --quality 1

A virtual machine's host may place two virtual cores so that they share a cache or so that they do
not, and move them within minutes; across cache domains the same frame takes up to a third longer
(scripts/core_latency.py), and the host moves them within a run too. bench_frames measures its cores'
spread, the longest hand-over of a cache line between two of them, right before and right after each
scene's frames (--core-spread; for an older build that cannot, the spread before and after the whole
run stands in), and the report gives per scene how many runs had their cores sharing a cache, lying
apart or moving, and when the rounds saw both states, each state's figures over the rounds in which
every configuration saw it. The progress lines show the spread of each run's cores before and after
it. With --shared-cache each run is pinned to the --threads cores of --cores that share a cache as it
starts, as the cores of a real machine do:

    scripts/bench-compare.py --threads 2 --cores 0-14 --shared-cache before=../old/build now=build -- --quality 1

--keep-awake keeps the run's cores from going idle while it runs (scripts/keep_awake.py): the ratios of
two builds then agree within about 1 % from round to round, while the wall figures themselves come
out in a regime of their own.
"""

import argparse
import collections
import os
import shlex
import statistics
import subprocess
import sys

import core_latency
from keep_awake import KeepAwake, cores_of

SCENES = ["menu", "shop", "level1_start", "level1_middle", "level1_boss"]


def parse_config(text):
    words = shlex.split(text)
    label, _, build = words[0].partition("=")
    if not build:
        sys.exit(f"bench-compare: '{text}' is not LABEL=BUILD_DIR")
    env, args = {}, []
    rest = words[1:]
    if "--" in rest:
        cut = rest.index("--")
        rest, args = rest[:cut], rest[cut + 1:]
    for word in rest:
        name, _, value = word.partition("=")
        env[name] = value
    build = os.path.abspath(build)
    bench = os.path.join(build, "bench", "bench_frames")
    if not os.access(bench, os.X_OK):
        sys.exit(f"bench-compare: no {bench}; build it first (scripts/build.sh)")
    return label, build, env, args


def measures_spread(build):
    """Whether the build's bench_frames can measure its cores' spread itself (older builds cannot)."""
    out = subprocess.run([os.path.join(build, "bench", "bench_frames"), "--help"], capture_output=True, text=True)
    return "--core-spread" in out.stderr


def state_of(before, after):
    """'shared' or 'apart' when the spread was on the same side of the line before and after, else None."""
    if before is None or after is None or before < 0 or after < 0:
        return None
    if core_latency.shares_cache(before) == core_latency.shares_cache(after):
        return "shared" if core_latency.shares_cache(before) else "apart"
    return None


def run(build, env, args, cores, threads, spread):
    """{scene: (wall ms, processor ms, state)}; the state from the spread bench_frames measured right
    around the scene's frames, when asked to (spread) and the line gives it."""
    environment = dict(os.environ, LP_NUM_THREADS=str(threads), LIBGL_ALWAYS_SOFTWARE="1")
    environment.update(env)
    command = ["taskset", "-c", cores, os.path.join(build, "bench", "bench_frames"), "--runs", "1", *args]
    if spread:
        command.append("--core-spread")
    if not environment.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1280x24", *command]
    out = subprocess.run(command, cwd=os.path.join(build, "game"), env=environment, capture_output=True,
                         text=True)
    if out.returncode != 0:
        sys.exit(f"bench-compare: {' '.join(command)} failed:\n{out.stderr}")
    scenes, table = {}, False
    for line in out.stdout.splitlines():
        if line.startswith("scene"):
            table = True
        elif table and line.strip():
            words = line.split()
            state = None
            if " | spread " in line:
                before, _, after = line.rsplit(" | spread ", 1)[1].split()[0].partition("/")
                state = state_of(*(float(v) if v != "?" else None for v in (before, after)))
            scenes[words[0]] = (float(words[1]), float(words[4]), state)   # median wall ms, processor ms
    return scenes


def main():
    argv = sys.argv[1:]
    common = []
    if "--" in argv:
        cut = argv.index("--")
        argv, common = argv[:cut], argv[cut + 1:]
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=6)
    parser.add_argument("--cores", default=os.environ.get("CORES", "12-15"))
    parser.add_argument("--threads", type=int, default=4, help="the renderer's threads (LP_NUM_THREADS)")
    parser.add_argument("--keep-awake", action="store_true", help="an idle-priority busy thread on each core")
    parser.add_argument("--shared-cache", action="store_true",
                        help="pin each run to the --threads cores of --cores that share a cache at that moment")
    parser.add_argument("configs", nargs="+", metavar="LABEL=BUILD_DIR")
    options = parser.parse_args(argv)
    configs = [parse_config(text) for text in options.configs]
    cores = cores_of(options.cores)
    tool = core_latency.tool_in([build for _, build, _, _ in configs])
    if options.shared_cache:
        core_latency.check_shared(tool, cores, options.threads, "bench-compare")
    spread = {label: measures_spread(build) for label, build, _, _ in configs}

    # results[label][scene][round] = (wall ms, processor ms, state): whether the run's cores shared a
    # cache, from bench_frames' own measurement around the scene's frames, or failing that from the
    # spread before and after the whole run; None when it moved or cannot be told.
    results = collections.defaultdict(lambda: collections.defaultdict(list))
    for round_number in range(options.rounds):
        placed = []
        for label, build, env, args in configs:
            group, before = core_latency.pick(tool, cores, options.threads, options.shared_cache)
            pinned = ",".join(map(str, group))
            with KeepAwake(pinned, options.keep_awake):
                figures = run(build, env, common + args, pinned, options.threads, spread[label])
            after = core_latency.group_spread(tool, group) if tool else None
            for scene, (wall, processor, state) in figures.items():
                results[label][scene].append((wall, processor, state if spread[label] else state_of(before, after)))
            placed.append(f"{label} {core_latency.describe(group, before, after)}")
        print(f"round {round_number + 1} of {options.rounds} done; cores {', '.join(placed)}", file=sys.stderr)

    first = configs[0][0]
    scenes = [s for s in SCENES if s in results[first]]
    every_round = {s: list(range(options.rounds)) for s in scenes}
    report(f"median wall ms (processor ms) per frame over {options.rounds} rounds", configs, scenes, results,
           every_round)
    if tool or any(spread.values()):
        report_states(configs, scenes, results, options.rounds, spread)


def report(title, configs, scenes, results, rounds):
    """The medians over the given rounds of each scene ({scene: [round]}), and each configuration's
    median per-round ratio to the first; '-' for a scene without such a round."""
    first = configs[0][0]
    print(title)
    print("%-16s" % "" + "".join("%18s" % s for s in scenes))

    def cell(values, form):
        return form % values if values else "%18s" % "-"

    for label, *_ in configs:
        row = "%-16s" % label
        for s in scenes:
            runs = [results[label][s][r] for r in rounds[s]]
            row += cell((statistics.median(f[0] for f in runs), statistics.median(f[1] for f in runs)) if runs else (),
                        "%10.2f (%5.1f)")
        print(row)
    if len(configs) > 1:
        print("median per-round ratio to %s: wall (processor)" % first)
        for label, *_ in configs[1:]:
            row = "%-16s" % label
            for s in scenes:
                pairs = [(results[first][s][r], results[label][s][r]) for r in rounds[s]]
                row += cell((statistics.median(b[0] / a[0] for a, b in pairs),
                             statistics.median(b[1] / a[1] for a, b in pairs)) if pairs else (), "%10.3f (%5.2f)")
            print(row)


def report_states(configs, scenes, results, rounds, spread):
    """Per scene, in how many rounds the runs' cores shared a cache; when the rounds saw both states,
    each state's figures over the rounds in which every configuration's run of the scene saw it."""
    for label, *_ in configs:
        around = "the frames" if spread[label] else "the whole run (this build cannot measure around its frames)"
        print(f"{label}: runs of each scene whose cores shared a cache / lay apart (under / over "
              f"{core_latency.SHARED_NS} ns before and after {around}), the rest moved: " +
              ", ".join(f"{s} {sum(f[2] == 'shared' for f in results[label][s])}/"
                        f"{sum(f[2] == 'apart' for f in results[label][s])}" for s in scenes))
    for state, name in (("shared", "sharing a cache"), ("apart", "in different cache domains")):
        chosen = {s: [r for r in range(rounds) if all(results[label][s][r][2] == state for label, *_ in configs)]
                  for s in scenes}
        if any(chosen.values()) and any(len(c) < rounds for c in chosen.values()):
            counts = ", ".join(f"{s} {len(chosen[s])}" for s in scenes)
            report(f"the rounds with every run's cores {name} ({counts})", configs, scenes, results, chosen)


if __name__ == "__main__":
    main()
