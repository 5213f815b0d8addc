"""Broken level images: the ground images, the background and the detail texture under res/lvl/ missing,
empty, cut in half, replaced by random bytes or by a directory; and well-formed pictures of odd sizes
in their place and in the place of a sprite and the font. The game loads what it can and carries on:
menu, shop, a few seconds of level 1, exit code 0 on Escape. (The sprites are in test_fault_sprites.py.)"""

import os
import struct
import unittest

import harness
from fault_runs import VARIANTS, Flight, breakage_runs, original, res_files, run_all

GROUND = "res/lvl/1/level1ground.tga"
SHOP_GROUND = "res/lvl/shopground.tga"
BACKGROUND = "res/lvl/bg.tga"
DETAIL = "res/lvl/detail.tga"

# Each image under res/lvl/ has a consumer of its own, and each meets every kind of breakage once:
# - the ground images are read by the terrain builder, which reads the heights in their alpha; the
#   shop's and level 1's share it, so the kinds are spread over the two (each stage then meets a
#   ground it cannot build);
# - the background's header is read by the scene for the layer's length before the texture loader
#   reads it whole (and the menu draws it from the same loader);
# - the detail texture comes through the texture loader, but a scene without it is not built further.
# The sprites, the font and the screens' pictures all come through the texture loader:
# test_fault_sprites.py breaks it.
LEVEL_IMAGE_CASES = [
    (GROUND, "missing"), (SHOP_GROUND, "empty"), (GROUND, "half"), (GROUND, "random"),
    (SHOP_GROUND, "directory"),
] + [(path, v) for path in (BACKGROUND, DETAIL) for v in VARIANTS]


def tga(width, height, bits, pixel=None):
    """A well-formed uncompressed TGA of one colour."""
    pixel = pixel or bytes([40, 160, 60, 200][: bits // 8])
    return bytes([0, 0, 2] + [0] * 9) + struct.pack("<HHBB", width, height, bits, 8) + pixel * (width * height)


def as_24_bit(data):
    """The same picture without its alpha channel (a ground image whose heights are gone)."""
    width, height = struct.unpack("<HH", data[12:16])
    pixels = data[18:18 + width * height * 4]
    body = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
    return data[:16] + bytes([24, data[17]]) + body


class BrokenImages(unittest.TestCase):
    def test_level_images(self):
        self.assertEqual(res_files("lvl", (".tga",)), sorted([GROUND, SHOP_GROUND, BACKGROUND, DETAIL]))
        # A scene without ground (none from a broken ground image, and none built without the detail)
        # has nothing to carry the ship, which is lost, in the shop as well.
        grounds = (GROUND, SHOP_GROUND, DETAIL)
        run_all(self, breakage_runs([(path, v, {"flight": Flight(survives=path not in grounds)})
                                     for path, v in LEVEL_IMAGE_CASES]))

    def test_well_formed_pictures_of_odd_sizes(self):
        """Valid files a player could make with any paint program: one pixel (for one file of each
        consumer: a sprite through the texture loader, the font, a ground, the background, the
        detail), no alpha, too wide, too short, one column of the greatest height."""
        one_pixel = ["res/img/ship.tga", "res/img/font.tga", GROUND, BACKGROUND, DETAIL]
        self.assertTrue(all(os.path.exists(os.path.join(harness.game_dir(), f)) for f in one_pixel))
        # name, files, whether the ship keeps ground under it: a ground the builder refuses (too wide,
        # shorter than one section) leaves none, and one of a single column none beside the river.
        runs = [(f"{f} as 1x1", {f: tga(1, 1, 32)}, f != GROUND) for f in one_pixel]
        runs += [
            ("ground without alpha", {GROUND: as_24_bit(original(GROUND))}, True),
            ("shop ground without alpha", {SHOP_GROUND: as_24_bit(original(SHOP_GROUND))}, True),
            ("ground 256 wide", {GROUND: tga(256, 640, 32)}, False),
            ("ground 128 by 100", {GROUND: tga(128, 100, 32)}, False),
            ("ground 1 by 65535", {GROUND: tga(1, 65535, 32)}, False),
            ("background 1 by 65535", {BACKGROUND: tga(1, 65535, 24)}, True),
            ("font 24 bit", {"res/img/font.tga": as_24_bit(original("res/img/font.tga"))}, True),
            ("detail 2048 by 2048", {DETAIL: tga(2048, 2048, 24)}, True),
        ]
        run_all(self, [(name, {"files": files, "flight": Flight(survives=survives)})
                       for name, files, survives in runs])

if __name__ == "__main__":
    harness.main()
