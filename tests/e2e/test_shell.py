"""The application shell in a real window: start-up log, window size, Escape, the full-screen question,
absurd window sizes, a machine without a display, and the command line's window of one run."""

import os
import shutil
import subprocess
import time
import unittest

from PIL import Image

import harness
from harness import Game, Script
from stage_helpers import FontReader, press, quit_with_escape


def settings(**values):
    lines = [f"{k}: {v}" for k, v in values.items()]
    return "\n".join(lines) + "\n"


class StartAndQuit(unittest.TestCase):
    def test_first_log_lines_window_size_and_escape(self):
        ini = settings(iScreenWidth=640, iScreenHeight=480, bMusic=0)
        with Game(harness.game_dir(), ini=ini) as game:
            game.start()
            game.wait_log(r"Initializing\.\.\.")
            lines = game.log().splitlines()
            self.assertRegex(lines[0], r"^INFO    src/app/Kaldrex\.cpp : +\d+: Starting Kaldrex\.\.\.$")
            self.assertRegex(lines[1], r"^INFO    src/app/Kaldrex\.cpp : +\d+: Resolution: 640 x 480, Windowed$")
            self.assertEqual(game.window_size(), (640, 480))
            time.sleep(1.0)
            shot = game.screenshot("shell-started")
            self.assertEqual(shot.size, (640, 480))
            self.assertEqual(quit_with_escape(game, self), 0)
            self.assertEqual(game.read("Kaldrex.ini"), ini, "Escape must not save the settings")

    def test_default_window_is_800_by_600_and_no_settings_file_is_made(self):
        with Game(harness.game_dir()) as game:
            game.start()
            self.assertEqual(game.window_size(), (800, 600))
            self.assertEqual(quit_with_escape(game, self), 0)
            self.assertIsNone(game.read("Kaldrex.ini"))


class TabToggle(unittest.TestCase):
    """Tab flips the frame-rate read-out once per key-down message, automatic repeats included;
    the flip reaches the settings file only when the options screen is left with "Back".

    The keyboard's own repeat makes the messages, so how many come depends on when the key goes up.
    The test does not time the hold: it watches the window's key events with xev and lets Tab go once
    the press and the wanted number of repeats have come. The game's recording then tells what the
    game was given, and in which passes."""

    TAB_DOWN, TAB_UP = "m 256 9 ", "m 257 9 "

    @staticmethod
    def xev_presses(text, keysym):
        return sum(1 for block in text.split("\n\n") if block.lstrip().startswith("KeyPress event")
                   and f", {keysym})" in block)

    def hold_tab(self, game, key_downs):
        """Holds Tab until the window has had key_downs key-down messages, then lets it go."""
        watched = game.path("xev.txt")
        with open(watched, "w") as out:
            watcher = subprocess.Popen(["stdbuf", "-oL", "xev", "-display", game.display, "-id", game.window,
                                        "-event", "keyboard"], stdout=out, stderr=subprocess.DEVNULL)
        try:
            def seen(keysym):
                with open(watched) as f:
                    return self.xev_presses(f.read(), keysym)
            # xev listens once it reports a key that no stage takes.
            deadline = time.time() + 20
            while not seen("Shift_L"):
                self.assertLess(time.time(), deadline, "xev never reported a key")
                game.key("Shift_L")
                time.sleep(0.2)
            game.keydown("Tab")
            deadline = time.time() + 20
            while seen("Tab") < key_downs:
                self.assertLess(time.time(), deadline, "the keyboard does not repeat Tab")
                time.sleep(0.02)
            # A pass of the game takes milliseconds; the next repeat comes a second after the last.
            time.sleep(0.3)
            game.keyup("Tab")
        finally:
            watcher.terminate()
            watcher.wait()

    def tab_passes(self, recording):
        """The recording's Tab messages and passes, as a string of D (key-down), U (key-up) and one
        dot per drain of the message queue that ended in a pass."""
        marks, pass_open = [], False
        for line in recording.splitlines():
            if line.startswith(self.TAB_DOWN) or line.startswith(self.TAB_UP):
                marks.append("D" if line.startswith(self.TAB_DOWN) else "U")
                pass_open = True
            elif (line == "p" or line.startswith(("p ", "f "))) and pass_open:
                marks.append(".")
                pass_open = False
        return "".join(marks)

    def held_and_saved(self, key_downs):
        """Holds Tab for key_downs key-down messages on the menu, then leaves the options screen with
        "Back"; returns the recording's Tab messages and passes and the saved settings."""
        ini = settings(bMusic=0, bShowFPS=0, iScreenWidth=640, iScreenHeight=480)
        with Game(harness.game_dir(), ini=ini) as game:
            game.start(args=["--record", "game.rec"])
            # A slow automatic repeat: the first after a second, then one a second.
            subprocess.run(["xset", "-display", game.display, "r", "rate", "1000", "1"], check=True)
            self.hold_tab(game, key_downs)
            time.sleep(0.3)
            self.assertIn("bShowFPS: 0", game.read("Kaldrex.ini"), "Tab alone saves nothing")
            # To the options screen and back, each key pressed until the screen shows its effect.
            reader = FontReader(harness.game_dir())
            shows = lambda text, x, y, centred=False: (
                reader.matches(game.screenshot("tab-nav"), x, y, text, highlighted=True, centred=centred) > 0.6)
            press(game, "Down", lambda: shows("Options", 0, 240, True))
            press(game, "Return", lambda: shows("Screen Resolution", 110, 360))
            press(game, "Up", lambda: shows("Back", 0, 20, True))
            press(game, "Return", lambda: "iScreenWidth" in (game.read("Kaldrex.ini") or ""))
            self.assertEqual(quit_with_escape(game, self), 0)
            return self.tab_passes(game.read("game.rec")), game.read("Kaldrex.ini")

    @harness.not_in_subset('seconds of real key repeat over the key routing that every scripted test goes through')
    def test_each_key_down_toggles_once(self):
        # The press alone; one repeat; two repeats.
        for key_downs, expected in [(1, 1), (2, 0), (3, 1)]:
            with self.subTest(key_downs=key_downs):
                wanted = ".".join(["D"] * key_downs) + ".U."
                # A machine that stalls for a second can put two messages in one pass, or let one more
                # repeat come before the release; then the hold is tried again.
                for attempt in range(3):
                    passes, saved = self.held_and_saved(key_downs)
                    if passes == wanted:
                        break
                    self.assertGreaterEqual(passes.count("D"), key_downs,
                                            f"the window had more Tab key-downs than the game: {passes}")
                self.assertEqual(passes, wanted, "each Tab message in a pass of its own")
                self.assertIn(f"bShowFPS: {expected}\n", saved)


