#!/usr/bin/env python3
"""Frame times of the game in play: level 1 flown as a new player flies it, on Mesa's software
renderer pinned to a few cores, as a machine without a graphics card shows it.

The game starts from a new player's settings (no Kaldrex.ini: Medium terrain and bloom, 800x600,
music on), buys the loadout in the shop (the first shop's 3/3/1 unless told otherwise) and flies
level 1 with the keys of the simulation's weaving pilot (scripts/scripted_game.py), as a script run
with --fast: every frame is drawn as soon as the one before is shown, with the recorded 16 ms
updates, so the same game is played on any machine and only the time it takes changes. The music and
the effects are mixed in real time through SDL's disk audio driver into /dev/null. The game's capture
writes how long every frame took to show (times.txt); this reports per stretch of the level the
median, the 95th percentile and how many frames took longer than a 60 Hz display's 16.7 ms:

    start    the level's first 10 seconds (frames 0 to 600)
    middle   frames 7500 to 8500, around scroll 2500 (the middle of the level's 5014 rows)
    boss     the first 10 seconds after the boss begins to act, where the pilot gets there

    scripts/play-frames.py                                  2 renderer threads on cores 13 and 14
    scripts/play-frames.py --threads 4 --cores 11-14
    scripts/play-frames.py --difficulty 0 --rounds 3        Easy, where the pilot reaches the boss

A new player's Normal (--difficulty 1, the default) loses the pilot's ship before the boss; --difficulty
0 (Easy) reaches it. A flight to the boss takes about 16 000 frames, four minutes at 60 fps. With
--rounds N the flight is played N times and each figure is the median of the rounds' figures. With
--keep-awake the cores are kept from going idle while the game plays (scripts/keep_awake.py), which
steadies the figures on a virtual machine whose host swings but puts them in a regime of their own.
Each flight's cores are measured before and after it (scripts/core_latency.py): whether they share a
cache makes a third of difference on a virtual machine; with --shared-cache each flight is pinned to
the --threads cores of --cores that share a cache as it starts, as a real machine's cores do:

    scripts/play-frames.py --cores 0-14 --shared-cache

As the host moves the cores within a flight too, --watch-spread looks at them every 2 seconds while
the game plays (2 ms each time) and tells per stretch whether every look saw them sharing a cache or
lying apart; the figures of each state then come separately as well."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import core_latency
from keep_awake import KeepAwake, cores_of
from scripted_game import first_level_frame, fly, pilot_flight, to_the_level

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STRETCHES = {"start": (0, 600), "middle": (7500, 8500)}
BOSS_FRAMES = 600
DISPLAY_MS = 1000.0 / 60.0


def settings(work, difficulty):
    """A new player's settings, but for the difficulty; put back before every run, as a game saves them."""
    path = os.path.join(work, "Kaldrex.ini")
    if os.path.exists(path):
        os.remove(path)
    if difficulty != 1:
        with open(path, "w") as f:
            f.write(f"iDifficulty: {difficulty}\n")


def frame_times(game, work, script, music, last, prefix, env):
    """Plays the script to its end; {frame: ms it took to show} from the game's times.txt."""
    with open(os.path.join(work, "game.rec"), "w") as f:
        f.write(script.text(music))
    shutil.rmtree(os.path.join(work, "times"), ignore_errors=True)
    os.makedirs(os.path.join(work, "times"))
    command = [*prefix, game, "--script", "game.rec", "--fast", "--capture", "times", "--capture-at", str(last)]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", *command]
    result = subprocess.run(command, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"play-frames: the game ended with {result.returncode}:\n{result.stderr}")
    with open(os.path.join(work, "times", "times.txt")) as f:
        times = {int(words[1]): float(words[3]) for words in (line.split() for line in f)}
    # The last frame's picture is written as it is shown: the clock time every other frame counts back from.
    shown = os.path.getmtime(os.path.join(work, "times", f"frame_{last:05d}.ppm"))
    return times, shown


def clock_times(times, last, shown):
    """{frame: clock time it was shown}, counted back from the last frame's."""
    clock, t = {last: shown}, shown
    for frame in range(last, min(times) - 1, -1):
        t -= times.get(frame, 0.0) / 1000.0
        clock[frame - 1] = t
    return clock


