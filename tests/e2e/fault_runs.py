"""Runs of the game through its first stages, shared by the files that break its data or its settings.

One run is a Script: the menu, Start game, the first shop, Continue, a few seconds of level 1 with the
fire key held, and Escape. The script fixes every frame, so a broken file meets the same frames on a
machine of any speed; what the run has to show is read back from captured frames and the world's state
there: the menu drawn, the shop and then level 1 current, the ship carried up the level, no frame after
Escape, and exit code 0.

The runs of a file go through a pool of games, one per processor the test may use: CTest hands the test
its PROCESSORS count in KALDREX_E2E_PROCESSORS, and the processors this process may run on bound it too
(KALDREX_FAULT_JOBS overrides both). Each game then renders with one software-renderer thread, so the
pool fills the processors without the games' threads crowding each other.
"""

import os
import random
import re
import shutil
import threading
import time
import traceback
from concurrent.futures import ThreadPoolExecutor

import harness
from harness import Game, Script

# "directory": a folder of the file's name, which opens like a file on Linux but reads nothing.
VARIANTS = ("missing", "empty", "half", "random", "directory")
DIRECTORY = object()

MENU, SHOP, LEVEL = 0, 1, 2   # the stage counter of the world's state
# The settings of a run: music on, so that the tunes are loaded, and a window of the bloom's 400 by 300
# corner, the smallest that still takes the bloom's every pass, whose frames cost a third of 640 by 480's;
# no broken file cares for the size.
SETTINGS = "bMusic: 1\niScreenWidth: 400\niScreenHeight: 300\n"
# The settings of a run that breaks a file the bloom never reads (all but its shaders): without the
# bloom, whose passes are more than half of such a frame's work.
FILE_SETTINGS = SETTINGS + "bBloom: 0\n"


def processors():
    """The processors this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def budget():
    """The processors the runs may fill: as many as CTest gave the test, and no more than there are."""
    given = int(os.environ.get("KALDREX_E2E_PROCESSORS") or processors())
    return max(1, min(given, processors()))


JOBS = max(1, int(os.environ.get("KALDREX_FAULT_JOBS") or budget()))
# The games of the pool share the budget's processors between their renderer threads.
RENDER_ENV = {"LP_NUM_THREADS": str(max(1, budget() // JOBS))}


def res_files(subdir="", suffixes=()):
    """The files of the built game's res/ (relative paths like "res/img/ship.tga"), sorted."""
    root = os.path.join(harness.game_dir(), "res")
    found = []
    for folder, _, names in os.walk(os.path.join(root, subdir)):
        for name in names:
            if not suffixes or name.lower().endswith(suffixes):
                found.append(os.path.relpath(os.path.join(folder, name), harness.game_dir()))
    return sorted(found)


def original(relpath):
    with open(os.path.join(harness.game_dir(), relpath), "rb") as f:
        return f.read()


