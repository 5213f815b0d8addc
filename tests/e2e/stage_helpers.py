"""Helpers of the menu, shop and level tests: reading the game's text back out of a picture, scripts that
walk the stages, pressing keys so that they reach the game on a busy machine, and one-colour art.

Text: each character cell of the 640 by 480 text grid is compared with the glyphs of res/img/font.tga: the
pixels that look like the font's ink (pale blue for the normal set, orange for the highlighted one)
form a mask, and the glyph whose own ink mask overlaps it best wins.
"""

import os
import struct
import time

from PIL import Image

from harness import Script

CELL_W, CELL_H = 16, 24   # one glyph on the grid


def is_ink(pixel, highlighted):
    r, g, b = pixel[:3]
    if highlighted:
        return r > 150 and r > b + 60
    return min(r, g, b) > 150 and b >= r


class FontReader:
    def __init__(self, game_dir, brightness=(1.0, 0.84)):
        """brightness: the shades the text may be drawn in (lit quads come out a little dimmer)."""
        self.font = Image.open(os.path.join(game_dir, "res", "img", "font.tga")).convert("RGBA")
        self.brightness = brightness if isinstance(brightness, tuple) else (brightness,)
        self.templates = {}

    def _template(self, char, highlighted, size, brightness):
        key = (char, highlighted, size, brightness)
        if key not in self.templates:
            g = ord(char) - 32 + (128 if highlighted else 0)
            fw, fh = self.font.size
            cw, ch = fw // 16, fh // 16
            cell = self.font.crop(((g % 16) * cw, (g // 16) * ch, (g % 16 + 1) * cw, (g // 16 + 1) * ch))
            cell = cell.resize(size, Image.BILINEAR)
            mask = set()
            for y in range(size[1]):
                for x in range(size[0]):
                    r, gg, b, a = cell.getpixel((x, y))
                    k = brightness * a / 255.0
                    if a > 128 and is_ink((r * k, gg * k, b * k), highlighted):
                        mask.add((x, y))
            self.templates[key] = mask
        return self.templates[key]

    @staticmethod
    def _cell_box(image, gx, gy):
        w, h = image.size
        sx, sy = w / 640.0, h / 480.0
        return (round(gx * sx), round(h - (gy + CELL_H) * sy), round((gx + CELL_W) * sx), round(h - gy * sy))

    @staticmethod
    def _ink(image, box, highlighted):
        """The ink pixels of box and a one-pixel margin around it, in coordinates relative to the box."""
        l, t, r, b = box
        outer = (max(0, l - 1), max(0, t - 1), min(image.size[0], r + 1), min(image.size[1], b + 1))
        width = outer[2] - outer[0]
        return {(outer[0] + i % width - l, outer[1] + i // width - t)
                for i, p in enumerate(image.crop(outer).getdata()) if is_ink(p, highlighted)}

    def score(self, image, gx, gy, char, highlighted, around=None):
        """Best overlap (intersection over union, 0 to 1) of char's glyph with the cell at (gx, gy), the
        cell shifted by up to a pixel each way. around: the cell's ink, when already known."""
        box = self._cell_box(image, gx, gy)
        size = (box[2] - box[0], box[3] - box[1])
        templates = [self._template(char, highlighted, size, b) for b in self.brightness]
        if around is None:
            around = self._ink(image, box, highlighted)
        best = 0.0
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                ink = {(x - dx, y - dy) for x, y in around if 0 <= x - dx < size[0] and 0 <= y - dy < size[1]}
                for template in templates:
                    union = len(ink | template)
                    if union:
                        best = max(best, len(ink & template) / union)
                    elif char == " ":
                        best = 1.0
        return best

    def read_char(self, image, gx, gy, highlighted, candidates):
        around = self._ink(image, self._cell_box(image, gx, gy), highlighted)
        scores = {c: self.score(image, gx, gy, c, highlighted, around) for c in candidates}
        best = max(scores, key=scores.get)
        return best, scores[best]

    def read(self, image, gx, gy, highlighted=False, candidates="0123456789", limit=8, minimum=0.45):
        """The text at (gx, gy), left-aligned, one cell after the other until a cell holds no glyph."""
        text = ""
        for i in range(limit):
            char, value = self.read_char(image, gx + i * CELL_W, gy, highlighted, candidates)
            if value < minimum:
                break
            text += char
        return text

    def matches(self, image, gx, gy, text, highlighted=False, centred=False):
        """How well text shows as Print would place it, 0 to 1; a fair match is above about 0.6. It is the
        mean glyph overlap, or the worst one when some glyph is plainly another (such as "On" read over
        "Off"), so that busy scenery behind one glyph does not hide the text."""
        if centred:
            gx = gx + 320 - (len(text) * CELL_W) // 2
        values = [self.score(image, gx + i * CELL_W, gy, c, highlighted)
                  for i, c in enumerate(text) if c != " "]
        if not values:
            return 0.0
        worst = min(values)
        return worst if worst < 0.25 else sum(values) / len(values)


# ---------------------------------------------------------------- scripted play
# A key that goes down before frame N is handled once frame N is drawn, so frame N + 1 is the first to
# show what it did. The menu and the shop take a held key again on the first frame whose repeat timer
# has passed 200 ms: every REPEAT_FRAMES frames of 20 ms, and not before that many frames of a new screen.
REPEAT_FRAMES = 11
# The first frames of the menu: past its repeat delay.
MENU_SETTLE = 15


class Steps(Script):
    """A Script that names the frames to look at. mark(name) names the frame just before the next key, by
    which time every key so far has shown what it did; play(game) captures every marked frame."""

    def __init__(self, **kwargs):
        super().__init__(**kwargs)
        self.marks = {}

    def mark(self, name):
        self.marks[name] = self.frame - 1
        return self

    def escape(self):
        """Escape, then frames that a game which goes on would draw; marks the first of them "after escape"."""
        self.tap("Escape")
        self.marks["after escape"] = self.frame - 1
        return self.wait(1)

    def play(self, game, extra=()):
        return game.play(self, capture=list(self.marks.values()) + list(extra))

    def to_shop(self):
        """From the game's start through "Start game" into the first shop."""
        return self.wait(MENU_SETTLE).tap("Return")

    def to_level(self, plasma=0):
        """Through the shop, buying plasma levels, and its Continue into level 1. The frame on which
        Continue is chosen is kept as continued: the level's first frame follows it."""
        self.to_shop()
        if plasma:
            self.tap("Down")
            self.tap(*["Right"] * plasma)
            self.tap("Up")
        self.tap("Up")
        self.continued = self.frame
        return self.tap("Return")


def assert_escape_ended(test, game, steps, code):
    """Escape ended the game at once: exit code 0 and no frame drawn after it."""
    test.assertEqual(code, 0, game.stderr() + game.log()[-2000:])
    test.assertNotIn(steps.marks["after escape"], game.frames, "a frame was drawn after Escape")


# ---------------------------------------------------------------- keys and art for the stage tests

def tap(game, *names):
    """Presses keys one after the other. One xdotool run holds each key for a tenth of a second, so a slow
    start of the tool on a busy machine cannot stretch the press past the 200 ms repeat delay; a press
    that falls between two slow frames is missed instead, and press() below tries again."""
    for name in names:
        game.xdotool("keydown", name, "sleep", "0.1", "keyup", name)
        time.sleep(0.3)


def press(game, name, check, attempts=3, timeout=10.0):
    """Taps a key until check() gives a true value, which is returned. A busy machine can draw a frame
    slower than a tap, and such a tap never reaches the game; then the key is tapped again."""
    for _ in range(attempts):
        tap(game, name)
        deadline = time.time() + timeout
        while time.time() < deadline:
            result = check()
            if result:
                return result
            if not game.running():
                raise AssertionError(f"the game ended after {name}:\n" + game.log()[-2000:])
            time.sleep(0.1)
    raise AssertionError(f"{name} pressed {attempts} times without the expected effect")


def quit_with_escape(game, test, timeout=30):
    """Escape ends the game from every stage; returns the exit code. The key is held until the game
    has ended: a press and release that fall within one slow frame would never be seen."""
    game.keydown("Escape")
    try:
        code = game.wait_exit(timeout)
    finally:
        game.keyup("Escape")
    if code is None:
        test.fail(f"Escape held for {timeout} s did not end the game")
    return code


def solid_tga(colour, size=32):
    """An opaque one-colour 32-bit TGA picture, for art that a test must find on the screen."""
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", size, size, 32, 8)
    r, g, b = colour
    return header + bytes([b, g, r, 255]) * (size * size)
