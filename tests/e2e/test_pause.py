"""The pause: P or Pause holds the shop and the level where they stand, with a "Paused" line, until the
same key is pressed again; losing the focus pauses too; the menu has nothing to pause; Escape still
quits at once."""

import unittest

import harness
from harness import MSG_ACTIVATE, Game, Script
from stage_helpers import FontReader

# The pause needs no bloom, and a smaller window draws faster.
INI = "bMusic: 0\nbBloom: 0\niShaderQuality: 0\niScreenWidth: 640\niScreenHeight: 480\n"


def moving(state):
    """What changes while the game runs: the shots, the ship and the generator."""
    return (state["shots"], state["ship"], state["scroll"], state["random"])


class Pause(unittest.TestCase):
    def setUp(self):
        self.reader = FontReader(harness.game_dir())

    def paused_line(self, image):
        return self.reader.matches(image, 0, 420, "Paused", True, True)

    @harness.not_in_subset('the pause keys over the same pause that losing the focus starts')
    def test_p_and_pause_hold_the_shop_and_the_level_until_pressed_again(self):
        for key in ("p", "Pause"):
            with self.subTest(key=key), Game(harness.game_dir(), ini=INI) as game:
                s = Script()
                s.wait(10).tap("Return").wait(40)              # the shop, whose ship fires what it has
                s.tap(key).wait(40)                            # paused: frames 62 to 90 stand still
                s.tap(key).wait(30)
                s.tap("Up", "Return").wait(60)                 # on to level 1
                s.down("Left").wait(20).tap(key).wait(40)      # steering held through a pause
                s.tap(key).wait(20).up("Left")
                # Keys count in the pass after the frame before which they arrive: P before frame 62
                # pauses from frame 63 on, P before frame 114 lets frame 115 go on, and so on.
                frames = [60, 70, 110, 140, 250, 270, 310, 340]
                self.assertEqual(game.play(s, capture=frames), 0, game.stderr())
                st = game.states
                self.assertEqual(st[60]["stage"], 1)
                self.assertNotEqual(moving(st[60]), moving(st[70]))
                self.assertEqual(moving(st[70]), moving(st[110]), "the shop went on while paused")
                self.assertEqual(st[70]["pixels"], st[110]["pixels"])
                self.assertGreater(self.paused_line(game.frame(110)), 0.6)
                self.assertNotEqual(moving(st[110]), moving(st[140]), "the shop did not go on")
                self.assertLess(self.paused_line(game.frame(140)), 0.3)
                self.assertEqual(st[250]["stage"], 2)
                self.assertEqual(moving(st[270]), moving(st[310]), "the level went on while paused")
                self.assertGreater(self.paused_line(game.frame(310)), 0.6)
                self.assertLess(st[340]["ship"][0], st[310]["ship"][0], "held steering goes on after")

    def test_losing_the_focus_pauses_and_the_menu_has_nothing_to_pause(self):
        with Game(harness.game_dir(), ini=INI) as game:
            s = Script()
            s.wait(10).tap("p").wait(10).tap("Down").wait(5)   # P in the menu, then Down: frame 49
            s.tap("Up", "Return").wait(40)                     # the shop from frame 62 on
            s.message(MSG_ACTIVATE, 0)                         # before frame 113 another window takes the focus
            s.wait(30).tap("Escape")                           # before frame 143
            self.assertEqual(game.play(s, capture=[45, 100, 120, 130, 150]), 0, game.stderr())
            self.assertGreater(self.reader.matches(game.frame(45), 0, 240, "Options", True, True), 0.6)
            self.assertEqual(game.states[100]["stage"], 1)
            self.assertLess(self.paused_line(game.frame(100)), 0.3)
            self.assertGreater(self.paused_line(game.frame(130)), 0.6)
            self.assertEqual(moving(game.states[120]), moving(game.states[130]))
            self.assertNotIn(150, game.states, "Escape ended the paused game at once")


if __name__ == "__main__":
    harness.main()
