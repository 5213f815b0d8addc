"""The score as a player meets it: craft destroyed in level 1 and the boss add to the score in the corner,
the boss's fall is told over the scene, the lost ship's message gains the score and the best one, the
shop says what its keys do; the high scores that --high-scores prints, which scripts and replays never
change and games quit from a level do. Then the keys and signals that end a game: a single tap of P or
Escape on a slow game, and SIGINT, SIGTERM or SIGHUP, after which the recording replays frame for frame.

The scripted games run on a res/ of their own: a level of three craft right ahead of the ship over flat
ground, so that the ship, with every weapon at 15 through the shop's hidden unlock, reaches the boss
unharmed and destroys it."""

import os
import signal
import struct
import subprocess
import time
import unittest

import harness
from harness import Game
from stage_helpers import CELL_H, CELL_W, FontReader, Steps, press

# A drone, a scout and a fighter, each waiting on one spot right ahead: 10 + 20 + 40 points.
THREE_CRAFT = "drone\n1\n0\n45\n1\nscout\n1\n-12\n55\n1\nfighter\n1\n12\n60\n1\n"
CRAFT_POINTS = 70
BOSS_POINTS = 5000
# A gunship waiting on the ship's start rams it in the first frame: 150 points, and the ship is lost.
RAMMING_LEVEL = "gunship\n1\n0\n0\n1\ndrone\n1\n0\n4000\n1\n"
SETTINGS = dict(bMusic=0, iScreenWidth=640, iScreenHeight=480, bBloom=0, iShaderQuality=0, iDifficulty=0)
PLANTED_TABLE = "kaldrex-high-scores 1\n900 2 2026-12-30 destroyed\n40 1 2027-01-01 start\n"


def flat_ground(width=128, height=5014):
    """Level 1's ground as long as the game's own, all of it low and even: nothing to fly into."""
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", width, height, 32, 8)
    return header + bytes([40, 70, 40, 0]) * (width * height)


def ini_text(values):
    return "".join(f"{k}: {v}\n" for k, v in values.items())


def log_body(text):
    """The log's lines without the ones that tell of the machine rather than of the game."""
    return [l for l in text.splitlines() if "VBOs" not in l and "GL_" not in l]


def high_scores(game):
    out = subprocess.run(["./kaldrex", "--high-scores"], cwd=game.workdir, env=game.env, capture_output=True,
                         text=True, timeout=30)
    return out.returncode, out.stdout, out.stderr


class LargeFontReader(FontReader):
    """Reads text printed at scale times the font's size: each cell is that much wider and higher."""

    def __init__(self, game_dir, scale):
        super().__init__(game_dir)
        self.cell_w, self.cell_h = CELL_W * scale, CELL_H * scale

    def _cell_box(self, image, gx, gy):
        w, h = image.size
        sx, sy = w / 640.0, h / 480.0
        return (round(gx * sx), round(h - (gy + self.cell_h) * sy), round((gx + self.cell_w) * sx), round(h - gy * sy))