class FullscreenQuestion(unittest.TestCase):
    """Xvfb has one display mode, so 800 by 600 full screen is refused and the game asks."""

    def ask(self, game):
        game.start(wait_window=False)
        return game.wait_window("GL", 20)

    def test_yes_goes_on_in_a_window(self):
        with Game(harness.game_dir(), ini=settings(bFullscreen=1, bMusic=0)) as game:
            game.answer(self.ask(game), "Return")
            game.window = game.wait_window("Kaldrex", 20)
            game.focus()
            self.assertEqual(game.window_size(), (800, 600))
            self.assertIn("Resolution: 800 x 600, Fullscreen", game.log())
            self.assertEqual(quit_with_escape(game, self), 0)
            self.assertIn("bFullscreen: 1", game.read("Kaldrex.ini"), "the setting keeps its value")

    def test_no_closes_the_program(self):
        with Game(harness.game_dir(), ini=settings(bFullscreen=1)) as game:
            game.answer(self.ask(game), "Escape")   # the box's No button
            box = game.wait_window("ERROR", 20)
            self.assertFalse(any(name == "Kaldrex" for _, name, _, _ in game.windows()))
            game.answer(box, "Return")
            self.assertEqual(game.wait_exit(10), 1)


class CommandLine(unittest.TestCase):
    """--help and --version answer without a window; --windowed, --fullscreen and --size choose the window
    of one run, which reaches Kaldrex.ini only when the player leaves the options screen with "Back"."""

    def run_game(self, *args):
        with Game(harness.game_dir()) as game:
            env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}   # no window may be needed
            result = subprocess.run(["./kaldrex", *args], cwd=game.workdir, env=env, capture_output=True,
                                    text=True, timeout=30)
            self.assertIsNone(game.read("Kaldrex.log"), "nothing starts")
            return result

    def test_help_version_and_usage_errors_end_at_once(self):
        cases = [
            (["--help"], 0, r"^usage: kaldrex ", ""),
            (["--version"], 0, r"^Kaldrex \d+\.\d+", ""),
            (["--size", "0x600"], 2, "", r"^kaldrex: bad size \(WxH\): 0x600\nusage: kaldrex "),
            (["--size", "abc"], 2, "", r"^kaldrex: bad size \(WxH\): abc\nusage: kaldrex "),
            (["--size"], 2, "", r"^kaldrex: option needs a value: --size\nusage: kaldrex "),
            (["--windowed", "--fullscreen"], 2, "", r"^kaldrex: --windowed and --fullscreen exclude each other\n"),
            (["--bogus"], 2, "", r"^kaldrex: unknown option: --bogus\nusage: kaldrex "),
        ]
        for args, code, out, err in cases:
            with self.subTest(args=args):
                result = self.run_game(*args)
                self.assertEqual(result.returncode, code, result.stderr)
                for stream, pattern in [(result.stdout, out), (result.stderr, err)]:
                    if pattern:
                        self.assertRegex(stream, pattern)
                    else:
                        self.assertEqual(stream, "")

    def test_window_options_hold_for_the_run_and_escape_saves_nothing(self):
        ini = settings(iScreenWidth=800, iScreenHeight=600, bFullscreen=1, bMusic=0)
        with Game(harness.game_dir(), ini=ini) as game:
            game.start(args=["--windowed", "--size", "640x480"])   # no full-screen question
            self.assertIn("Resolution: 640 x 480, Windowed", game.log())
            self.assertEqual(game.window_size(), (640, 480))
            self.assertEqual(game.screenshot("cli-windowed").size, (640, 480))
            self.assertEqual(quit_with_escape(game, self), 0)
            self.assertEqual(game.read("Kaldrex.ini"), ini)

    def test_fullscreen_in_the_displays_own_mode(self):
        # Xvfb's one mode is 1280 by 1024, so this full screen is granted without a question.
        with Game(harness.game_dir(), ini=settings(bMusic=0)) as game:
            game.start(args=["--fullscreen", "--size", "1280x1024"])
            self.assertIn("Resolution: 1280 x 1024, Fullscreen", game.log())
            self.assertEqual(game.window_size(), (1280, 1024))
            self.assertEqual(quit_with_escape(game, self), 0)
            self.assertEqual(game.read("Kaldrex.ini"), settings(bMusic=0))

    @harness.not_in_subset("the options' save with a size from the command line, which the menu and settings tests save too")
    def test_back_from_the_options_saves_the_run_s_window(self):
        with Game(harness.game_dir(), ini=settings(iScreenWidth=800, iScreenHeight=600, bMusic=0)) as game:
            game.start(args=["--size", "1024x768"])
            reader = FontReader(harness.game_dir())
            shows = lambda text, x, y, centred=False, lit=True: (
                reader.matches(game.screenshot("cli-nav"), x, y, text, highlighted=lit, centred=centred) > 0.6)
            press(game, "Down", lambda: shows("Options", 0, 240, True))
            press(game, "Return", lambda: shows("Screen Resolution", 110, 360))
            self.assertTrue(shows("1024x768", 410, 360), "the options show the run's window")
            press(game, "Up", lambda: shows("Back", 0, 20, True))
            press(game, "Return", lambda: "iScreenWidth: 1024" in (game.read("Kaldrex.ini") or ""))
            self.assertEqual(quit_with_escape(game, self), 0)
            self.assertIn("iScreenHeight: 768\n", game.read("Kaldrex.ini"))


