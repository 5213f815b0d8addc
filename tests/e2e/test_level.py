"""Level 1 as a player sees it: the status display, the frame-rate read-out, steering and firing, and the
lost ship with its message and the way back to the menu.

The game runs on a res/ of its own: a plain level file, a solid magenta ship and solid blue plasma shots,
so that the ship and its shots can be found in the pictures. Every test plays a script of keys and looks
at the frames it names (see stage_helpers.Steps)."""

import unittest

import harness
from harness import Game
from stage_helpers import REPEAT_FRAMES, FontReader, Steps, assert_escape_ended, solid_tga

SHIP_COLOUR = (255, 0, 255)
SHOT_COLOUR = (0, 0, 255)
# One harmless drone far ahead: the ship is left alone for the length of a test.
QUIET_LEVEL = "drone\n1\n0\n4000\n1\n"
# A gunship waiting right on the ship's start: it rams the ship in the first frame.
RAMMING_LEVEL = "gunship\n1\n0\n0\n1\n" + QUIET_LEVEL
MENU_STAGE, SHOP_STAGE, LEVEL_STAGE = 0, 1, 2
# The bloom's passes cost the most of a frame, the window's pixels and the terrain's shading the rest:
# a small window without the bloom, over the plainest ground, shows the panel, the text, the ship and
# its shots as well as any.
SMALL_WINDOW = dict(iScreenWidth=640, iScreenHeight=480, bBloom=0, iShaderQuality=0)
# The lost ship stays on screen for 3 s of 20 ms frames before the menu returns.
DEATH_SHOW_FRAMES = 150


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

    def game(self, ini, level):
        game = Game(harness.game_dir(), ini=ini, files=files(level))
        game.name_prefix = self.id().split(".")[-1] + "-"
        return game

    def status_colours(self, shot):
        w, h = shot.size
        hull, _ = harness.region_stats(shot, (w - 149, h - 91, w - 36, h - 72))
        shield, _ = harness.region_stats(shot, (w - 149, h - 56, w - 36, h - 37))
        return hull, shield

    def fps_shown(self, shot):
        return self.reader.matches(shot, 520, 455, "fps") > 0.6

    def dead_shown(self, shot):
        return self.reader.matches(shot, 0, 240, "You are dead!", centred=True) > 0.6

    def menu_shown(self, shot):
        return self.reader.matches(shot, 0, 280, "Start game", True, True) > 0.6

    def first(self, game, frames, test):
        """The first of frames whose picture passes test."""
        found = [f for f in frames if test(game.frame(f))]
        self.assertTrue(found, f"none of frames {frames[0]} to {frames[-1]} shows it")
        return found[0]

    def test_status_display_and_frame_rate_read_out(self):
        steps = Steps().to_level().wait(125).mark("status")   # 2.5 s: past the opening fade
        steps.tap("Tab").mark("fps").tap("Tab").mark("fps off").escape()
        with self.game(ini_text(**SMALL_WINDOW), QUIET_LEVEL) as game:
            code = steps.play(game)
            shot = game.frame(steps.marks["status"])
            w, h = shot.size
            hull, shield = self.status_colours(shot)
            self.assertGreater(hull[0], hull[2] + 60, f"a full red hull bar, mean {hull}")
            self.assertGreater(shield[2], shield[0] + 60, f"a full blue shield bar, mean {shield}")
            panel, _ = harness.region_stats(shot, (w - 200, h - 30, w - 10, h - 5))
            self.assertTrue(20 < sum(panel) / 3 < 120, f"the panel's dark frame at the bottom right, mean {panel}")
            self.assertLess(self.reader.matches(shot, 520, 455, "fps"), 0.3, "no read-out before Tab")
            self.assertLess(self.reader.matches(shot, 0, 240, "You are dead!", centred=True), 0.3)

            shot = game.frame(steps.marks["fps"])
            self.assertTrue(self.fps_shown(shot), "Tab shows the read-out")
            self.assertEqual(self.reader.read(shot, 580, 455), "50", "frames of 20 ms: 50 a second")
            # The overlay is drawn unlit: the text reaches the font's full brightness.
            box = harness.grid_box(shot, 520, 455, 568, 479)
            self.assertGreater(max(max(p) for p in shot.crop(box).getdata()), 225)

            self.assertFalse(self.fps_shown(game.frame(steps.marks["fps off"])), "Tab again hides it")
            assert_escape_ended(self, game, steps, code)

    @harness.not_in_subset("the ship's steering and plasma shots, which every flight of the fault files draws too")
    def test_ship_steers_with_arrows_and_wasd_and_fires_with_space(self):
        moves = [("Left", -1, 0), ("d", 1, 0), ("Right", 1, 0), ("a", -1, 0),
                 ("Up", 0, -1), ("s", 0, 1), ("Down", 0, 1), ("w", 0, -1)]
        steps = Steps().to_level(plasma=3).wait(50).mark("start")
        for key, _, _ in moves:
            steps.hold(key, 20).wait(20).mark(key)   # 0.4 s held, then 0.4 s to coast to rest
        for i in range(3):
            steps.wait(5).mark(f"no fire {i}")
        steps.down("space").wait(25)
        for i in range(3):
            steps.mark(f"fire {i}").wait(5)
        steps.up("space").escape()
        with self.game(ini_text(**SMALL_WINDOW), QUIET_LEVEL) as game:
            code = steps.play(game)
            shot = game.frame(steps.marks["start"])
            start, n = find(shot, is_ship)
            self.assertIsNotNone(start, "the ship is on screen")
            w, h = shot.size
            self.assertLess(abs(start[0] - w / 2), 40, f"the ship starts in the middle, at {start}")

            before = start
            for key, dx, dy in moves:
                after, _ = find(game.frame(steps.marks[key]), is_ship)
                self.assertIsNotNone(after, f"ship lost after {key}")
                moved = (after[0] - before[0], after[1] - before[1])
                main = moved[0] * dx + moved[1] * dy
                self.assertGreater(main, 25, f"{key} moves the ship the right way: {moved}")
                self.assertLess(abs(moved[0] * dy) + abs(moved[1] * dx), main / 2, f"{key}: {moved}")
                before = after

            quiet = [find(game.frame(steps.marks[f"no fire {i}"]), is_shot)[1] for i in range(3)]
            self.assertEqual(max(quiet), 0, "no shots without the fire key or autofire")
            pictures = [game.frame(steps.marks[f"fire {i}"]) for i in range(3)]
            counts = [find(p, is_shot)[1] for p in pictures]
            self.assertTrue(all(n > 20 for n in counts), f"plasma shots while Space is held: {counts}")
            # The plasma gun fans its shots out to both flanks.
            ship, _ = find(pictures[-1], is_ship)
            left = find(pictures[-1], is_shot, (0, 0, int(ship[0]) - 40, h))[1]
            right = find(pictures[-1], is_shot, (int(ship[0]) + 40, 0, w, h))[1]
            self.assertTrue(left > 20 and right > 20, f"shots left {left}, right {right} of the ship")
            assert_escape_ended(self, game, steps, code)

    def test_a_lost_ship_shows_the_message_and_the_menu_returns_with_its_tune(self):
        steps = Steps().to_level()
        # The gunship rams the ship within the level's first frames.
        entered = steps.continued
        death_frames = list(range(entered, entered + 6))
        steps.wait(20).mark("steering").hold("Left", 15).wait(5).mark("steered")
        steps.wait(DEATH_SHOW_FRAMES - 40)
        menu_frames = list(range(entered + DEATH_SHOW_FRAMES - 2, entered + DEATH_SHOW_FRAMES + 8))
        steps.wait(8 + REPEAT_FRAMES).tap("Return").mark("new game").escape()
        with self.game(ini_text(iDifficulty=2, **SMALL_WINDOW), RAMMING_LEVEL) as game:
            code = steps.play(game, extra=death_frames + menu_frames)
            dead_at = self.first(game, death_frames, self.dead_shown)
            self.assertEqual(game.states[dead_at]["dead"], 1)
            self.assertEqual(game.states[dead_at - 1]["dead"], 0, "the message shows with the ship's loss")
            hull, shield = self.status_colours(game.frame(dead_at))
            self.assertLess(hull[0], hull[2] + 30, f"the hull bar is empty, mean {hull}")

            # Steering does nothing any more.
            steering, steered = game.states[steps.marks["steering"]], game.states[steps.marks["steered"]]
            self.assertEqual(steering["ship"][0], steered["ship"][0], "Left held after the loss")
            self.assertTrue(self.dead_shown(game.frame(steps.marks["steered"])))

            menu_at = self.first(game, menu_frames, self.menu_shown)
            self.assertEqual(menu_at - dead_at, DEATH_SHOW_FRAMES, "the menu returns 3 s after the message")
            self.assertTrue(self.dead_shown(game.frame(menu_at - 1)))
            self.assertEqual(game.states[menu_at]["stage"], MENU_STAGE)
            self.assertGreater(self.reader.matches(game.frame(menu_at), 0, 0, ".1 Demo"), 0.6)

            # The menu's tune went on through the shop; the level loaded a module in its place; after
            # the loss the menu's tune is loaded again, and the new game's shop keeps it.
            sound = [l for l in game.log().splitlines() if "SoundManager" in l]
            source = lambda line: line.split(":")[1].strip()
            self.assertEqual(len(sound), 6, sound)
            menu_tune = {source(l) for l in sound[:2]}
            self.assertTrue(menu_tune.isdisjoint(source(l) for l in sound[2:4]), sound)
            self.assertEqual({source(l) for l in sound[4:]}, menu_tune, "the menu tune is loaded again")
            self.assertTrue(all(l.endswith("FMod error: No errors") for l in sound[4:]), sound)

            # A new game starts from the top: the shop grants its seven points again.
            shop = game.frame(steps.marks["new game"])
            self.assertEqual(game.states[steps.marks["new game"]]["stage"], SHOP_STAGE)
            self.assertEqual(self.reader.read(shop, 530, 360), "7")
            assert_escape_ended(self, game, steps, code)

    @harness.not_in_subset("a held key carried from the lost level into a new game, the same code as the lost ship's test")
    def test_fire_held_through_the_end_of_a_level_starts_a_new_game(self):
        steps = Steps().to_level()
        entered = steps.continued
        # Space goes down as the level starts and stays down through the loss, the menu and into the shop.
        steps.down("space").wait(DEATH_SHOW_FRAMES + 40).mark("shop").up("space").escape()
        around = list(range(entered + DEATH_SHOW_FRAMES, entered + DEATH_SHOW_FRAMES + REPEAT_FRAMES + 6))
        with self.game(ini_text(**SMALL_WINDOW), RAMMING_LEVEL) as game:
            code = steps.play(game, extra=around)
            stages = [game.states[f]["stage"] for f in around]
            self.assertIn(MENU_STAGE, stages, f"the menu came between the level and the shop: {stages}")
            menu_at = around[stages.index(MENU_STAGE)]
            self.assertTrue(self.menu_shown(game.frame(menu_at)))
            # The new menu takes the held key as a choice of "Start game" once its 200 ms have passed.
            self.assertEqual(stages.count(MENU_STAGE), REPEAT_FRAMES + 1, stages)
            self.assertEqual(stages[-1], SHOP_STAGE, stages)
            lines = game.log().splitlines()
            last_shop = max(i for i, l in enumerate(lines) if "Cant open enemy file" in l)
            sound = [(i, l.split(":")[1].strip()) for i, l in enumerate(lines) if "SoundManager" in l]
            menu_sources = {src for _, src in sound[:2]}
            between = [src for i, src in sound[4:] if i < last_shop]
            self.assertEqual(len(between), 2, "one change of music between the level and the new shop")
            self.assertEqual(set(between), menu_sources, "the menu came between the level and the shop")
            self.assertEqual(self.reader.read(game.frame(steps.marks["shop"]), 530, 360), "7")
            assert_escape_ended(self, game, steps, code)


if __name__ == "__main__":
    harness.main()
