"""The main menu, the options screen and the credits, as a player sees and drives them."""

import time
import unittest

import harness
from harness import Game
from stage_helpers import FontReader, press, quit_with_escape

DEFAULTS = [
    ("iScreenWidth", 800), ("iScreenHeight", 600), ("iShaderQuality", 1), ("iDifficulty", 1),
    ("bFullscreen", 0), ("bShaders", 1), ("bBloom", 1), ("bMusic", 1), ("bVBOs", 1), ("bAutofire", 0),
    ("bShowFPS", 0),
]
MAIN_ITEMS = [("Start game", 280), ("Options", 240), ("Credits", 200), ("Quit", 120)]
OPTION_ITEMS = [("Screen Resolution", 360), ("Fullscreen", 320), ("Shader Quality", 260), ("Bloom", 220),
                ("Difficulty", 160), ("Autofire", 120), ("Music", 80)]


def ini_text(**changes):
    values = dict(DEFAULTS)
    values.update(changes)
    return "".join(f"{key}: {values[key]}\n" for key, _ in DEFAULTS)


def share(image, box, test):
    pixels = list(image.crop(box).getdata())
    return sum(1 for p in pixels if test(p)) / max(1, len(pixels))


def orange(p):
    return p[0] > 150 and p[0] > p[2] + 60


def pale(p):
    return min(p) > 150 and p[2] >= p[0]