def report(suffix, stretches, figures):
    """Per stretch the medians of its rounds' figures; '-' for a stretch without a round."""
    print(f"{'stretch' + suffix:16s} {'level frames':>14s} {'median ms':>10s} {'p95 ms':>8s} {'over 16.7 ms':>13s}")
    for name, (a, b) in stretches.items():
        if not figures[name]:
            print(f"{name:16s} {a:6d}..{b:<6d} {'-':>10s}")
            continue
        median, p95, over = (statistics.median(f[k] for f in figures[name]) for k in range(3))
        print(f"{name:16s} {a:6d}..{b:<6d} {median:10.2f} {p95:8.2f} {100 * over:12.0f} %")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--threads", type=int, default=2, help="the renderer's threads (LP_NUM_THREADS)")
    parser.add_argument("--cores", default="13,14", help="the cores the game is pinned to (taskset)")
    parser.add_argument("--difficulty", type=int, default=1, choices=(0, 1, 2))
    parser.add_argument("--loadout", default="3/3/1", help="the shop's levels: rocket/plasma/homing")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--frames", type=int, help="fly only the level's first N frames")
    parser.add_argument("--keep-awake", action="store_true",
                        help="an idle-priority busy thread on each core (scripts/keep_awake.py)")
    parser.add_argument("--shared-cache", action="store_true",
                        help="pin each flight to the --threads cores of --cores that share a cache as it starts")
    parser.add_argument("--watch-spread", action="store_true",
                        help="look at the cores' spread every 2 s while the game plays, to tell each stretch's state")
    parser.add_argument("--no-music", action="store_true", help="the music off, as the options screen turns it off")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    cores = cores_of(options.cores)
    tool = core_latency.tool_in([build])
    if options.shared_cache:
        core_latency.check_shared(tool, cores, options.threads, "play-frames")
    if options.watch_spread and tool is None:
        sys.exit("play-frames: --watch-spread needs bench/core_latency in the build; build it first (scripts/build.sh)")
    loadout = tuple(int(v) for v in options.loadout.split("/"))
    game = os.path.join(build, "game", "kaldrex")
    env = dict(os.environ, LP_NUM_THREADS=str(options.threads), LIBGL_ALWAYS_SOFTWARE="1",
               SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
    work = tempfile.mkdtemp(prefix="kaldrex-play-frames-")
    try:
        os.symlink(os.path.join(build, "game", "res"), os.path.join(work, "res"))
        settings(work, options.difficulty)
        first, seed = first_level_frame(game, work, loadout, music=not options.no_music)
        flight, boss, end = pilot_flight(build, seed, loadout, options.difficulty)
        stretches = dict(STRETCHES)
        if boss is not None:
            stretches["boss"] = (boss, boss + BOSS_FRAMES)
        flown = min(len(flight), options.frames or len(flight))
        stretches = {name: (a, min(b, flown)) for name, (a, b) in stretches.items() if a < flown}
        last = max(b for _, b in stretches.values())
        where = f"the {options.threads} of cores {options.cores} that share a cache" if options.shared_cache \
            else f"cores {options.cores}"
        print(f"difficulty {options.difficulty}, loadout {options.loadout}, {options.threads} renderer threads on "
              f"{where}; the pilot's flight: boss {'at frame %d' % boss if boss else 'not reached'}, "
              f"{end or 'to its end'}; playing {last} frames of the level", flush=True)

        figures = {name: [] for name in stretches}   # per round: median, p95, share over 16.7 ms, state
        for round_number in range(options.rounds):
            script, _ = to_the_level(loadout)
            script = fly(script, first, [f[1] for f in flight[:last]])
            settings(work, options.difficulty)
            group, before = core_latency.pick(tool, cores, options.threads, options.shared_cache)
            pinned = ",".join(map(str, group))
            with KeepAwake(pinned, options.keep_awake), \
                    core_latency.Watch(tool, group, wanted=options.watch_spread) as watch:
                times, shown = frame_times(game, work, script, not options.no_music, first + last - 1,
                                           ["taskset", "-c", pinned], env)
            after = core_latency.group_spread(tool, group) if tool else None
            clock = clock_times(times, first + last - 1, shown)
            for name, (a, b) in stretches.items():
                ms = sorted(times[first + n] for n in range(a, b) if first + n in times)
                state = watch.state(clock[first + a], clock[first + b - 1]) if options.watch_spread else None
                figures[name].append((statistics.median(ms), ms[int(0.95 * (len(ms) - 1))],
                                      sum(t > DISPLAY_MS for t in ms) / len(ms), state))
            medians = ", ".join(f"{name} {figures[name][-1][0]:.2f}" +
                                (f" {figures[name][-1][3]}" if options.watch_spread else "")
                                for name in stretches)
            print(f"round {round_number + 1} of {options.rounds} done; cores {core_latency.describe(group, before, after)}; "
                  f"median ms {medians}", file=sys.stderr)

        report("", stretches, figures)
        if options.watch_spread:
            for state, title in (("shared", "cores sharing a cache throughout"), ("apart", "cores apart throughout")):
                chosen = {name: [f for f in figures[name] if f[3] == state] for name in stretches}
                print(f"{title}: " + ", ".join(f"{name} {len(chosen[name])} of {options.rounds}" for name in stretches))
                if any(chosen.values()):
                    report(f" ({state})", stretches, chosen)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
