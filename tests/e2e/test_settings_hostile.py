"""Settings files a player could leave behind: every key at 0, -1, the top of the int range and
without a value, 600-character lines, binary garbage, keys given twice, CR LF line ends, and a working
directory where neither the settings nor the log can be written. The game either runs (menu, options
and "Back", a game through the shop into level 1, exit code 0 on Escape) or, for a window it cannot
make, ends through the creation failure box with exit code 1. It never crashes or hangs."""

import os
import random
import re
import time
import traceback
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from harness import Game
from stage_helpers import FontReader, press as stage_press
from test_fault_data import JOBS, fly, press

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
    ("a window of 4000 by 3000", "iScreenWidth: 4000\niScreenHeight: 3000\n", None),
    ("CR LF line ends", "iScreenWidth: 640\r\niScreenHeight: 480\r\niDifficulty: 2\r\nbMusic: 0\r\n",
     {"iScreenWidth": 640, "iScreenHeight": 480, "iDifficulty": 2, "bMusic": 0}),
]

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


def first_window(game, timeout=25):
    """Waits for the game's window, its full-screen question or its failure box; returns the name."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        for wid, name, w, h in game.windows():
            if name in ("Kaldrex", "GL", "ERROR") and w > 1 and h > 1:
                return name, wid
        if not game.running():
            return None, None
        time.sleep(0.1)
    return None, None


def reach_window(game):
    """Starts the game and answers a full-screen question with Yes (go on in a window).
    Returns the name of the window that stayed: "Kaldrex", "ERROR" or None."""
    game.start(wait_window=False)
    name, wid = first_window(game)
    if name == "GL":
        game.focus(wid)
        press(game, "Return")
        time.sleep(0.5)
        name, wid = first_window(game)
        if name == "GL":
            return "GL"
    if name == "Kaldrex":
        game.window = wid
        game.focus()
        # Keys pressed while the renderer still sets up are lost: wait for the first stage.
        if not os.path.isdir(game.path("Kaldrex.log")):
            try:
                game.wait_log(r"VBOs (not )?supported", 30)
            except AssertionError:
                return None
        else:
            time.sleep(3.0)
        time.sleep(0.5)
    elif name == "ERROR":
        game.window = wid
    return name


def options_and_back(game):
    """Main menu: Options, then Back (Up wraps to it), which saves; the menu is left at "Start game".
    Each key is pressed until the screen shows its effect."""
    reader = FontReader(harness.game_dir())

    def shows(x, y, text, highlighted=True, centred=True):
        return lambda: reader.matches(game.screenshot("options"), x, y, text, highlighted, centred) > 0.6

    deadline = time.time() + 20
    while not shows(0, 280, "Start game")():
        if time.time() > deadline or not game.running():
            raise AssertionError("the main menu never showed")
        time.sleep(0.2)
    stage_press(game, "Down", shows(0, 240, "Options"), attempts=5)
    stage_press(game, "Return", shows(110, 360, "Screen Resolution", True, False), attempts=5)
    stage_press(game, "Up", shows(0, 20, "Back"), attempts=5)
    stage_press(game, "Return", shows(0, 280, "Start game"), attempts=5)


def run_settings_case(name, ini, saved):
    game = Game(harness.game_dir(), ini=ini)
    try:
        window = reach_window(game)
        if window != "Kaldrex":
            return name, [f"no game window ({window}); exit {game.proc.poll()}; {game.stderr()[-500:]}"]
        problems = []
        if saved is not None:
            os.remove(game.path("Kaldrex.ini"))   # "Back" must write it anew
            options_and_back(game)
            if not game.running():
                return name, [f"ended on leaving the options with exit code {game.proc.returncode}"]
            got = saved_values(game.read("Kaldrex.ini"))
            if sorted(got) != sorted(KEYS):
                problems.append(f"saved file has keys {sorted(got)}")
            wrong = {k: got.get(k) for k, v in saved.items() if got.get(k) != v}
            if wrong:
                problems.append(f"saved {wrong}, expected {saved}")
        problems += fly(game)
        if problems:
            problems.append("log tail: " + "\n".join(game.log().splitlines()[-15:]))
        return name, problems
    except Exception:
        return name, ["harness: " + traceback.format_exc()]
    finally:
        game.close()


def run_size_case(name, values):
    game = Game(harness.game_dir(), ini=lines({"bMusic": 0, **values}))
    try:
        window = reach_window(game)
        if window == "ERROR":
            game.focus()
            for _ in range(3):
                press(game, "Return")
                code = game.wait_exit(4)
                if code is not None:
                    break
            return name, [] if code == 1 else [f"failure box ended with exit code {code}"]
        if window == "Kaldrex":
            time.sleep(1.0)
            for _ in range(3):
                press(game, "Escape")
                code = game.wait_exit(4)
                if code is not None:
                    break
            return name, [] if code == 0 else [f"window ended with exit code {code}"]
        # A box that cannot be shown (seen now and then on a crowded display) says its text on
        # standard error instead; that is still the failure path, not a crash.
        if game.wait_exit(5) == 1 and re.search(r"^ERROR: .*Error\.$", game.stderr(), re.M):
            return name, []
        return name, [f"neither window nor failure box ({window}); exit {game.proc.poll()}; "
                      f"{game.stderr()[-500:]}"]
    except Exception:
        return name, ["harness: " + traceback.format_exc()]
    finally:
        game.close()


class HostileSettings(unittest.TestCase):
    def report(self, futures):
        for future in futures:
            name, problems = future.result()
            with self.subTest(case=name):
                self.assertEqual(problems, [], name + ":\n" + "\n".join(problems))

    def test_odd_values_and_lines(self):
        with ThreadPoolExecutor(max_workers=max(1, JOBS // 2)) as pool:
            self.report([pool.submit(run_settings_case, *row) for row in RUNS])

    def test_impossible_window_sizes(self):
        with ThreadPoolExecutor(max_workers=max(1, JOBS // 2)) as pool:
            self.report([pool.submit(run_size_case, *row) for row in SIZES])


class UnwritableFiles(unittest.TestCase):
    def test_settings_and_log_that_cannot_be_written(self):
        # Root ignores permission bits, but nobody can open a directory as a file.
        with Game(harness.game_dir()) as game:
            os.mkdir(game.path("Kaldrex.ini"))
            os.mkdir(game.path("Kaldrex.log"))
            self.assertEqual(reach_window(game), "Kaldrex")
            options_and_back(game)
            self.assertTrue(game.running(), "leaving the options with nowhere to save")
            self.assertTrue(os.path.isdir(game.path("Kaldrex.ini")))
            # Into the shop and on (no log to watch here, so by time), then Escape.
            press(game, "Return")
            time.sleep(1.5)
            press(game, "Up")
            press(game, "Return")
            time.sleep(2.0)
            self.assertTrue(game.running(), "the game ended without its log")
            code = None
            for _ in range(3):
                press(game, "Escape")
                code = game.wait_exit(4)
                if code is not None:
                    break
            self.assertEqual(code, 0)


if __name__ == "__main__":
    harness.main()
