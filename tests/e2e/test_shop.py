"""The shop between the menu and the first level: weapon points, buying and selling with the key-repeat rule,
the firing ship behind the list, and Continue into level 1.

Every test plays a script of keys and looks at the frames it names (see stage_helpers.Steps)."""

import unittest

import harness
from harness import Game
from stage_helpers import REPEAT_FRAMES, FontReader, Steps, assert_escape_ended, solid_tga

INI = "bMusic: 0\n"
# The bloom's passes cost the most of a frame, the window's pixels and the terrain's shading the rest: a
# small window without the bloom, over the plainest ground, shows the shop's text and shots as well as any.
SMALL_WINDOW = "iScreenWidth: 640\niScreenHeight: 480\nbBloom: 0\niShaderQuality: 0\n"
SHOT_COLOUR = (0, 0, 255)
ITEMS = [("Rocket launcher", 280), ("Plasma gun", 240), ("Homing missiles", 200), ("Continue", 120)]
LEVEL_STAGE = 2


def shot_pixels(image):
    return sum(1 for p in image.getdata() if p[2] > 200 and p[0] < 60 and p[1] < 60)


class Shop(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def game(self, ini, files=None):
        game = Game(harness.game_dir(), ini=ini, files=files)
        game.name_prefix = self.id().split(".")[-1] + "-"
        return game

    def numbers(self, shot, selected):
        """Weapon points and the three weapon levels as the screen shows them."""
        points = self.reader.read(shot, 530, 360)
        levels = [self.reader.read(shot, 530, y, highlighted=(i == selected)) for i, (_, y) in enumerate(ITEMS[:3])]
        return [points] + levels

    def assert_list(self, shot, selected):
        self.assertGreater(self.reader.matches(shot, 250, 360, "Weapon points"), 0.6)
        for index, (text, y) in enumerate(ITEMS[:3]):
            self.assertGreater(self.reader.matches(shot, 250, y, text, index == selected), 0.6, text)
        self.assertGreater(self.reader.matches(shot, 90, 120, "Continue", selected == 3, centred=True), 0.6)

    def assert_shop(self, shot, selected, numbers, name):
        self.assert_list(shot, selected)
        self.assertEqual(self.numbers(shot, selected), numbers, name)

    @harness.not_in_subset("the shop's key repeat; the shop's buying and its way into the level run in the other test")
    def test_buy_and_sell_one_level_then_held_keys_repeat(self):
        # A held key acts at once, then on the first frame past each 200 ms: at 0, 220, 440, 660 and 880 ms
        # of a second of 20 ms frames, so five levels in a second and three in half of one.
        one_second, half_a_second = 50, 25
        bought, sold = 5, 3
        # (key or (key, frames held), what is selected then, points and levels shown after it)
        steps_and_numbers = [
            ("Right", 0, ["6", "1", "0", "0"]),
            ("Left", 0, ["7", "0", "0", "0"]),
            # D buys like the right arrow, and goes on buying while held.
            ("Down", 1, ["7", "0", "0", "0"]),
            (("d", one_second), 1, [str(7 - bought), "0", str(bought), "0"]),
            # Holding on past the last point spends everything and stops there.
            (("Right", one_second), 1, ["0", "0", "7", "0"]),
            (("a", half_a_second), 1, [str(sold), "0", str(7 - sold), "0"]),
            # Nothing to sell on an empty weapon.
            ("Down", 2, [str(sold), "0", str(7 - sold), "0"]),
            ("Left", 2, [str(sold), "0", str(7 - sold), "0"]),
        ]
        steps = Steps().to_shop().mark("shop")
        for step, (key, _, _) in enumerate(steps_and_numbers):
            if isinstance(key, tuple):
                steps.hold(*key).wait(REPEAT_FRAMES + 1)
            else:
                steps.tap(key)
            steps.mark(step)
        steps.escape()
        with self.game(INI + SMALL_WINDOW) as game:
            code = steps.play(game)
            self.assert_shop(game.frame(steps.marks["shop"]), 0, ["7", "0", "0", "0"], "the shop opens")
            for step, (key, selected, numbers) in enumerate(steps_and_numbers):
                self.assert_shop(game.frame(steps.marks[step]), selected, numbers, f"after {key}")
            assert_escape_ended(self, game, steps, code)

    def test_the_ship_fires_what_was_bought_and_continue_leads_to_level_1(self):
        # Plasma shots in a colour found nowhere else in the scene; no bloom to blur them.
        res = {"res/img/bullets/plasma.tga": solid_tga(SHOT_COLOUR)}
        steps = Steps().to_shop().mark("quiet 0").wait(10).mark("quiet 1").tap("Down")
        for level in (1, 2, 3):
            steps.tap("Right").mark(f"plasma {level}")
        steps.wait(15).mark("firing 0").wait(5).mark("firing 1")
        steps.tap("Up").mark("rocket").tap("Up").mark("continue")
        steps.tap("Return").wait(steps.seconds(1.0)).mark("level").escape()
        with self.game(INI + SMALL_WINDOW, files=res) as game:
            code = steps.play(game)
            quiet = [shot_pixels(game.frame(steps.marks[f"quiet {i}"])) for i in range(2)]
            self.assertEqual(max(quiet), 0, "nothing bought, nothing fired")
            for level in (1, 2, 3):
                self.assert_shop(game.frame(steps.marks[f"plasma {level}"]), 1,
                                 [str(7 - level), "0", str(level), "0"], f"plasma level {level}")
            firing = [shot_pixels(game.frame(steps.marks[f"firing {i}"])) for i in range(2)]
            self.assertTrue(all(n > 20 for n in firing), f"plasma shots fly in the test scene: {firing}")

            self.assert_shop(game.frame(steps.marks["rocket"]), 0, ["4", "0", "3", "0"], "Up to the rocket launcher")
            self.assert_shop(game.frame(steps.marks["continue"]), 3, ["4", "0", "3", "0"], "Up to Continue")
            level = game.frame(steps.marks["level"])
            self.assertLess(self.reader.matches(level, 250, 360, "Weapon points"), 0.3, "the shop is gone")
            self.assertEqual(game.states[steps.marks["level"]]["stage"], LEVEL_STAGE)
            self.assertEqual(game.states[steps.marks["level"]]["guns"], [0, 3, 0], "the ship keeps what it bought")
            # The shop loads the empty test scene; Continue loads level 1's craft after it.
            lines = game.log().splitlines()
            shop_scene = max(i for i, line in enumerate(lines) if "Cant open enemy file" in line)
            self.assertTrue(any("New Enemie: - " in line for line in lines[shop_scene:]), "level 1's craft are loaded")
            assert_escape_ended(self, game, steps, code)


if __name__ == "__main__":
    harness.main()
