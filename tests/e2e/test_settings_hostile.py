"""Settings files a player could leave behind: every key at 0, -1, the top of the int range and
without a value, 600-character lines, binary garbage, keys given twice, CR LF line ends, and a working
directory where neither the settings nor the log can be written. The game either runs (menu, options
and "Back", a game through the shop into level 1, exit code 0 on Escape) or, for a window it cannot
make, ends through the creation failure box with exit code 1. It never crashes or hangs.

The runs are Scripts (see fault_runs.py); the boxes the game may show before its window are the
desktop's, and are answered with real keys."""

import os
import random
import re
import traceback
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from fault_runs import JOBS, BoxAnswerer, Flight, make_game, run_all
from harness import Script
from stage_helpers import FontReader

KEYS = ["iScreenWidth", "iScreenHeight", "iShaderQuality", "iDifficulty", "bFullscreen", "bShaders", "bBloom",
        "bMusic", "bVBOs", "bAutofire", "bShowFPS"]
TOP = 2147483647
GARBAGE = bytes(random.Random("settings garbage").getrandbits(8) for _ in range(3000))


def lines(values, missing=()):
    """A settings file with the given key values; keys in missing are written without a value."""
    text = "".join(f"{k}: {v}\n" for k, v in values.items())
    return text + "".join(f"{k}:\n" for k in missing)


def every_key_but_size(value):
    # Full screen at an odd value asks a question under Xvfb (one display mode); those rows answer it.
    return {k: value for k in KEYS[2:]}


# name, settings file, what the saved file must then hold (None: no trip to the options screen)
RUNS = [
    ("every key 0 but the size", lines(every_key_but_size(0)),
     {"iShaderQuality": 0, "iDifficulty": 0, "bShaders": 0, "bBloom": 0, "bVBOs": 0, "bMusic": 0}),
    ("every key -1 but the size", lines(every_key_but_size(-1)),
     {"iShaderQuality": -1, "iDifficulty": -1, "bFullscreen": 1, "bShaders": 1, "bBloom": 1}),
    ("every key at the top but the size", lines(every_key_but_size(TOP)),
     {"iShaderQuality": TOP, "iDifficulty": TOP, "bFullscreen": 1, "bAutofire": 1, "bShowFPS": 1}),
    ("every key without a value but the size", lines({}, missing=KEYS[2:]),
     {"iShaderQuality": 0, "iDifficulty": 0, "bShaders": 0, "bMusic": 0, "bVBOs": 0}),
    ("values past the int range", lines({"iShaderQuality": "99999999999", "iDifficulty": "-99999999999",
                                         "bMusic": "99999999999"}), None),
    ("a 600-character line, then a key in its second piece",
     "x" * 600 + "\n" + "y" * 511 + "iDifficulty: 2\n" + "bShowFPS: 1" + " " * 589 + "\n",
     {"iDifficulty": 2, "bShowFPS": 1}),
    ("a value of 600 digits", "iDifficulty: " + "7" * 600 + "\nbMusic: 0\n", {"bMusic": 0}),
    ("binary garbage, then a key", GARBAGE + b"\nbAutofire: 1\n", {"bAutofire": 1}),
    ("binary garbage alone", GARBAGE, None),
    ("keys given twice: the later wins", "iDifficulty: 0\nbBloom: 0\niDifficulty: 2\nbBloom: 1\n",
     {"iDifficulty": 2, "bBloom": 1}),
    # Windows far smaller than the bloom's 400 by 300 corner, and far larger than the screen.
    ("a window of 17 by 9", "iScreenWidth: 17\niScreenHeight: 9\n", None),
    ("a window of 2560 by 2048", "iScreenWidth: 2560\niScreenHeight: 2048\n", None),
    ("CR LF line ends", "iScreenWidth: 640\r\niScreenHeight: 480\r\niDifficulty: 2\r\nbMusic: 0\r\n",
     {"iScreenWidth": 640, "iScreenHeight": 480, "iDifficulty": 2, "bMusic": 0}),
]

# The files of the sanitizer phase's subset: numbers at the ends of the int range and past them, lines
# longer than the reader's buffer, and bytes that are no text; the others are read the same way.
SUBSET_RUNS = ("every key -1 but the size", "every key at the top but the size", "values past the int range",
               "a 600-character line, then a key in its second piece", "binary garbage, then a key",
               "a window of 17 by 9")

# Window sizes no window can have, or that the display cannot offer: a window or the failure box.
SIZES = [
    ("width 0", {"iScreenWidth": 0}),
    ("width -1", {"iScreenWidth": -1}),
    ("height -1", {"iScreenHeight": -1}),
    ("height 0", {"iScreenHeight": 0}),
    ("width and height without values", {"iScreenWidth": "", "iScreenHeight": ""}),
    ("width at the top", {"iScreenWidth": TOP}),
    ("width at the bottom", {"iScreenWidth": -TOP - 1}),
    ("height at the top", {"iScreenHeight": TOP}),
    ("both at the top", {"iScreenWidth": TOP, "iScreenHeight": TOP}),
    ("height at the top, full screen", {"iScreenHeight": TOP, "bFullscreen": 1}),
    ("width -1, full screen", {"iScreenWidth": -1, "bFullscreen": -1}),
]