class Score(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())
        self.large = LargeFontReader(harness.game_dir(), 2)

    def text_shows(self, image, y, text, centred=True, x=0):
        return self.reader.matches(image, x, y, text, centred=centred) > 0.6

    def large_text_shows(self, image, y, text):
        """A centred line in the highlighted set at twice the size."""
        large = self.large
        x0 = 320 - len(text) * large.cell_w // 2
        values = [large.score(image, x0 + i * large.cell_w, y, c, True) for i, c in enumerate(text) if c != " "]
        return min(values) > 0.3 and sum(values) / len(values) > 0.6

    def unlock_and_play(self):
        """Through the shop's hidden unlock into level 1, fire held, over the three craft; a long stretch
        of empty level in long frames; then the boss, weaving, until well after it has fallen."""
        s = Steps(frame_ms=20, settings=SETTINGS)
        s.to_shop()
        s.tap("Right")   # a rocket level, bought before the choices
        s.tap("Down", "Down", "Return", "Up", "Return", "Down", "Return", "Up", "Up", "Return", "Return",
              "Down", "Return")
        s.tap("Up", "Left")   # selling the rocket level back unlocks
        s.mark("unlocked")
        s.tap("Up")
        s.down("space")
        s.tap("Return")
        s.wait(150).mark("craft")
        s.pace(100).wait(2350).mark("before boss")
        s.pace(20)
        for _ in range(10):
            s.down("Left").wait(25).up("Left").down("Right").wait(25).up("Right")
        s.mark("boss")
        s.wait(20)
        return s

    def test_craft_and_the_boss_score_and_the_boss_s_fall_is_told(self):
        files = {"res/lvl/1/level1.kdx": THREE_CRAFT, "res/lvl/1/level1ground.tga": flat_ground()}
        with Game(harness.game_dir(), ini=ini_text(SETTINGS), files=files) as game:
            game.name_prefix = "score-"
            s = self.unlock_and_play()
            self.assertEqual(s.play(game), 0, game.stderr())
            m = s.marks
            st = {name: game.states[frame] for name, frame in m.items()}
            self.assertEqual(st["unlocked"]["guns"], [15, 15, 15])

            shop = game.frame(m["unlocked"])
            self.assertTrue(self.text_shows(shop, 60, "Left sells  Right buys  Return chooses"))
            self.assertTrue(self.text_shows(shop, 30, "Points left are lost on Continue"))

            self.assertEqual(st["craft"]["stage"], 2)
            self.assertEqual(st["craft"]["score"], CRAFT_POINTS)
            self.assertEqual(st["craft"]["craft"], 1, "the three craft are gone, the boss waits")
            self.assertTrue(self.text_shows(game.frame(m["craft"]), 455, f"Score {CRAFT_POINTS}", False, 16))
            self.assertEqual(st["before boss"]["score"], CRAFT_POINTS)
            self.assertTrue(self.text_shows(game.frame(m["before boss"]), 455, f"Score {CRAFT_POINTS}", False, 16))
            self.assertFalse(self.text_shows(game.frame(m["before boss"]), 150, "Escape ends the game"))

            total = CRAFT_POINTS + BOSS_POINTS
            boss = game.frame(m["boss"])
            self.assertEqual(st["boss"]["score"], total)
            self.assertEqual(st["boss"]["dead"], 0)
            self.assertEqual(st["boss"]["craft"], 0)
            self.assertTrue(self.text_shows(boss, 455, f"Score {total}", False, 16))
            self.assertTrue(self.large_text_shows(boss, 290, "Boss destroyed!"))
            self.assertFalse(self.large_text_shows(game.frame(m["before boss"]), 290, "Boss destroyed!"))
            self.assertTrue(self.text_shows(boss, 240, f"Score {total}"))
            # The script's own game is the best so far, though it is kept nowhere.
            self.assertTrue(self.text_shows(boss, 210, f"Best {total}"))
            self.assertTrue(self.text_shows(boss, 150, "Escape ends the game"))

            # A script never writes the table.
            self.assertFalse(os.path.exists(game.path("Kaldrex.scores")))
            code, out, err = high_scores(game)
            self.assertEqual((code, out, err), (0, "No high scores yet.\n", ""))

            if not harness.SUBSET:
                # The same game replayed: the same score, pictures and world, frame for frame.
                scripted = game.read("capture/capture.txt").splitlines()
                self.assertEqual(game.play(s.text(), capture=list(m.values()), replay=True), 0, game.stderr())
                self.assertEqual(game.read("capture/capture.txt").splitlines(), scripted)

    def test_the_lost_ship_shows_its_score_and_the_best_and_a_script_keeps_the_table(self):
        files = {"res/lvl/1/level1.kdx": RAMMING_LEVEL, "Kaldrex.scores": PLANTED_TABLE}
        with Game(harness.game_dir(), ini=ini_text(SETTINGS), files=files) as game:
            game.name_prefix = "score-"
            s = Steps(frame_ms=20, settings=SETTINGS)
            s.to_level()
            s.wait(40).mark("lost")
            self.assertEqual(s.play(game), 0, game.stderr())
            lost = game.frame(s.marks["lost"])
            self.assertEqual(game.states[s.marks["lost"]]["dead"], 1)
            self.assertEqual(game.states[s.marks["lost"]]["score"], 150, "the ramming gunship counts")
            self.assertTrue(self.text_shows(lost, 240, "You are dead!"))
            self.assertTrue(self.text_shows(lost, 200, "Score 150"))
            self.assertTrue(self.text_shows(lost, 170, "Best 900"))
            self.assertEqual(game.read("Kaldrex.scores"), PLANTED_TABLE)
            code, out, err = high_scores(game)
            self.assertEqual(code, 0, err)
            self.assertEqual(out.splitlines()[1:], [" 1.    900  Hard        2026-12-30  boss destroyed",
                                                    " 2.     40  Normal      2027-01-01  level start"], out)

            # A table the game did not write is shown as none and left as it is.
            game.write("Kaldrex.scores", "high scores: lots\n")
            code, out, err = high_scores(game)
            self.assertEqual((code, out), (0, "No high scores yet.\n"))
            self.assertIn("Kaldrex.scores: damaged", err)
            self.assertEqual(game.read("Kaldrex.scores"), "high scores: lots\n")


