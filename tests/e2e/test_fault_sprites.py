"""Broken sprites and screens: pictures under res/img/ (ship, craft, exhaust, status display, logo, and
the font) missing, empty, cut in half, replaced by random bytes or by a directory. The game draws
without what it cannot load: menu, shop, a few seconds of level 1, exit code 0 on Escape. (The level's
own images are in test_fault_images.py.)"""

import os
import unittest

import harness
from fault_runs import VARIANTS, breakage_runs, res_files, run_all

# Every picture under res/img/ goes through the one texture loader, which gives whoever asked nothing
# for a file it cannot read, and each of them then draws untextured. So each kind of breakage is
# given to one sprite, each a sprite the run draws and each of a different owner (the ship, a craft's
# type, the ship's exhaust, the level's status display, the menu), rather than to all of them. The font
# is the exception: every word on every screen comes from it, so it meets every kind itself.
SPRITE_CASES = [
    ("res/img/ship.tga", "missing"), ("res/img/enemies/drone.tga", "empty"), ("res/img/fire.tga", "half"),
    ("res/img/gui/gui.tga", "random"), ("res/img/logo.tga", "directory"),
] + [("res/img/font.tga", v) for v in VARIANTS]


class BrokenSprites(unittest.TestCase):
    def test_sprites_and_screens(self):
        images = set(res_files("img", (".tga",)))
        self.assertTrue({path for path, _ in SPRITE_CASES} <= images)
        self.assertEqual({v for _, v in SPRITE_CASES[:5]}, set(VARIANTS))
        run_all(self, breakage_runs([(path, v, {}) for path, v in SPRITE_CASES]))


if __name__ == "__main__":
    harness.main()