class WindowIcon(unittest.TestCase):
    """The window shows the game's icon, res/img/icon.bmp, as the desktop reads it (_NET_WM_ICON); without
    a readable icon the game starts all the same."""

    def icon(self, game):
        out = subprocess.run(["xprop", "-display", game.display, "-id", game.window, "-notype",
                              "-f", "_NET_WM_ICON", "32c", " = $0+", "_NET_WM_ICON"],
                             capture_output=True, text=True).stdout
        if " = " not in out:
            return None
        return [int(v) for v in out.split(" = ", 1)[1].split(",")]

    def test_the_window_shows_the_game_s_icon(self):
        with Game(harness.game_dir(), ini=settings(bMusic=0)) as game:
            game.start()
            icon = self.icon(game)
            self.assertEqual(quit_with_escape(game, self), 0)
        self.assertIsNotNone(icon, "the window has no icon")
        picture = Image.open(os.path.join(harness.game_dir(), "res", "img", "icon.bmp")).convert("RGBA")
        self.assertEqual(icon[:2], list(picture.size))
        expected = [a << 24 | r << 16 | g << 8 | b for r, g, b, a in picture.getdata()]
        self.assertEqual(icon[2:], expected)
        alphas = {v >> 24 for v in expected}
        self.assertTrue({0, 255} <= alphas, "a tile with transparent corners")

    def test_without_a_readable_icon_the_window_keeps_none(self):
        with Game(harness.game_dir(), ini=settings(bMusic=0), files={"res/img/icon.bmp": b"BM broken"}) as game:
            game.start()
            self.assertIsNone(self.icon(game))
            self.assertEqual(quit_with_escape(game, self), 0)


