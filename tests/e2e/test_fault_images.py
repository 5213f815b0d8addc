"""Broken images: every TGA under res/ (sprites, font, status display, ground and background images,
detail texture) one at a time missing, empty, cut in half or replaced by random bytes. The game loads
what it can and carries on: menu, shop, a few seconds of level 1, exit code 0 on Escape."""

import unittest

import harness
from test_fault_data import VARIANTS, res_files, run_matrix


class BrokenImages(unittest.TestCase):
    def matrix(self, images):
        run_matrix(self, [(f, v, {}) for f in images for v in VARIANTS])

    def test_level_images(self):
        images = res_files("lvl", (".tga",))
        self.assertEqual(len(images), 4, images)
        self.matrix(images)

    def test_sprites_and_screens(self):
        images = res_files("img", (".tga",))
        self.assertGreaterEqual(len(images), 20)
        self.matrix(images)


if __name__ == "__main__":
    harness.main()