class KeysOnASlowGame(unittest.TestCase):
    """Real keys, each a single xdotool tap (down and up at once), on a game slowed by a large window, the
    bloom and the finest terrain: frames then take longer than a tap, which must count all the same."""

    SLOW = dict(bMusic=0, iScreenWidth=1280, iScreenHeight=1024, bBloom=1, iShaderQuality=2, iDifficulty=0)

    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def wait_screen(self, game, check, what, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            shot = game.screenshot("slow-" + what.replace(" ", "-"))
            if check(shot):
                return shot
            self.assertTrue(game.running(), f"the game ended waiting for {what}:\n" + game.log()[-2000:])
            time.sleep(0.2)
        self.fail(f"a single tap never showed {what}")

    def test_single_taps_of_p_and_escape_pause_resume_and_end_the_level(self):
        with Game(harness.game_dir(), ini=ini_text(self.SLOW)) as game:
            game.name_prefix = "slow-"
            game.start()
            r = self.reader
            in_shop = lambda s: r.matches(s, 250, 360, "Weapon points") > 0.6
            in_level = lambda s: r.matches(s, 16, 455, "Score") > 0.6 and not in_shop(s)
            paused = lambda s: r.matches(s, 0, 420, "Paused", True, True) > 0.6
            press(game, "Return", lambda: in_shop(game.screenshot("slow-shop")))
            press(game, "Up", lambda: r.matches(game.screenshot("slow-continue"), 90, 120, "Continue", True, True) > 0.6)
            press(game, "Return", lambda: in_level(game.screenshot("slow-level")))

            game.xdotool("key", "p")
            shot = self.wait_screen(game, paused, "the pause")
            self.assertGreater(r.matches(shot, 0, 390, "Press P to go on", False, True), 0.6)
            game.xdotool("key", "p")
            self.wait_screen(game, lambda s: not paused(s) and in_level(s), "the level going on")
            game.xdotool("key", "Escape")
            self.assertEqual(game.wait_exit(60), 0, "a single tap of Escape did not end the game")

            # Quit during the level, the game counts as far as it went.
            code, out, err = high_scores(game)
            self.assertEqual(code, 0, err)
            self.assertEqual(len(out.splitlines()), 2, out)
            self.assertRegex(out.splitlines()[1], r"^ 1\. +\d+  Easy        \d{4}-\d\d-\d\d  level start$")


class EndedFromOutside(unittest.TestCase):
    """Ctrl-C, SIGTERM and SIGHUP end a game as its close button does: the recording is finished and
    replays frame for frame, the log is whole, the settings file untouched, the exit code 0. SIGKILL leaves
    a recording that is refused as incomplete."""

    CAPTURED = list(range(10, 400, 10))

    def record_until(self, game, number):
        os.makedirs(game.path("capture"), exist_ok=True)
        game.start(args=["--record", "game.rec", "--capture", "capture",
                         "--capture-at", ",".join(map(str, self.CAPTURED))])
        game.key("Return")   # into the shop, if the menu takes it in time; any frames will do
        deadline = time.time() + 120
        while len((game.read("capture/capture.txt") or "").splitlines()) < 5:
            self.assertLess(time.time(), deadline, "the game drew no frames")
            time.sleep(0.2)
        os.kill(game.proc.pid, number)
        return game.wait_exit(60)

    def test_signals_end_the_game_as_the_close_button_does(self):
        ini = "bMusic: 0\niScreenWidth: 640\niScreenHeight: 480\nbBloom: 0\n"
        numbers = [signal.SIGINT] if harness.SUBSET else [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
        for number in numbers:
            with self.subTest(signal=number.name), Game(harness.game_dir(), ini=ini) as game:
                self.assertEqual(self.record_until(game, number), 0, game.stderr())
                self.assertEqual(game.read("Kaldrex.ini"), ini)
                recording = game.read("game.rec")
                self.assertTrue(recording.endswith("\nend\n"), recording[-200:])
                live = game.read("capture/capture.txt").splitlines()
                live_log = game.log()
                self.assertTrue(live_log.endswith("\n"))
                self.assertEqual(game.play(recording, capture=self.CAPTURED, replay=True), 0, game.stderr())
                self.assertEqual(game.read("capture/capture.txt").splitlines(), live)
                self.assertEqual(log_body(game.log()), log_body(live_log))

        with Game(harness.game_dir(), ini=ini) as game:
            self.assertEqual(self.record_until(game, signal.SIGKILL), -signal.SIGKILL)
            code = game.play(game.read("game.rec") or "", replay=True)
            self.assertEqual(code, 2)
            self.assertRegex(game.stderr(), r"^kaldrex: input\.rec: (incomplete recording|not a Kaldrex recording)")


if __name__ == "__main__":
    harness.main()