class BrokenStarts(unittest.TestCase):
    def test_absurd_window_sizes_end_in_the_creation_failure_box(self):
        for width, height in [(0, 600), (-640, 480), (100000, 600), (800, 0)]:
            with self.subTest(width=width, height=height):
                with Game(harness.game_dir(), ini=settings(iScreenWidth=width, iScreenHeight=height)) as game:
                    game.start(wait_window=False)
                    game.answer(game.wait_window("ERROR", 20), "Return")
                    self.assertEqual(game.wait_exit(10), 1)

    def test_no_display_at_all_exits_with_1(self):
        game_dir = harness.game_dir()
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        with Game(game_dir) as game:
            result = subprocess.run(["./kaldrex"], cwd=game.workdir, env=env, capture_output=True,
                                    text=True, timeout=30)
            self.assertEqual(result.returncode, 1)
            self.assertIn("ERROR: Window Creation Error.", result.stderr)

    def test_started_from_a_folder_without_res_it_says_where_it_looked_and_exits_with_1(self):
        with Game(harness.game_dir()) as game:
            elsewhere = game.path("elsewhere")
            os.makedirs(elsewhere)
            # An executable with no res/ beside it either.
            os.makedirs(game.path("bare"))
            executable = game.path("bare/kaldrex")
            shutil.copy(os.path.join(harness.game_dir(), "kaldrex"), executable)
            expected = f"ERROR: Kaldrex cannot find its data: there is no res folder in {elsewhere}."

            # On a display: a box that names the folder and waits for its OK; no game window opens.
            game.stderr_file = open(game.stderr_path, "w")
            game.proc = subprocess.Popen([executable], cwd=elsewhere, env=game.env, stdin=subprocess.DEVNULL,
                                         stdout=game.stderr_file, stderr=game.stderr_file, start_new_session=True)
            box = game.wait_window("ERROR", 20)
            self.assertNotIn("Kaldrex", [name for _, name, _, _ in game.windows()])
            self.assertIsNone(game.proc.poll(), "the box waits for the player")
            game.answer(box, "Return")
            self.assertEqual(game.wait_exit(10), 1)
            self.assertIn(expected, game.stderr())

            # Without a display the same words go to standard error.
            env = {k: v for k, v in game.env.items() if k != "DISPLAY"}
            result = subprocess.run([executable], cwd=elsewhere, env=env, capture_output=True, text=True,
                                    timeout=30)
            self.assertEqual(result.returncode, 1)
            self.assertIn(expected, result.stderr)
            self.assertEqual(os.listdir(elsewhere), [], "nothing is written in a folder the game does not play in")

    def test_started_from_another_folder_the_build_s_game_plays_beside_its_executable(self):
        # As `build/game/kaldrex --record game.rec` run from the repository's root: a game folder of
        # its own (the executable beside res/), started from a folder without res/.
        with Game(harness.game_dir()) as game:
            folder, launch = game.path("game"), game.path("launch")
            os.makedirs(folder)
            os.makedirs(launch)
            shutil.copy(os.path.join(harness.game_dir(), "kaldrex"), folder)
            os.symlink(os.path.realpath(os.path.join(harness.game_dir(), "res")), os.path.join(folder, "res"))
            with open(os.path.join(folder, "Kaldrex.ini"), "w") as f:
                f.write(settings(iScreenWidth=640, iScreenHeight=480, bMusic=0))
            script = Script(settings={"bMusic": 0}).wait(5)
            with open(os.path.join(launch, "input.rec"), "w") as f:
                f.write(script.text())
            os.makedirs(os.path.join(launch, "shots"))
            result = subprocess.run([os.path.join(folder, "kaldrex"), "--script", "input.rec", "--fast",
                                     "--capture", "shots", "--capture-at", "2"], cwd=launch, env=game.env, capture_output=True,
                                    text=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(sorted(os.listdir(launch)), ["input.rec", "shots"],
                             "the options' files are the starting folder's; nothing else is written there")
            self.assertEqual(sorted(os.listdir(os.path.join(launch, "shots"))),
                             ["capture.txt", "frame_00002.ppm", "sound.txt", "times.txt"])
            # Every frame after the first, in order, with the time it took to show.
            with open(os.path.join(launch, "shots", "times.txt")) as f:
                times = [line.split() for line in f]
            self.assertEqual([(t[0], t[2]) for t in times], [("frame", "ms")] * len(times))
            self.assertEqual([int(t[1]) for t in times], list(range(1, len(times) + 1)))
            self.assertGreaterEqual(len(times), 4)
            self.assertTrue(all(float(t[3]) > 0 for t in times), times)
            with open(os.path.join(folder, "Kaldrex.log")) as f:
                self.assertIn("Resolution: 640 x 480, Windowed", f.read(), "the settings beside the executable")


if __name__ == "__main__":
    harness.main()
