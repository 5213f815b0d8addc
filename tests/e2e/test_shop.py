"""The shop between the menu and the first level: weapon points, buying and selling with the key-repeat rule,
the firing ship behind the list, and Continue into level 1."""

import time
import unittest

import harness
from harness import Game
from stage_helpers import FontReader, hold, press, quit_with_escape, solid_tga

INI = "bMusic: 0\n"
SHOT_COLOUR = (0, 0, 255)
ITEMS = [("Rocket launcher", 280), ("Plasma gun", 240), ("Homing missiles", 200), ("Continue", 120)]


def shot_pixels(image):
    return sum(1 for p in image.getdata() if p[2] > 200 and p[0] < 60 and p[1] < 60)


class Shop(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def numbers(self, shot, selected):
        """Weapon points and the three weapon levels as the screen shows them."""
        points = self.reader.read(shot, 530, 360)
        levels = [self.reader.read(shot, 530, y, highlighted=(i == selected)) for i, (_, y) in enumerate(ITEMS[:3])]
        return [points] + levels

    def showing(self, game, name, selected, expected):
        def check():
            shot = game.screenshot(name)
            return shot if self.numbers(shot, selected) == expected else None
        return check

    def wait_numbers(self, game, name, selected, expected, timeout=10):
        check = self.showing(game, name, selected, expected)
        deadline = time.time() + timeout
        while time.time() < deadline:
            shot = check()
            if shot:
                return shot
            time.sleep(0.2)
        self.assertEqual(self.numbers(game.screenshot(name), selected), expected, name)

    def trade(self, game, key, name, selected, expected):
        return press(game, key, self.showing(game, name, selected, expected))

    def select(self, game, item, key="Down"):
        text, y = ITEMS[item]
        x, centred = (90, True) if item == 3 else (250, False)

        def check():
            shot = game.screenshot(f"shop-select-{item}")
            return shot if self.reader.matches(shot, x, y, text, True, centred) > 0.6 else None
        return press(game, key, check)

    def enter_shop(self, game):
        game.start()
        deadline = time.time() + 20
        while self.reader.matches(game.screenshot("shop-menu"), 0, 280, "Start game", True, True) < 0.6:
            self.assertLess(time.time(), deadline, "the main menu never showed")
            time.sleep(0.2)
        return self.trade(game, "Return", "shop-first", 0, ["7", "0", "0", "0"])

    def assert_list(self, shot, selected):
        self.assertGreater(self.reader.matches(shot, 250, 360, "Weapon points"), 0.6)
        for index, (text, y) in enumerate(ITEMS[:3]):
            self.assertGreater(self.reader.matches(shot, 250, y, text, index == selected), 0.6, text)
        self.assertGreater(self.reader.matches(shot, 90, 120, "Continue", selected == 3, centred=True), 0.6)

    def test_buy_and_sell_one_level_then_held_keys_repeat(self):
        with Game(harness.game_dir(), ini=INI) as game:
            shot = self.enter_shop(game)
            self.assert_list(shot, 0)

            self.trade(game, "Right", "shop-bought-rocket", 0, ["6", "1", "0", "0"])
            self.trade(game, "Left", "shop-sold-rocket", 0, ["7", "0", "0", "0"])

            # D buys like the right arrow; a held key goes on buying about every 200 ms.
            self.select(game, 1)
            hold(game, "d", 1.0)
            shot = game.screenshot("shop-held-buy")
            self.assert_list(shot, 1)
            points, rocket, plasma, homing = self.numbers(shot, 1)
            bought = int(plasma)
            self.assertTrue(3 <= bought <= 6, f"{bought} levels in one second")
            self.assertEqual(int(points), 7 - bought)
            self.assertEqual((rocket, homing), ("0", "0"))

            # Holding on past the last point spends everything and stops there.
            hold(game, "Right", 2.0)
            self.wait_numbers(game, "shop-all-spent", 1, ["0", "0", "7", "0"])
            hold(game, "a", 0.5)
            shot = game.screenshot("shop-held-sell")
            points, _, plasma, _ = self.numbers(shot, 1)
            self.assertTrue(1 <= int(points) <= 4, f"{points} levels sold in half a second")
            self.assertEqual(int(points) + int(plasma), 7)

            # Nothing to sell on an empty weapon.
            self.select(game, 2)
            tap_shot = press(game, "Left", lambda: game.screenshot("shop-nothing-to-sell"))
            self.assertEqual(self.numbers(tap_shot, 2), [points, "0", plasma, "0"])
            self.assertEqual(quit_with_escape(game, self), 0)

    def test_the_ship_fires_what_was_bought_and_continue_leads_to_level_1(self):
        # Plasma shots in a colour found nowhere else in the scene; no bloom to blur them.
        res = {"res/img/bullets/plasma.tga": solid_tga(SHOT_COLOUR)}
        with Game(harness.game_dir(), ini=INI + "bBloom: 0\n", files=res) as game:
            self.enter_shop(game)
            quiet = [shot_pixels(game.screenshot(f"shop-quiet-{i}")) for i in range(2)]
            self.assertEqual(max(quiet), 0, "nothing bought, nothing fired")
            self.select(game, 1)
            for level in (1, 2, 3):
                self.trade(game, "Right", f"shop-plasma-{level}", 1, [str(7 - level), "0", str(level), "0"])
            time.sleep(0.3)
            firing = [shot_pixels(game.screenshot(f"shop-firing-{i}")) for i in range(2)]
            self.assertTrue(all(n > 20 for n in firing), f"plasma shots fly in the test scene: {firing}")

            self.select(game, 0, key="Up")
            shot = self.select(game, 3, key="Up")
            self.assert_list(shot, 3)
            log_before = len(game.log().splitlines())
            press(game, "Return", lambda: "New Enemie: - " in game.log(), timeout=20)
            new_lines = game.log().splitlines()[log_before:]
            self.assertTrue(any("New Enemie: - " in line for line in new_lines), "level 1's craft are loaded")
            time.sleep(1.0)
            level = game.screenshot("shop-level-1")
            self.assertLess(self.reader.matches(level, 250, 360, "Weapon points"), 0.3, "the shop is gone")
            self.assertEqual(quit_with_escape(game, self), 0)


if __name__ == "__main__":
    harness.main()
