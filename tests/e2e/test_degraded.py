"""Machines and settings that take features away: no audio device, no shaders, no vertex buffers, no
bloom, each terrain shader quality, and a window smaller than the bloom's corner. The game still goes
through the shop into level 1 and draws its ground there; the log says what it went without."""

import re
import unittest

import harness
from fault_runs import SETTINGS, run_all


def ground_problems(image):
    """What is wrong with a level frame: blank, black, or without the ground's greens. The status
    panel in the bottom right corner is left out."""
    w, h = image.size
    pixels = list(image.crop((0, 0, w * 3 // 4, h)).getdata())
    n = len(pixels)
    lum = [(r * 3 + g * 6 + b) / 10 for r, g, b in pixels]
    mean = sum(lum) / n
    spread = (sum((v - mean) ** 2 for v in lum) / n) ** 0.5
    green = sum(1 for r, g, b in pixels if g > 50 and g >= r and g >= b - 10) / n
    colours = len({(r >> 4, g >> 4, b >> 4) for r, g, b in pixels})
    problems = []
    if mean < 30:
        problems.append(f"frame is dark (mean {mean:.0f})")
    if spread < 12 or colours < 40:
        problems.append(f"frame is flat (spread {spread:.1f}, {colours} colours)")
    if green < 0.25:
        problems.append(f"no ground colours ({green:.0%} green)")
    return problems


# name, settings, environment, log lines the start must show
CASES = [
    ("no audio device", "", {"SDL_AUDIODRIVER": "no-such-driver"},
     [r"ERROR .*SoundManager\.cpp .*FMod error: Error initializing output device\.$",
      r"ERROR .*EffectPlayer\.cpp .*Sound effects: no audio output could be opened$"]),
    ("shaders off", "bShaders: 0\n", {}, [r"INFO .*Shaders not supported or turned off$"]),
    ("vertex buffers off", "bVBOs: 0\n", {}, [r"INFO .*VBOs not supported$"]),
    ("bloom off", "bBloom: 0\n", {}, [r"INFO .*Shaders supported and turned on$"]),
    ("shader quality 0", "iShaderQuality: 0\n", {}, []),
    ("shader quality 1", "iShaderQuality: 1\n", {}, []),
    ("shader quality 2", "iShaderQuality: 2\n", {}, []),
    ("everything off", "bShaders: 0\nbVBOs: 0\nbBloom: 0\n", {"SDL_AUDIODRIVER": "no-such-driver"},
     [r"Shaders not supported or turned off$", r"VBOs not supported$", r"Error initializing output device\.$"]),
    ("320 by 240 with bloom", "iScreenWidth: 320\niScreenHeight: 240\nbBloom: 1\n", {}, []),
    ("320 by 240 without shaders", "iScreenWidth: 320\niScreenHeight: 240\nbShaders: 0\n", {}, []),
]


def window_size(ini):
    """The window a settings file asks for (its last word on the size wins)."""
    found = dict(re.findall(r"^(iScreenWidth|iScreenHeight): (\d+)$", SETTINGS + ini, re.M))
    return int(found["iScreenWidth"]), int(found["iScreenHeight"])


def look_at_level(ini):
    """The check of the flight's last frame: the window's size, and ground on it."""
    def look(game, flight):
        image = game.frame(flight.level)
        problems = [] if image.size == window_size(ini) else [f"frame {image.size}, window {window_size(ini)}"]
        return problems + ground_problems(image)
    return look


class Degraded(unittest.TestCase):
    def test_ground_check_tells_a_level_from_a_blank_frame(self):
        from PIL import Image
        self.assertTrue(ground_problems(Image.new("RGB", (320, 240))))
        self.assertTrue(ground_problems(Image.new("RGB", (320, 240), (90, 140, 60))))

    def test_level_drawn_without_each_feature(self):
        run_all(self, [(name, {"ini": SETTINGS + ini, "env": env, "expect": expect,
                               "look": look_at_level(ini)}) for name, ini, env, expect in CASES])


if __name__ == "__main__":
    harness.main()
