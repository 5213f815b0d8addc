"""Level 1 as a player sees it: the status display, the frame-rate read-out, steering and firing, and the
lost ship with its message and the way back to the menu.

The game runs on a res/ of its own: a plain level file, a solid magenta ship and solid blue plasma shots,
so that the ship and its shots can be found in the screenshots."""

import time
import unittest

import harness
from harness import Game
from stage_helpers import FontReader, hold, press, quit_with_escape, solid_tga

SHIP_COLOUR = (255, 0, 255)
SHOT_COLOUR = (0, 0, 255)
# One harmless drone far ahead: the ship is left alone for the length of a test.
QUIET_LEVEL = "drone\n1\n0\n4000\n1\n"
# A gunship waiting right on the ship's start: it rams the ship in the first frame.
RAMMING_LEVEL = "gunship\n1\n0\n0\n1\n" + QUIET_LEVEL


def files(level):
    return {
        "res/lvl/1/level1.kdx": level,
        "res/img/ship.tga": solid_tga(SHIP_COLOUR),
        "res/img/bullets/plasma.tga": solid_tga(SHOT_COLOUR),
    }


def ini_text(**values):
    base = {"bMusic": 0}
    base.update(values)
    return "".join(f"{k}: {v}\n" for k, v in base.items())


def is_ship(p):
    return p[0] > 150 and p[2] > 150 and p[1] < 110


def is_shot(p):
    return p[2] > 200 and p[0] < 60 and p[1] < 60


def find(image, test, box=None):
    """Centroid and count of the pixels that pass test."""
    box = box or (0, 0) + image.size
    crop = image.crop(box)
    w = crop.size[0]
    xs = ys = n = 0
    for i, p in enumerate(crop.getdata()):
        if test(p):
            xs += i % w
            ys += i // w
            n += 1
    if not n:
        return None, 0
    return (box[0] + xs / n, box[1] + ys / n), n


