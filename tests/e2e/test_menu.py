"""The main menu, the options screen and the credits, as a player sees and drives them.

Every test plays a script of keys and looks at the frames it names (see stage_helpers.Steps)."""

import unittest

import harness
from harness import Game
from stage_helpers import MENU_SETTLE, FontReader, Steps, assert_escape_ended

DEFAULTS = [
    ("iScreenWidth", 800), ("iScreenHeight", 600), ("iShaderQuality", 1), ("iDifficulty", 1),
    ("bFullscreen", 0), ("bShaders", 1), ("bBloom", 1), ("bMusic", 1), ("bVBOs", 1), ("bAutofire", 0),
    ("bShowFPS", 0),
]
MAIN_ITEMS = [("Start game", 280), ("Options", 240), ("Credits", 200), ("Quit", 120)]
OPTION_ITEMS = [("Screen Resolution", 360), ("Fullscreen", 320), ("Shader Quality", 260), ("Bloom", 220),
                ("Difficulty", 160), ("Autofire", 120), ("Music", 80)]
BACK = 7   # the options screen's last item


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


def menu_steps():
    """A script that starts on the main menu, marked "menu"."""
    return Steps().wait(MENU_SETTLE).mark("menu")


def open_options(steps):
    """Options, then Return: the options screen, marked "options"."""
    return steps.tap("Down", "Return").mark("options")