def saved_values(text):
    values = {}
    for line in (text or "").splitlines():
        key, _, value = line.partition(": ")
        values[key] = int(value)
    return values


def options_and_back(script):
    """Main menu: Options, then Back (Up wraps to it), which saves; the menu is left at "Start game".
    Returns the frames that show each step, for check_options."""
    frames = []
    for key in ("Down", "Return", "Up", "Return"):
        script.tap(key, **Flight.TAP)
        frames.append(script.frame - 1)
    return frames


# What the screen shows after each key of options_and_back: (x, y, text, highlighted, centred).
OPTION_STEPS = [
    (0, 240, "Options", True, True),
    (110, 360, "Screen Resolution", True, False),
    (0, 20, "Back", True, True),
    (0, 280, "Start game", True, True),
]


def check_options(game, flight):
    """The steps of options_and_back as the captured frames show them."""
    reader = FontReader(harness.game_dir())
    problems = []
    for frame, (x, y, text, highlighted, centred) in zip(flight.extra, OPTION_STEPS):
        if frame not in game.frames:
            return problems + [f"frame {frame} ({text!r}) never drawn"]
        score = reader.matches(game.frames[frame], x, y, text, highlighted, centred)
        if score <= 0.6:
            problems.append(f"frame {frame} does not show {text!r} (match {score:.2f})")
    return problems


def check_saved(saved):
    """The settings file left behind: every key, written anew by "Back", with the values expected."""
    def after(game):
        got = saved_values(game.read("Kaldrex.ini"))
        problems = [] if sorted(got) == sorted(KEYS) else [f"saved file has keys {sorted(got)}"]
        wrong = {k: got.get(k) for k, v in saved.items() if got.get(k) != v}
        return problems + ([f"saved {wrong}, expected {saved}"] if wrong else [])
    return after


def settings_run(ini, saved):
    """The keyword arguments of run_flight for a settings file; with saved, a visit to the options.
    A file that names no window size is played in the bloom's 400 by 300 corner (--size), a quarter of
    the default window's pixels to draw: the file is read as it stands, and a size on the command line
    only takes the place of the default for this run."""
    if "2560" in str(ini):
        # Every frame of so large a window takes a second to draw: the first of level 1 make the point.
        return {"ini": ini, "boxes": True, "flight": Flight(level_seconds=0.4)}
    sized = re.search(rb"iScreen(Width|Height)", ini if isinstance(ini, bytes) else ini.encode())
    run = {"ini": ini, "boxes": True, "args": () if sized else ("--size", "400x300")}
    if saved is None:
        return run
    return {**run, "flight": Flight(before=options_and_back), "look": check_options, "after": check_saved(saved)}


def run_size_case(name, values):
    """A window that cannot be made ends through the failure box (exit code 1, its text on standard
    error); one that can is drawn, and Escape ends the game with 0."""
    game = make_game(lines({"bMusic": 0, **values}), {}, None)
    try:
        with BoxAnswerer(game) as boxes:
            code = game.play(Script().wait(10).tap("Escape").wait(4), capture=[5], timeout=120)
        if code == 0 and 5 in game.frames:
            return name, []
        if code == 1 and re.search(r"^ERROR: .*\.$", game.stderr(), re.M) and not game.frames:
            return name, []
        return name, [f"exit code {code}, frames {sorted(game.frames)}, boxes {boxes.seen}; "
                      f"standard error: {game.stderr()[-500:]}"]
    except Exception:
        return name, ["harness: " + traceback.format_exc()]
    finally:
        game.close()


class HostileSettings(unittest.TestCase):
    def test_odd_values_and_lines(self):
        run_all(self, [(name, settings_run(ini, saved)) for name, ini, saved in RUNS
                       if not harness.SUBSET or name in SUBSET_RUNS])

    def test_impossible_window_sizes(self):
        with ThreadPoolExecutor(max_workers=JOBS) as pool:
            futures = [pool.submit(run_size_case, *row) for row in SIZES]
            for future in futures:
                name, problems = future.result()
                with self.subTest(case=name):
                    self.assertEqual(problems, [], name + ":\n" + "\n".join(problems))


class UnwritableFiles(unittest.TestCase):
    def test_settings_and_log_that_cannot_be_written(self):
        # Root ignores permission bits, but nobody can open a directory as a file.
        def setup(game):
            os.mkdir(game.path("Kaldrex.ini"))
            os.mkdir(game.path("Kaldrex.log"))

        def after(game):
            return [] if os.path.isdir(game.path("Kaldrex.ini")) else ["the settings' directory is gone"]

        run_all(self, [("settings and log directories", {"ini": None, "setup": setup, "after": after,
                                                         "flight": Flight(before=options_and_back),
                                                         "look": check_options})])


if __name__ == "__main__":
    harness.main()
