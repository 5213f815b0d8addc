"""Broken sprites and screens: every TGA under res/img/ (ship, craft, shots, smoke, explosion, font,
logo, status display) one at a time missing, empty, cut in half, replaced by random bytes or by a
directory. The game draws without what it cannot load: menu, shop, a few seconds of level 1, exit
code 0 on Escape. (The level's own images are in test_fault_images.py; the two files run side by side.)"""

import unittest

import harness
from test_fault_data import VARIANTS, res_files, run_matrix


class BrokenSprites(unittest.TestCase):
    def test_sprites_and_screens(self):
        images = res_files("img", (".tga",))
        self.assertGreaterEqual(len(images), 20)
        run_matrix(self, [(f, v, {}) for f in images for v in VARIANTS])


if __name__ == "__main__":
    harness.main()