class MenuCase(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def game(self, ini):
        game = Game(harness.game_dir(), ini=ini)
        game.name_prefix = self.id().split(".")[-1] + "-"
        return game

    def assert_text(self, shot, x, y, text, highlighted, centred=True):
        self.assertGreater(self.reader.matches(shot, x, y, text, highlighted, centred), 0.6,
                           f"{text!r} highlighted={highlighted}")

    def assert_main_menu(self, shot, selected):
        for index, (text, y) in enumerate(MAIN_ITEMS):
            self.assert_text(shot, 0, y, text, index == selected)

    def assert_options(self, shot, values, selected):
        """Every option's label and value, the selected one highlighted, and Back."""
        for index, ((label, y), value) in enumerate(zip(OPTION_ITEMS, values)):
            self.assert_text(shot, 110, y, label, index == selected, centred=False)
            self.assert_text(shot, 410, y, value, index == selected, centred=False)
        self.assert_text(shot, 0, 20, "Back", selected == BACK)


class MainMenu(MenuCase):
    def test_background_pattern_logo_items_and_version(self):
        steps = menu_steps().wait(20).mark("later 0").wait(20).mark("later 1").escape()
        with self.game(ini_text(bMusic=0)) as game:
            code = steps.play(game)
            shot = game.frame(steps.marks["menu"])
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

            # The full-window background is no plain colour, and the ship pattern drifts over it:
            # 0.4 s is a little over a quarter of a tile, and each step of it shows.
            band = harness.grid_box(shot, 150, 40, 640, 100)
            mean, _ = harness.region_stats(shot, band)
            self.assertGreater(sum(mean), 40, "background drawn")
            previous = shot
            for name in ("later 0", "later 1"):
                later = game.frame(steps.marks[name])
                self.assertGreater(harness.difference(previous, later, band), 0.3, f"the ship pattern moves by {name}")
                self.assertLess(harness.difference(shot, later, start), 12.0, "the texts stay put")
                previous = later
            assert_escape_ended(self, game, steps, code)

    def test_up_on_start_game_selects_quit_and_quit_ends_the_program(self):
        moves = [("Up", 3), ("Down", 0), ("Up", 3)]   # Down on Quit wraps to the top
        steps = menu_steps()
        for step, (key, _) in enumerate(moves):
            steps.tap(key).mark(step)
        steps.tap("Return")
        after_quit = steps.frame - 1
        with self.game(ini_text(bMusic=0)) as game:
            code = steps.play(game, extra=[after_quit])
            self.assert_main_menu(game.frame(steps.marks["menu"]), 0)
            for step, (_, selected) in enumerate(moves):
                self.assert_main_menu(game.frame(steps.marks[step]), selected)
            self.assertEqual(code, 0)
            self.assertNotIn(after_quit, game.frames, "Quit ends the program at once")
            self.assertEqual(game.read("Kaldrex.ini"), ini_text(bMusic=0), "quitting saves nothing")

    def test_credits_and_back(self):
        steps = menu_steps().tap("Down").mark("options").tap("Down").mark("credits selected")
        steps.tap("Return").mark("credits").tap("Up").mark("credits Up").tap("Down").mark("credits Down")
        steps.tap("Return").mark("back").escape()
        with self.game(ini_text(bMusic=0)) as game:
            code = steps.play(game)
            self.assert_main_menu(game.frame(steps.marks["options"]), 1)
            self.assert_main_menu(game.frame(steps.marks["credits selected"]), 2)

            shot = game.frame(steps.marks["credits"])
            self.assert_text(shot, 0, 120, "Back", True)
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
            for name in ("credits Up", "credits Down"):
                self.assert_text(game.frame(steps.marks[name]), 0, 120, "Back", True)
            self.assert_main_menu(game.frame(steps.marks["back"]), 0)
            assert_escape_ended(self, game, steps, code)


class Options(MenuCase):
    START = dict(iScreenWidth=640, iScreenHeight=480, iShaderQuality=0, iDifficulty=0, bFullscreen=0, bBloom=1,
                 bMusic=0, bAutofire=0)

    def test_every_item_changed_once_and_back_saves_all_eleven_lines(self):
        ini = ini_text(**self.START)
        before = ["640x480", "Off", "Low", "On", "Easy", "Off", "Off"]
        changed = ["800x600", "On", "Medium", "Off", "Normal", "On", "On"]
        steps = open_options(menu_steps())
        for item in range(len(OPTION_ITEMS)):
            steps.tap("Return").mark(f"changed {item}").tap("Down").mark(f"selected {item + 1}")
        with self.game(ini) as game:
            # The script ends on Back, never chosen: the changes stay in memory until Back.
            self.assertEqual(steps.play(game), 0)
            self.assert_options(game.frame(steps.marks["options"]), before, 0)
            for item in range(len(OPTION_ITEMS)):
                self.assert_options(game.frame(steps.marks[f"changed {item}"]),
                                    changed[:item + 1] + before[item + 1:], item)
                self.assert_options(game.frame(steps.marks[f"selected {item + 1}"]),
                                    changed[:item + 1] + before[item + 1:], item + 1)
            self.assertEqual(game.read("Kaldrex.ini"), ini, "changes stay in memory until Back")

            steps.tap("Return").mark("saved").escape()
            code = steps.play(game)
            self.assert_main_menu(game.frame(steps.marks["saved"]), 0)
            self.assertEqual(game.read("Kaldrex.ini"), ini_text(
                iScreenWidth=800, iScreenHeight=600, iShaderQuality=1, iDifficulty=1, bFullscreen=1, bBloom=0,
                bMusic=1, bAutofire=1))
            assert_escape_ended(self, game, steps, code)

    def test_values_outside_the_lists(self):
        # A width the list does not hold steps to 640x480; a negative quality shows Medium and steps to
        # its signed remainder (-1, Medium still); Up on the first item selects Back.
        ini = ini_text(iScreenWidth=1000, iScreenHeight=700, iShaderQuality=-5, iDifficulty=2)
        steps = open_options(menu_steps())
        steps.tap("Return").mark("resolution stepped")
        steps.tap("Down", "Down", "Return").mark("quality stepped")
        steps.tap("Down", "Down", "Return").mark("difficulty stepped")
        for item in (3, 2, 1, 0, BACK):
            steps.tap("Up").mark(f"up to {item}")
        steps.tap("Return").mark("saved").escape()
        with self.game(ini) as game:
            code = steps.play(game)
            values = ["1000x700", "Off", "Medium", "On", "Hard", "Off", "On"]
            self.assert_options(game.frame(steps.marks["options"]), values, 0)
            values[0] = "640x480"
            self.assert_options(game.frame(steps.marks["resolution stepped"]), values, 0)
            self.assert_options(game.frame(steps.marks["quality stepped"]), values, 2)
            values[4] = "Easy"
            self.assert_options(game.frame(steps.marks["difficulty stepped"]), values, 4)
            for item in (3, 2, 1, 0, BACK):
                self.assert_options(game.frame(steps.marks[f"up to {item}"]), values, item)
            self.assert_main_menu(game.frame(steps.marks["saved"]), 0)
            saved = game.read("Kaldrex.ini")
            self.assertIn("iScreenWidth: 640\niScreenHeight: 480\niShaderQuality: -1\niDifficulty: 0\n", saved)
            assert_escape_ended(self, game, steps, code)

    def test_escape_on_the_options_screen_saves_nothing(self):
        ini = ini_text(**self.START)
        steps = open_options(menu_steps()).tap("Return", "Down", "Return").mark("changed").escape()
        with self.game(ini) as game:
            code = steps.play(game)
            self.assert_options(game.frame(steps.marks["changed"]),
                                ["800x600", "On", "Low", "On", "Easy", "Off", "Off"], 1)
            assert_escape_ended(self, game, steps, code)
            self.assertEqual(game.read("Kaldrex.ini"), ini)


if __name__ == "__main__":
    harness.main()