class MenuCase(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def shows(self, game, name, x, y, text, highlighted, centred=True):
        """A checker for press: the screenshot when text shows at (x, y), else None."""
        def check():
            shot = game.screenshot(name)
            return shot if self.reader.matches(shot, x, y, text, highlighted, centred) > 0.6 else None
        return check

    def wait_text(self, game, name, x, y, text, highlighted, centred=True, timeout=20):
        check = self.shows(game, name, x, y, text, highlighted, centred)
        deadline = time.time() + timeout
        while time.time() < deadline:
            shot = check()
            if shot:
                return shot
            time.sleep(0.2)
        self.fail(f"{text!r} (highlighted {highlighted}) never showed in {name}")

    def press_to(self, game, key, name, x, y, text, highlighted=True, centred=True):
        return press(game, key, self.shows(game, name, x, y, text, highlighted, centred))

    def assert_text(self, shot, x, y, text, highlighted, centred=True):
        self.assertGreater(self.reader.matches(shot, x, y, text, highlighted, centred), 0.6,
                           f"{text!r} highlighted={highlighted}")

    def assert_main_menu(self, shot, selected):
        for index, (text, y) in enumerate(MAIN_ITEMS):
            self.assert_text(shot, 0, y, text, index == selected)

    def select_main(self, game, name, item, key="Down"):
        text, y = MAIN_ITEMS[item]
        return self.press_to(game, key, name, 0, y, text)


class MainMenu(MenuCase):
    def test_background_pattern_logo_items_and_version(self):
        with Game(harness.game_dir(), ini=ini_text(bMusic=0)) as game:
            game.start()
            shot = self.wait_text(game, "menu-main", 0, 280, "Start game", True)
            self.assert_main_menu(shot, 0)
            self.assert_text(shot, 0, 0, ".1 Demo", False, centred=False)

            # The highlighted item is orange, the others pale blue.
            start = harness.grid_box(shot, 240, 280, 400, 304)
            options = harness.grid_box(shot, 264, 240, 376, 264)
            self.assertGreater(share(shot, start, orange), 0.08)
            self.assertEqual(share(shot, start, pale), 0.0)
            self.assertGreater(share(shot, options, pale), 0.08)
            self.assertEqual(share(shot, options, orange), 0.0)

            # The logo fills the middle of the top quarter; beside it there is only the background.
            w, h = shot.size
            logo = (w // 2 - w // 5, 0, w // 2 + w // 5, h // 4)
            beside = (0, 0, w // 2 - w // 5 - 40, h // 4)
            self.assertGreater(share(shot, logo, lambda p: orange(p) or pale(p)), 0.03)
            self.assertEqual(share(shot, beside, lambda p: orange(p) or pale(p)), 0.0)
            logo_mean, _ = harness.region_stats(shot, logo)
            self.assertGreater(logo_mean[0], harness.region_stats(shot, beside)[0][0] + 15, "the logo's metal")

            # The full-window background is no plain colour, and the ship pattern drifts over it.
            band = harness.grid_box(shot, 150, 40, 640, 100)
            mean, _ = harness.region_stats(shot, band)
            self.assertGreater(sum(mean), 40, "background drawn")
            # A still picture would repeat exactly; a drift of any fraction of a tile shows.
            moved = []
            for i in range(2):
                time.sleep(0.4)
                later = game.screenshot(f"menu-main-later-{i}")
                moved.append(harness.difference(shot, later, band))
            self.assertGreater(max(moved), 0.3, f"the ship pattern moves: {moved}")
            self.assertLess(harness.difference(shot, later, start), 12.0, "the texts stay put")
            self.assertEqual(quit_with_escape(game, self), 0)

    def test_up_on_start_game_selects_quit_and_quit_ends_the_program(self):
        with Game(harness.game_dir(), ini=ini_text(bMusic=0)) as game:
            game.start()
            self.wait_text(game, "menu-start", 0, 280, "Start game", True)
            shot = self.select_main(game, "menu-quit-selected", 3, key="Up")
            self.assert_main_menu(shot, 3)
            self.select_main(game, "menu-down-wraps", 0, key="Down")
            self.select_main(game, "menu-quit-again", 3, key="Up")
            press(game, "Return", lambda: not game.running() or None)
            self.assertEqual(game.wait_exit(10), 0)
            self.assertEqual(game.read("Kaldrex.ini"), ini_text(bMusic=0), "quitting saves nothing")

    def test_credits_and_back(self):
        with Game(harness.game_dir(), ini=ini_text(bMusic=0)) as game:
            game.start()
            self.wait_text(game, "menu-start", 0, 280, "Start game", True)
            self.select_main(game, "menu-options-selected", 1)
            self.select_main(game, "menu-credits-selected", 2)
            shot = self.press_to(game, "Return", "menu-credits", 0, 120, "Back")
            for heading, y in [("Coding:", 280), ("Art:", 240), ("Music:", 200)]:
                self.assert_text(shot, 50, y, heading, False, centred=False)
            # Each name line sits right of its heading without touching it.
            for y in (280, 240, 200):
                between = harness.grid_box(shot, 50 + 7 * 16 + 4, y + 2, 220, y + 22)
                self.assertEqual(share(shot, between, pale), 0.0, f"gap after the heading at {y}")
                names = harness.grid_box(shot, 264, y, 456, y + 24)
                self.assertGreater(share(shot, names, pale), 0.05, f"names at {y}")
            self.assertEqual(share(shot, harness.grid_box(shot, 240, 280, 400, 304), orange), 0.0,
                             "the main menu is gone")
            self.assert_text(shot, 0, 0, ".1 Demo", False, centred=False)

            # The only item stays selected.
            for key in ("Up", "Down"):
                self.press_to(game, key, f"menu-credits-{key}", 0, 120, "Back")
            shot = self.press_to(game, "Return", "menu-back-from-credits", 0, 280, "Start game")
            self.assert_main_menu(shot, 0)
            self.assertEqual(quit_with_escape(game, self), 0)


class Options(MenuCase):
    START = dict(iScreenWidth=640, iScreenHeight=480, iShaderQuality=0, iDifficulty=0, bFullscreen=0, bBloom=1,
                 bMusic=0, bAutofire=0)

    def open_options(self, game):
        game.start()
        self.wait_text(game, "options-menu", 0, 280, "Start game", True)
        self.select_main(game, "options-selected", 1)
        return self.press_to(game, "Return", "options-open", 110, 360, "Screen Resolution", centred=False)

    def change(self, game, item, value):
        """Fires on the selected item until it shows its new value."""
        return self.press_to(game, "Return", f"options-{item}-changed", 410, OPTION_ITEMS[item][1], value,
                             centred=False)

    def select(self, game, item, key="Down"):
        if item == 7:
            return self.press_to(game, key, "options-back", 0, 20, "Back")
        label, y = OPTION_ITEMS[item]
        return self.press_to(game, key, f"options-{item}-selected", 110, y, label, centred=False)

    def assert_values(self, shot, values, selected):
        for index, ((label, y), value) in enumerate(zip(OPTION_ITEMS, values)):
            self.assert_text(shot, 110, y, label, index == selected, centred=False)
            self.assert_text(shot, 410, y, value, index == selected, centred=False)

    def test_every_item_changed_once_and_back_saves_all_eleven_lines(self):
        ini = ini_text(**self.START)
        with Game(harness.game_dir(), ini=ini) as game:
            shot = self.open_options(game)
            self.assert_values(shot, ["640x480", "Off", "Low", "On", "Easy", "Off", "Off"], 0)
            self.assert_text(shot, 0, 20, "Back", False)

            changed = ["800x600", "On", "Medium", "Off", "Normal", "On", "On"]
            for item, value in enumerate(changed):
                self.change(game, item, value)
                shot = self.select(game, item + 1)
            self.assert_values(shot, changed, -1)
            self.assertEqual(game.read("Kaldrex.ini"), ini, "changes stay in memory until Back")

            shot = self.press_to(game, "Return", "options-saved", 0, 280, "Start game")
            self.assert_main_menu(shot, 0)
            self.assertEqual(game.read("Kaldrex.ini"), ini_text(
                iScreenWidth=800, iScreenHeight=600, iShaderQuality=1, iDifficulty=1, bFullscreen=1, bBloom=0,
                bMusic=1, bAutofire=1))
            self.assertEqual(quit_with_escape(game, self), 0)

    def test_values_outside_the_lists(self):
        # A width the list does not hold steps to 640x480; a negative quality shows Medium and steps to
        # its signed remainder; Up on the first item selects Back.
        ini = ini_text(iScreenWidth=1000, iScreenHeight=700, iShaderQuality=-5, iDifficulty=2)
        with Game(harness.game_dir(), ini=ini) as game:
            shot = self.open_options(game)
            self.assert_text(shot, 410, 360, "1000x700", True, centred=False)
            self.assert_text(shot, 410, 260, "Medium", False, centred=False)
            self.assert_text(shot, 410, 160, "Hard", False, centred=False)
            self.change(game, 0, "640x480")
            self.select(game, 1)
            self.select(game, 2)
            # -5 steps to -1, still Medium: the label is watched for the timer's sake only.
            shot = self.change(game, 2, "Medium")
            self.select(game, 3)
            self.select(game, 4)
            shot = self.change(game, 4, "Easy")
            self.assert_text(shot, 410, 360, "640x480", False, centred=False)
            for item in (3, 2, 1, 0, 7):
                self.select(game, item, key="Up")
            self.press_to(game, "Return", "options-odd-saved", 0, 280, "Start game")
            saved = game.read("Kaldrex.ini")
            self.assertIn("iScreenWidth: 640\niScreenHeight: 480\niShaderQuality: -1\niDifficulty: 0\n", saved)
            self.assertEqual(quit_with_escape(game, self), 0)

    def test_escape_on_the_options_screen_saves_nothing(self):
        ini = ini_text(**self.START)
        with Game(harness.game_dir(), ini=ini) as game:
            self.open_options(game)
            self.change(game, 0, "800x600")
            self.select(game, 1)
            self.change(game, 1, "On")
            self.assertEqual(quit_with_escape(game, self), 0)
            self.assertEqual(game.read("Kaldrex.ini"), ini)


if __name__ == "__main__":
    harness.main()