def broken(relpath, variant):
    """The bytes of one broken version of a res/ file (None: the file is removed; DIRECTORY: a
    directory takes its place)."""
    if variant == "missing":
        return None
    if variant == "directory":
        return DIRECTORY
    if variant == "empty":
        return b""
    data = original(relpath)
    if variant == "half":
        return data[: len(data) // 2]
    rng = random.Random(f"{relpath}:{variant}")   # string seeds are stable across runs
    return bytes(rng.getrandbits(8) for _ in range(len(data)))


def broken_files(relpath, variant, also=()):
    """{path: content} for one broken file (and the paths in also given the same content)."""
    content = broken(relpath, variant)
    return {p: content for p in (relpath, *also)}


# ---------------------------------------------------------------- the flight

class Flight:
    """The script of one run and the frames it captures. Frames take the times of a slow machine, so
    that few of them cover the run: 50 ms in the menu and the shop, where a key tapped for two frames
    and the next one five frames later is taken once each (the menus ignore a key for 200 ms after the
    last), and 80 ms in the level, whose seconds (the fade from black, the first craft coming into
    view and firing) are what the flight is for.

    before: a function that adds keys to the script while the main menu is up (for example a visit
    to the options), given the script; it returns the frames it wants captured.
    survives: the ship lives through the flight and is still in level 1 at its end. Otherwise it may
    be lost on the way (to craft that fill the screen, or to a scene without ground, even in the
    shop), and the game goes back to the menu, where the keys go on; the run must still draw every
    frame up to Escape and end there."""

    MENU_MS = 50
    LEVEL_MS = 80
    TAP = {"hold": 2, "gap": 5}
    SCROLL = 0.02   # how far level 1 carries the ship in a millisecond

    def __init__(self, level_seconds=3.2, before=None, survives=True):
        self.survives = survives
        s = Script(frame_ms=self.MENU_MS)
        s.wait(6)                        # the menu takes keys from 200 ms on
        self.menu = s.frame - 1
        self.extra = list(before(s)) if before else []
        s.tap("Return", **self.TAP)      # Start game: the first shop
        self.shop = s.frame - 1          # the shop is current, its cursor on the first weapon
        s.tap("Up", "Return", **self.TAP)   # Up wraps to Continue: level 1
        s.pace(self.LEVEL_MS).down("space")
        self.level_start = s.frame + 1
        s.wait(max(2, round(level_seconds * 1000 / self.LEVEL_MS))).up("space")
        self.level = s.frame - 1         # the last frame of the flight
        s.tap("Escape", **self.TAP)
        self.after_escape = s.frame - 1  # must never be drawn
        s.wait(2)
        self.script = s

    def captures(self):
        return [self.menu, self.shop, self.level_start, self.level, self.after_escape, *self.extra]

    def problems(self, game, code):
        """What went wrong on the way, from the captured frames and states (empty when all went well)."""
        states = game.states
        reached = max(states, default=None)
        where = f" (last frame drawn {reached}: {states[reached]})" if reached is not None else " (no frame drawn)"
        if self.menu not in game.frames:
            return [f"the menu was never drawn; exit code {code}" + where]
        problems = []
        colours = game.frames[self.menu].getcolors(1 << 16)
        if colours is not None and len(colours) <= 8:
            problems.append(f"the menu is {len(colours)} flat colour(s)")
        level = LEVEL if self.survives else None
        for frame, stage, what in ((self.shop, SHOP, "the shop"), (self.level_start, level, "level 1"),
                                   (self.level, level, "level 1 after the flight")):
            if frame not in states:
                return problems + [f"{what}: frame {frame} never drawn; exit code {code}" + where]
            if stage is not None and states[frame]["stage"] != stage:
                problems.append(f"{what}: stage {states[frame]['stage']:.0f} at frame {frame}, not {stage}")
        # The level starts slowly as it fades in: a tenth of its full pace is enough to show it going.
        climb = 0.1 * self.SCROLL * (self.level - self.level_start) * self.LEVEL_MS
        if not problems and self.survives and not states[self.level]["ship"][1] > states[self.level_start]["ship"][1] + climb:
            problems.append(f"the ship did not fly up the level: {states[self.level_start]['ship']} "
                            f"to {states[self.level]['ship']}")
        if self.after_escape in states:
            problems.append("the game went on after Escape")
        if code != 0:
            problems.append(f"exit code {code}")
        return problems


# ---------------------------------------------------------------- one run

def make_game(ini, files, env):
    """A game in a folder of its own, with files ({path: bytes, str, None to remove, DIRECTORY}) put
    in place of the game's own."""
    written = {p: c for p, c in files.items() if c is not None and c is not DIRECTORY}
    game = Game(harness.game_dir(), ini=ini, files=written, copy_res=bool(files),
                env={**RENDER_ENV, **(env or {})})
    for path, content in files.items():
        if content is None or content is DIRECTORY:
            full = game.path(path)
            if os.path.isdir(full):
                shutil.rmtree(full)
            elif os.path.lexists(full):
                os.remove(full)
            if content is DIRECTORY:
                os.mkdir(full)
    return game


def run_flight(name, ini=FILE_SETTINGS, files=None, env=None, expect=(), look=None, flight=None,
               setup=None, after=None, boxes=False, args=()):
    """Flies one run. expect: patterns the log must hold; look(game, flight): problems of the frames
    themselves; setup(game): changes to the folder before the start; after(game): problems of what the
    run left behind; boxes: answer the boxes the game may show before its window; args: more of the
    game's command line. Returns (name, problems, log)."""
    flight = flight or Flight()
    for attempt in range(2):
        game = make_game(ini, files or {}, env)
        try:
            if setup:
                setup(game)
            if boxes:
                with BoxAnswerer(game):
                    code = game.play(flight.script, capture=flight.captures(), extra=args)
            else:
                code = game.play(flight.script, capture=flight.captures(), extra=args)
            log = game.log()
            # A window or context the X server could not give at once (seen on a crowded machine) fails
            # before the game has read a file: that start alone is tried again.
            if attempt == 0 and not game.states and "Initializing..." not in log:
                game.close()
                continue
            problems = flight.problems(game, code)
            if look and flight.level in game.frames:
                problems += look(game, flight)
            if after:
                problems += after(game)
            problems += [f"log lacks {p!r}" for p in expect if not re.search(p, log, re.M)]
            if problems:
                problems.append("standard error: " + game.stderr()[-1500:])
            return name, problems, log
        except Exception:
            return name, ["harness: " + traceback.format_exc()], game.log()
        finally:
            game.close()
    return name, ["the game never got a window"], ""


def run_all(test, runs):
    """Runs (name, keyword arguments of run_flight) JOBS at a time, each on its own display, and
    reports every run that went wrong as a subtest failure."""
    test.assertTrue(runs, "no runs to play")
    with ThreadPoolExecutor(max_workers=JOBS) as pool:
        futures = [pool.submit(run_flight, name, **kwargs) for name, kwargs in runs]
        for future in futures:
            name, problems, log = future.result()
            with test.subTest(case=name):
                tail = "\n".join(l for l in log.splitlines() if "TRACE" not in l)[-2500:]
                test.assertEqual(problems, [], f"{name}:\n" + "\n".join(problems) + "\n--- log tail:\n" + tail)


# The kinds of breakage the sanitizer phase's subset plays: the ones whose bytes a reader goes through.
# A missing, empty or directory file ends at its open or first read, the same way for every file.
SUBSET_VARIANTS = ("half", "random")


def breakage_runs(cases, ini=FILE_SETTINGS):
    """(relpath, variant, extra keyword arguments) cases as runs of one broken file each; in the
    sanitizer phase's subset, only those of SUBSET_VARIANTS."""
    if harness.SUBSET:
        cases = [c for c in cases if c[1] in SUBSET_VARIANTS]
    runs = []
    for relpath, variant, extra in cases:
        extra = dict(extra)
        also = extra.pop("also", ())
        runs.append((f"{relpath} {variant}", {"ini": ini, "files": broken_files(relpath, variant, also), **extra}))
    return runs


# ---------------------------------------------------------------- boxes of the desktop

class BoxAnswerer:
    """Answers the message boxes a game shows before its window (the full-screen question, the window's
    failure box) with Return, as a player would, from a thread of its own while the game plays. Boxes
    are windows of the desktop, outside any script, so they are answered with real keys; the script's
    frames only begin once the game's window is up, so the answer changes none of them.
    seen: the titles of the boxes answered."""

    TITLES = ("GL", "ERROR")

    def __init__(self, game):
        self.game = game
        self.seen = []
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(10)

    def run(self):
        while not self.stop.wait(0.2):
            for wid, name, w, h in self.game.windows():
                if name in self.TITLES and w > 1 and h > 1:
                    if not self.seen or self.seen[-1] != (name, wid):
                        self.seen.append((name, wid))
                    self.game.focus(wid)
                    self.game.xdotool("keydown", "Return", "sleep", "0.15", "keyup", "Return")
                    time.sleep(0.3)
