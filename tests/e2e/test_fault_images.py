"""Broken level images: the ground images, background and detail texture under res/lvl/, one at a time
missing, empty, cut in half, replaced by random bytes or by a directory; and well-formed pictures of odd
sizes in place of every image. The game loads what it can and carries on: menu, shop, a few seconds of
level 1, exit code 0 on Escape. (The sprites are in test_fault_sprites.py.)"""

import os
import struct
import unittest

from concurrent.futures import ThreadPoolExecutor

import harness
from test_fault_data import JOBS, VARIANTS, res_files, run_files, run_matrix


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


def original(relpath):
    with open(os.path.join(harness.game_dir(), relpath), "rb") as f:
        return f.read()


class BrokenImages(unittest.TestCase):
    def matrix(self, images):
        run_matrix(self, [(f, v, {}) for f in images for v in VARIANTS])

    def test_level_images(self):
        images = res_files("lvl", (".tga",))
        self.assertEqual(len(images), 4, images)
        self.matrix(images)

    def test_well_formed_pictures_of_odd_sizes(self):
        """Valid files a player could make with any paint program: one pixel, no alpha, too wide,
        too short, one column of the greatest height."""
        ground = "res/lvl/1/level1ground.tga"
        runs = [(f"{f} as 1x1", {f: tga(1, 1, 32)}) for f in res_files("", (".tga",))]
        runs += [
            ("ground without alpha", {ground: as_24_bit(original(ground))}),
            ("shop ground without alpha", {"res/lvl/shopground.tga": as_24_bit(original("res/lvl/shopground.tga"))}),
            ("ground 256 wide", {ground: tga(256, 640, 32)}),
            ("ground 128 by 100", {ground: tga(128, 100, 32)}),
            ("ground 1 by 65535", {ground: tga(1, 65535, 32)}),
            ("background 1 by 65535", {"res/lvl/bg.tga": tga(1, 65535, 24)}),
            ("font 24 bit", {"res/img/font.tga": as_24_bit(original("res/img/font.tga"))}),
            ("detail 2048 by 2048", {"res/lvl/detail.tga": tga(2048, 2048, 24)}),
        ]
        with ThreadPoolExecutor(max_workers=JOBS) as pool:
            futures = [(name, pool.submit(run_files, files)) for name, files in runs]
            for name, future in futures:
                problems, log = future.result()
                with self.subTest(case=name):
                    self.assertEqual(problems, [], name + ":\n" + "\n".join(problems))


if __name__ == "__main__":
    harness.main()
