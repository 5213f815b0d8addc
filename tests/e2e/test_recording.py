"""Recorded games: a game played with real keys and recorded is shown again frame for frame, with the same
pictures, world and log; a replay ends where its recording ends, or earlier on Escape, and never writes
the settings file; a broken recording is refused in one line before any window opens."""

import os
import re
import subprocess
import time
import unittest

import harness
from harness import Game, Script
from stage_helpers import FontReader

CAPTURED = [30, 60, 100, 150, 200, 300, 400, 550, 700, 900, 1200, 1500, 2000, 2500, 3000]


def capture_lines(game):
    return (game.read("capture/capture.txt") or "").splitlines()


def log_body(game):
    """The log's lines without the ones that tell of the machine rather than of the game."""
    return [l for l in game.log().splitlines() if "VBOs" not in l and "GL_" not in l]


class Recording(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def press_until(self, game, key, check, name, attempts=6):
        """Real keys on a busy machine can fall between two frames: tap until the screen shows the effect."""
        for _ in range(attempts):
            game.key(key)
            deadline = time.time() + 10
            while time.time() < deadline:
                shot = game.screenshot(name)
                if check(shot):
                    return shot
                time.sleep(0.1)
        self.fail(f"{key} never led to {name}")

    def hold_over_frames(self, game, shot, seconds, frames=3):
        """Waits while keys are held: at least seconds, and until the window has shown frames new pictures
        (so the passes of at least two frames began with the keys down). Returns the last picture."""
        started = time.time()
        for _ in range(frames):
            deadline = time.time() + 60
            while (new := game.screenshot("rec-running")).tobytes() == shot.tobytes():
                self.assertLess(time.time(), deadline, "the level draws no new frames")
                time.sleep(0.05)
            shot = new
        time.sleep(max(0.0, seconds - (time.time() - started)))
        return shot

    def record_a_level(self, game):
        """Plays into level 1 with real keys, buying a rocket level, then steers and fires; the game
        records itself and captures the frames of CAPTURED."""
        os.makedirs(game.path("capture"), exist_ok=True)
        game.start(args=["--record", "game.rec", "--capture", "capture",
                         "--capture-at", ",".join(map(str, CAPTURED))])
        in_shop = lambda s: self.reader.matches(s, 250, 360, "Weapon points") > 0.6
        self.press_until(game, "Return", in_shop, "rec-shop")
        self.press_until(game, "Right", lambda s: in_shop(s) and self.reader.read(s, 530, 360) in ("5", "6"),
                         "rec-bought")
        self.press_until(game, "Up", lambda s: self.reader.matches(s, 90, 120, "Continue", True, True) > 0.6,
                         "rec-continue")
        # Left and fire go down on Continue, where Left does nothing and fire leaves the shop, so they are
        # held from the level's first frame on however long the machine takes to draw it; each key is
        # held for frames drawn rather than for a time, as a key held and let go within one slow frame
        # would never be seen.
        game.keydown("Left")
        game.keydown("space")
        # Two pictures in a row without the shop: one alone may have been taken halfway through a frame.
        deadline = time.time() + 180
        away = 0
        while away < 2:
            self.assertLess(time.time(), deadline, "fire held on Continue never left the shop")
            time.sleep(0.1)
            shot = game.screenshot("rec-level")
            away = 0 if in_shop(shot) else away + 1
        shot = self.hold_over_frames(game, shot, 1.2)
        game.keyup("Left")
        game.keydown("Up")
        self.hold_over_frames(game, shot, 0.8)
        game.keyup("Up")
        game.keyup("space")
        game.key("Tab")
        # However slowly the frames come, the game goes on until a frame after the steering is captured.
        steered = len(capture_lines(game))
        deadline = time.time() + 120
        while len(capture_lines(game)) < max(steered + 1, 4) and time.time() < deadline:
            time.sleep(0.2)
        # Escape down and up within one slow frame would never be seen: it is held until the game ends.
        game.keydown("Escape")
        code = game.wait_exit(60)
        game.keyup("Escape")
        self.assertEqual(code, 0, game.stderr())

    @harness.not_in_subset('the same frames three times over; recording and replay run here in the other tests')
    def test_a_recorded_level_replays_frame_for_frame(self):
        # A 640 by 480 window: the bloom's passes and all, at two thirds of the default's cost a frame.
        # Easy, the sturdiest ship: the long frames of a busy machine pass seconds of the level at a time.
        with Game(harness.game_dir(), ini="bMusic: 0\niDifficulty: 0\niScreenWidth: 640\niScreenHeight: 480\n") as game:
            self.record_a_level(game)
            recording = game.read("game.rec")
            live = capture_lines(game)
            live_log = log_body(game)
            self.assertTrue(recording.startswith("kaldrex-recording 1\nseed "), recording[:200])
            self.assertIn("\nsetting iDifficulty 0\n", recording)
            self.assertTrue(recording.endswith("\nend\n"))

            in_level = [l for l in live if " stage 2 " in l]
            self.assertGreaterEqual(len(live), 3, live)
            self.assertTrue(in_level, "no captured frame in the level:\n" + "\n".join(live))
            states = [harness.parse_state(l.split()[4:]) for l in in_level]
            self.assertTrue(any(s["ship"][0] != 0 for s in states), in_level)
            self.assertIn("\nm 256 32 1\n", recording, "fire was held")

            # The same game twice more, from the recording alone, as fast as the frames are drawn.
            replays = []
            os.remove(game.path("Kaldrex.ini"))
            for run in range(2):
                code = game.play(recording, capture=CAPTURED, replay=True)
                self.assertEqual(code, 0, game.stderr())
                replays.append((capture_lines(game), log_body(game)))
                self.assertFalse(os.path.exists(game.path("Kaldrex.ini")), "a replay wrote the settings")
            for lines, log in replays:
                self.assertEqual(lines, live, "the replay's frames or world differ from the recorded game's")
                self.assertEqual(log, live_log)

    def test_escape_ends_a_replay_early_and_a_replay_never_saves(self):
        # A long script that goes to the options and leaves them with Back (which saves in a live game),
        # then idles for a minute of game time at the recorded pace.
        script = Script(settings={"bMusic": 0})
        script.wait(10).tap("Down", "Return", "Up", "Return")
        script.wait(script.seconds(60))
        with Game(harness.game_dir(), ini="bMusic: 0\n") as game:
            game.write("long.rec", script.text())
            game.start(args=["--replay", "long.rec"])
            game.wait_log("Starting Kaldrex")
            time.sleep(2)
            started = time.time()
            game.key("Escape")
            self.assertEqual(game.wait_exit(20), 0)
            self.assertLess(time.time() - started, 15, "Escape did not end the replay at once")
            self.assertEqual(game.read("Kaldrex.ini"), "bMusic: 0\n")

        # The same script played as a game of its own does save, and ends with the script.
        with Game(harness.game_dir(), ini="bMusic: 0\n") as game:
            short = Script(settings={"bMusic": 0})
            short.wait(10).tap("Down", "Return", "Up", "Return").wait(10)
            self.assertEqual(game.play(short), 0, game.stderr())
            self.assertIn("iScreenWidth: 800\n", game.read("Kaldrex.ini") or "")

    def test_broken_recordings_are_refused_before_any_window(self):
        header = "kaldrex-recording 1\nseed 5\nfrequency 1000\n"
        cases = {
            "missing": None,
            "truncated": header + "f 16\nf 16\n",
            "corrupted": header + "f 16\nzz 3\nend\n",
            "newer": "kaldrex-recording 9\nseed 5\nfrequency 1000\nend\n",
            "binary": bytes(range(256)) * 4,
            "unknown setting": header + "setting iLives 3\nf 16\nend\n",
            # A replay has nobody to answer the box of a window that cannot be made.
            "no width": header + "setting iScreenWidth 0\nf 16\nend\n",
            "too wide": header + "setting iScreenWidth 16385\nf 16\nend\n",
            "negative": header + "setting iScreenWidth -800\nsetting iScreenHeight -600\nf 16\nend\n",
            # The one line quotes a short piece of a word, however long the word.
            "a 20 MB word": header + "f 16\n" + "z" * (20 << 20) + "\nend\n",
        }
        with Game(harness.game_dir()) as game:
            for name, content in cases.items():
                with self.subTest(name):
                    if content is not None:
                        game.write("bad.rec", content)
                    elif os.path.exists(game.path("bad.rec")):
                        os.remove(game.path("bad.rec"))
                    done = subprocess.run(["./kaldrex", "--replay", "bad.rec"], cwd=game.workdir, env=game.env,
                                          capture_output=True, text=True, timeout=30)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    lines = done.stderr.splitlines()
                    self.assertEqual(len(lines), 1, done.stderr)
                    self.assertTrue(re.match(r"kaldrex: bad\.rec: \S", lines[0]), lines[0][:200])
                    self.assertLess(len(lines[0]), 160, lines[0][:200])
                    self.assertIsNone(game.read("Kaldrex.log"), "the game started")
                    self.assertEqual([w for w in game.windows() if w[1] == "Kaldrex"], [])

    def test_a_huge_recording_replays_in_little_more_memory_than_its_size(self):
        """32 MB of counter readings, which the replay passes over at its first look for a message, so that
        the game ends after its first frame; the same with a damaged line near its end, which is refused
        before any window opens. Memory is the game's peak beyond that of a replay of one frame."""
        header = "kaldrex-recording 1\nseed 5\nfrequency 1000\nsetting bMusic 0\n"
        readings = "c 1\n" * (8 << 20)
        with Game(harness.game_dir()) as game:
            def replay(text):
                game.write("big.rec", text)
                proc = subprocess.Popen(["./kaldrex", "--replay", "big.rec", "--fast"], cwd=game.workdir,
                                        env=game.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                _, status, usage = os.wait4(proc.pid, 0)
                return os.waitstatus_to_exitcode(status), usage.ru_maxrss << 10, proc.stderr.read().decode()

            code, small, err = replay(header + "f 16\nend\n")
            self.assertEqual(code, 0, err)
            code, big, err = replay(header + readings + "end\n")
            self.assertEqual(code, 0, err)
            size = len(header) + len(readings)
            self.assertLess(big - small, 2 * size, f"{size >> 20} MB replayed in {(big - small) >> 20} MB more")

            os.remove(game.path("Kaldrex.log"))
            code, _, err = replay(header + readings + "c x\nend\n")
            self.assertEqual(code, 2, err)
            self.assertEqual(err, f"kaldrex: big.rec: line {(8 << 20) + 5}: bad counter reading\n")
            self.assertIsNone(game.read("Kaldrex.log"), "the game started")


if __name__ == "__main__":
    harness.main()
