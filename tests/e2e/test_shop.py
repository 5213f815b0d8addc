"""The shop between the menu and the first level: weapon points, buying and selling with the key-repeat rule,
the firing ship behind the list, and Continue into level 1."""

import struct
import time
import unittest

import harness
from fontreader import FontReader
from harness import Game

INI = "bMusic: 0\n"
SHOT_COLOUR = (0, 0, 255)


def solid_tga(colour, size=32):
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", size, size, 32, 8)
    r, g, b = colour
    return header + bytes([b, g, r, 255]) * (size * size)


def shot_pixels(image):
    return sum(1 for p in image.getdata() if p[2] > 200 and p[0] < 60 and p[1] < 60)
ITEMS = [("Rocket launcher", 280), ("Plasma gun", 240), ("Homing missiles", 200)]


def tap(game, *names):
    """Presses keys one after the other: each held long enough to be seen by a frame even on a busy
    machine, and far enough apart for the 200 ms repeat rule."""
    for name in names:
        game.keydown(name)
        time.sleep(0.12)
        game.keyup(name)
        time.sleep(0.25)


class Shop(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def tap(self, game, *names):
        tap(game, *names)

    def numbers(self, shot, selected):
        """Weapon points and the three weapon levels as the screen shows them."""
        points = self.reader.read(shot, 530, 360)
        levels = [self.reader.read(shot, 530, y, highlighted=(i == selected)) for i, (_, y) in enumerate(ITEMS)]
        return [points] + levels

    def wait_numbers(self, game, name, selected, expected, timeout=10):
        deadline = time.time() + timeout
        while True:
            shot = game.screenshot(name)
            seen = self.numbers(shot, selected)
            if seen == expected or time.time() > deadline:
                self.assertEqual(seen, expected, name)
                return shot
            time.sleep(0.2)

    def enter_shop(self, game):
        game.start()
        deadline = time.time() + 15
        while self.reader.matches(game.screenshot("shop-menu"), 0, 280, "Start game", True, True) < 0.7:
            self.assertLess(time.time(), deadline, "the main menu never showed")
            time.sleep(0.2)
        self.tap(game, "Return")
        return self.wait_numbers(game, "shop-first", 0, ["7", "0", "0", "0"], timeout=20)

    def assert_list(self, shot, selected):
        self.assertGreater(self.reader.matches(shot, 250, 360, "Weapon points"), 0.7)
        for index, (text, y) in enumerate(ITEMS):
            self.assertGreater(self.reader.matches(shot, 250, y, text, index == selected), 0.7, text)
        self.assertGreater(self.reader.matches(shot, 90, 120, "Continue", selected == 3, centred=True), 0.7)

    def test_buy_and_sell_one_level_then_held_keys_repeat(self):
        with Game(harness.game_dir(), ini=INI) as game:
            shot = self.enter_shop(game)
            self.assert_list(shot, 0)

            self.tap(game, "Right")
            self.wait_numbers(game, "shop-bought-rocket", 0, ["6", "1", "0", "0"])
            self.tap(game, "Left")
            self.wait_numbers(game, "shop-sold-rocket", 0, ["7", "0", "0", "0"])
            self.tap(game, "Left")   # nothing left to sell
            self.wait_numbers(game, "shop-nothing-to-sell", 0, ["7", "0", "0", "0"])

            # D buys like the right arrow; a held key goes on buying about every 200 ms.
            self.tap(game, "Down")
            game.hold("d", 1.0)
            shot = game.screenshot("shop-held-buy")
            self.assert_list(shot, 1)
            points, rocket, plasma, homing = self.numbers(shot, 1)
            bought = int(plasma)
            self.assertTrue(3 <= bought <= 6, f"{bought} levels in one second")
            self.assertEqual(int(points), 7 - bought)
            self.assertEqual((rocket, homing), ("0", "0"))

            # Holding on past the last point spends everything and stops there.
            game.hold("Right", 2.0)
            self.wait_numbers(game, "shop-all-spent", 1, ["0", "0", "7", "0"])
            game.hold("a", 0.5)
            shot = game.screenshot("shop-held-sell")
            points, _, plasma, _ = self.numbers(shot, 1)
            self.assertTrue(1 <= int(points) <= 4, f"{points} levels sold in half a second")
            self.assertEqual(int(points) + int(plasma), 7)
            tap(game, "Escape")
            self.assertEqual(game.wait_exit(10), 0)

    def test_the_ship_fires_what_was_bought_and_continue_leads_to_level_1(self):
        # Plasma shots in a colour found nowhere else in the scene; no bloom to blur them.
        res = {"res/img/bullets/plasma.tga": solid_tga(SHOT_COLOUR)}
        with Game(harness.game_dir(), ini=INI + "bBloom: 0\n", files=res) as game:
            self.enter_shop(game)
            quiet = [shot_pixels(game.screenshot(f"shop-quiet-{i}")) for i in range(2)]
            self.assertEqual(max(quiet), 0, "nothing bought, nothing fired")
            self.tap(game, "Down", "Right", "Right", "Right")
            self.wait_numbers(game, "shop-plasma-3", 1, ["4", "0", "3", "0"])
            firing = [shot_pixels(game.screenshot(f"shop-firing-{i}")) for i in range(2)]
            self.assertTrue(all(n > 20 for n in firing), f"plasma shots fly in the test scene: {firing}")

            self.tap(game, "Up", "Up")
            shot = game.screenshot("shop-continue-selected")
            self.assert_list(shot, 3)
            log_before = len(game.log().splitlines())
            self.tap(game, "Return")
            game.wait_log(r"New Enemie: - ", timeout=20)
            new_lines = game.log().splitlines()[log_before:]
            self.assertTrue(any("New Enemie: - " in line for line in new_lines), "level 1's craft are loaded")
            time.sleep(1.0)
            level = game.screenshot("shop-level-1")
            self.assertLess(self.reader.matches(level, 250, 360, "Weapon points"), 0.3, "the shop is gone")
            tap(game, "Escape")
            self.assertEqual(game.wait_exit(10), 0)


if __name__ == "__main__":
    harness.main()