class Level(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def wait_screen(self, game, name, check, timeout=20):
        deadline = time.time() + timeout
        while True:
            shot = game.screenshot(name)
            if check(shot):
                return shot
            self.assertLess(time.time(), deadline, f"{name} never showed")
            time.sleep(0.15)

    def enter_level(self, game, plasma=0):
        """From the main menu through the shop (buying plasma levels) into level 1."""
        game.start()
        self.wait_screen(game, "level-menu", lambda s: self.reader.matches(s, 0, 280, "Start game", True, True) > 0.6)

        def shop_shows(points, selected, levels=("0", "0", "0")):
            def check():
                shot = game.screenshot("level-shop")
                seen = [self.reader.read(shot, 530, y, highlighted=(i == selected))
                        for i, y in enumerate((280, 240, 200))]
                return self.reader.read(shot, 530, 360) == points and seen == list(levels)
            return check
        press(game, "Return", shop_shows("7", 0))
        if plasma:
            press(game, "Down", shop_shows("7", 1))
            for level in range(1, plasma + 1):
                press(game, "Right", shop_shows(str(7 - level), 1, ("0", str(level), "0")))
        continue_selected = lambda: self.reader.matches(game.screenshot("level-shop-continue"), 90, 120, "Continue",
                                                        True, True) > 0.6
        for _ in range(6):
            if continue_selected():
                break
            press(game, "Up", lambda: True)
        else:
            self.fail("Continue never got selected")
        press(game, "Return", lambda: "New Enemie: - " in game.log(), timeout=20)

    def fps_shown(self, game, name):
        shot = game.screenshot(name)
        return shot if self.reader.matches(shot, 520, 455, "fps") > 0.6 else None

    def status_colours(self, shot):
        w, h = shot.size
        hull, _ = harness.region_stats(shot, (w - 149, h - 91, w - 36, h - 72))
        shield, _ = harness.region_stats(shot, (w - 149, h - 56, w - 36, h - 37))
        return hull, shield

    def test_status_display_and_frame_rate_read_out(self):
        with Game(harness.game_dir(), ini=ini_text(), files=files(QUIET_LEVEL)) as game:
            self.enter_level(game)
            time.sleep(2.5)   # past the opening fade
            shot = game.screenshot("level-status")
            w, h = shot.size
            hull, shield = self.status_colours(shot)
            self.assertGreater(hull[0], hull[2] + 60, f"a full red hull bar, mean {hull}")
            self.assertGreater(shield[2], shield[0] + 60, f"a full blue shield bar, mean {shield}")
            panel, _ = harness.region_stats(shot, (w - 200, h - 30, w - 10, h - 5))
            self.assertTrue(20 < sum(panel) / 3 < 120, f"the panel's dark frame at the bottom right, mean {panel}")
            self.assertLess(self.reader.matches(shot, 520, 455, "fps"), 0.3, "no read-out before Tab")
            self.assertLess(self.reader.matches(shot, 0, 240, "You are dead!", centred=True), 0.3)

            shot = press(game, "Tab", lambda: self.fps_shown(game, "level-fps"))
            fps = self.reader.read(shot, 580, 455)
            self.assertRegex(fps, r"^[1-9][0-9]*$", "a whole frame rate")
            # The overlay is drawn unlit: the text reaches the font's full brightness.
            box = harness.grid_box(shot, 520, 455, 568, 479)
            self.assertGreater(max(max(p) for p in shot.crop(box).getdata()), 225)

            press(game, "Tab", lambda: not self.fps_shown(game, "level-fps-off"))
            self.assertEqual(quit_with_escape(game, self), 0)

    def test_ship_steers_with_arrows_and_wasd_and_fires_with_space(self):
        with Game(harness.game_dir(), ini=ini_text(bBloom=0), files=files(QUIET_LEVEL)) as game:
            self.enter_level(game, plasma=3)
            time.sleep(1.0)
            start, n = find(game.screenshot("level-ship-start"), is_ship)
            self.assertIsNotNone(start, "the ship is on screen")
            w, h = game.window_size()
            self.assertLess(abs(start[0] - w / 2), 40, f"the ship starts in the middle, at {start}")

            moves = [("Left", -1, 0), ("d", 1, 0), ("Right", 1, 0), ("a", -1, 0),
                     ("Up", 0, -1), ("s", 0, 1), ("Down", 0, 1), ("w", 0, -1)]
            for key, dx, dy in moves:
                before, _ = find(game.screenshot(f"level-before-{key}"), is_ship)
                hold(game, key, 0.4)
                time.sleep(0.4)   # let the ship coast to rest
                after, _ = find(game.screenshot(f"level-after-{key}"), is_ship)
                self.assertIsNotNone(after, f"ship lost after {key}")
                moved = (after[0] - before[0], after[1] - before[1])
                main = moved[0] * dx + moved[1] * dy
                self.assertGreater(main, 25, f"{key} moves the ship the right way: {moved}")
                self.assertLess(abs(moved[0] * dy) + abs(moved[1] * dx), main / 2, f"{key}: {moved}")

            quiet = [find(game.screenshot(f"level-no-fire-{i}"), is_shot)[1] for i in range(3)]
            self.assertEqual(max(quiet), 0, "no shots without the fire key or autofire")
            game.keydown("space")
            time.sleep(0.5)
            pictures = [game.screenshot(f"level-fire-{i}") for i in range(3)]
            game.keyup("space")
            counts = [find(p, is_shot)[1] for p in pictures]
            self.assertTrue(all(n > 20 for n in counts), f"plasma shots while Space is held: {counts}")
            # The plasma gun fans its shots out to both flanks.
            ship, _ = find(pictures[-1], is_ship)
            left = find(pictures[-1], is_shot, (0, 0, int(ship[0]) - 40, h))[1]
            right = find(pictures[-1], is_shot, (int(ship[0]) + 40, 0, w, h))[1]
            self.assertTrue(left > 20 and right > 20, f"shots left {left}, right {right} of the ship")
            self.assertEqual(quit_with_escape(game, self), 0)

    def test_a_lost_ship_shows_the_message_and_the_menu_returns_with_its_tune(self):
        with Game(harness.game_dir(), ini=ini_text(iDifficulty=2), files=files(RAMMING_LEVEL)) as game:
            self.enter_level(game)
            sound_lines = [l for l in game.log().splitlines() if "SoundManager" in l]
            dead = self.wait_screen(game, "level-dead",
                                    lambda s: self.reader.matches(s, 0, 240, "You are dead!", centred=True) > 0.6, 10)
            dead_at = time.time()
            hull, shield = self.status_colours(dead)
            self.assertLess(hull[0], hull[2] + 30, f"the hull bar is empty, mean {hull}")

            # Steering does nothing any more.
            hold(game, "Left", 0.3)
            menu = self.wait_screen(game, "level-back-to-menu",
                                    lambda s: self.reader.matches(s, 0, 280, "Start game", True, True) > 0.6, 10)
            waited = time.time() - dead_at
            self.assertTrue(1.5 < waited < 5.0, f"the menu came back {waited:.1f}s after the message")
            self.assertGreater(self.reader.matches(menu, 0, 0, ".1 Demo"), 0.6)

            after = [l for l in game.log().splitlines() if "SoundManager" in l][len(sound_lines):]
            source = lambda line: line.split(":")[1].strip()
            menu_tune_lines = {source(l) for l in sound_lines[:2]}
            # The menu's tune went on through the shop; the level loaded a module in its place.
            self.assertEqual(len(sound_lines), 4, sound_lines)
            self.assertTrue(menu_tune_lines.isdisjoint(source(l) for l in sound_lines[2:]), sound_lines)
            self.assertEqual(len(after), 2, f"one change of music after the death: {after}")
            self.assertEqual({source(l) for l in after}, menu_tune_lines, "the menu tune is loaded again")
            self.assertTrue(all(l.endswith("FMod error: No errors") for l in after), after)

            # A new game starts from the top: the shop grants its seven points again.
            press(game, "Return", lambda: self.reader.read(game.screenshot("level-new-game-shop"), 530, 360) == "7")
            self.assertEqual(quit_with_escape(game, self), 0)

    def test_fire_held_through_the_end_of_a_level_starts_a_new_game(self):
        with Game(harness.game_dir(), ini=ini_text(), files=files(RAMMING_LEVEL)) as game:
            self.enter_level(game)
            shop_loads = game.log().count("Cant open enemy file")
            game.keydown("space")
            try:
                # The new menu takes the held key as a choice of "Start game" once 200 ms have passed.
                deadline = time.time() + 15
                while game.log().count("Cant open enemy file") == shop_loads:
                    self.assertLess(time.time(), deadline, "no new shop")
                    time.sleep(0.1)
            finally:
                game.keyup("space")
            lines = game.log().splitlines()
            last_shop = max(i for i, l in enumerate(lines) if "Cant open enemy file" in l)
            sound = [(i, l.split(":")[1].strip()) for i, l in enumerate(lines) if "SoundManager" in l]
            menu_sources = {src for _, src in sound[:2]}
            between = [src for i, src in sound[4:] if i < last_shop]
            self.assertEqual(len(between), 2, "one change of music between the level and the new shop")
            self.assertEqual(set(between), menu_sources, "the menu came between the level and the shop")
            self.wait_screen(game, "level-held-fire-shop", lambda s: self.reader.read(s, 530, 360) == "7")
            self.assertEqual(quit_with_escape(game, self), 0)


if __name__ == "__main__":
    harness.main()
