#!/usr/bin/env python3
"""Writes data/lvl/1/level1.kdx, the craft of level 1, from the wave plan below.

A record is a type name, a waypoint count and three lines (x, y, speed) per waypoint. A craft waits at
its first waypoint until the camera sees it and then flies its legs, a leg's speed in world units per
200 ms (1 = 5 units/s). The camera flies 20 units/s and sees about scroll-22 .. scroll+28 along y and a
little over +-33 across, so the plan is written as the player sees it: a formation enters at a second
of the flight, and each craft flies a path of screen points (x, height on the screen, seconds to get
there), which is turned into world waypoints and speeds here.

A craft fires whenever the ship is within 50 units of it, on screen or not, and stays where its path
ends: every path therefore ends well out of that reach (off a side beyond x = +-100, or far below the
view), so nothing fires from where the player cannot see it for longer than a moment.

The plan rises from a gentle first minute (drones only, a few at a time, that cross or peel away
before they reach the ship's row) through scouts, fighters and bombers to gunships and mixed waves
before the boss; the narrow gorges (scroll 1900-2600, 3500-3700, 4300-4650) get light traffic.
Run it from the project root: python3 tools/levelgen.py
"""
import math
import os

SCROLL_SPEED = 20.0   # world units per second
VIEW_TOP = 27.9       # the top edge of the view, above the scroll
EXIT_X = 104.0        # a side exit: beyond reach of a ship anywhere in its play area
EXIT_LOW = -100.0     # an exit below the view
MAX_TURN_SPEED = 6.0  # fastest leg that ends in a turn: 0.6 units a frame at 20 ms frames
SIZES = {"drone": 2.5, "scout": 3.0, "fighter": 3.0, "bomber": 4.5, "gunship": 5.0}   # EnemyTypes.kdx


def fmt(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


class Level:
    def __init__(self):
        self.craft = []

    def fly(self, kind, t, x, path):
        """A craft that comes into view at the top, at x, at second t of the flight, and then flies
        the screen points of path: (x, height on the screen, seconds to get there from the last)."""
        assert abs(x) <= 26, ("must enter in view", kind, x)
        top = VIEW_TOP + SIZES[kind] + 0.5
        sx, sy, now = x, top, t
        world = [(sx, sy + SCROLL_SPEED * now)]
        speeds = []
        for px, py, dt in path:
            assert dt > 0
            now += dt
            w = (px, py + SCROLL_SPEED * now)
            d = math.hypot(w[0] - world[-1][0], w[1] - world[-1][1])
            speeds.append(d / dt / 5.0)
            world.append(w)
        end = path[-1]
        # The view moves on up the level, so only a side or the ground behind is out of reach for good.
        assert abs(end[0]) >= EXIT_X - 1 or end[1] <= EXIT_LOW + 1, ("a path must end out of reach", kind, path)
        # A craft knows it has reached a waypoint only within 0.3 units of it: a leg flown faster
        # than about 0.6 units a frame could overshoot its end for good on slow frames.
        assert max(speeds[:-1] or [0]) <= MAX_TURN_SPEED, ("too fast before a turn", kind, path, speeds)
        speeds.append(0.0)
        self.craft.append((t, kind, [(wx, wy, s) for (wx, wy), s in zip(world, speeds)]))

    def write(self, path):
        lines = []
        for _, kind, points in sorted(self.craft, key=lambda c: c[0]):
            lines.append(kind)
            lines.append(str(len(points)))
            for x, y, speed in points:
                lines += [fmt(x), fmt(y), fmt(speed)]
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")

    # ---------------------------------------------------------------- formations
    def cross(self, kind, t, n, from_left, height=18.0, seconds=3.0, gap=0.5, dip=4.0):
        """A file that enters at a top corner and flies across the upper screen, out at the far side."""
        s = -1 if from_left else 1
        for i in range(n):
            x0 = 22 * s
            self.fly(kind, t + i * gap, x0, [(14 * s, height, 0.7),
                                              (0, height - dip, seconds * 0.3),
                                              (-EXIT_X * s, height + 4, seconds)])

    def peel(self, kind, t, xs, low=10.0, seconds=1.6, exit_s=1.8, gap=0.0):
        """Dives from the top to `low` and peels away outwards, off its own side."""
        for i, x in enumerate(xs):
            side = 1 if x >= 0 else -1
            self.fly(kind, t + i * gap, x, [(x * 1.1, low, seconds),
                                            (EXIT_X * side, low - 6, exit_s)])

    def vee(self, kind, t, cx, n, spacing, low=10.0, seconds=1.6):
        """A V with its point downwards that dives and splits to both sides."""
        for i in range(n):
            k = (i + 1) // 2
            side = -1 if i % 2 else 1
            x = cx + side * k * spacing
            out = side if k else (1 if cx <= 0 else -1)
            self.fly(kind, t + k * 0.25, x, [(x, low + k * 2, seconds),
                                             (EXIT_X * out, low - 4, 2.0)])

    def hold(self, kind, t, xs, height=16.0, hold_s=2.5, drift=6.0, up=True):
        """Sinks into the upper screen, holds there drifting a little, then leaves upwards or off its side."""
        for x in xs:
            side = 1 if x >= 0 else -1
            path = [(x, height, 1.4), (x - drift * side, height - 2, hold_s)]
            path.append((EXIT_X * side, height + 24, 2.4) if up else (EXIT_X * side, height - 10, 2.2))
            self.fly(kind, t, x, path)

    def sweep(self, kind, t, n, height=17.0, swings=2, swing_s=2.2):
        """Craft that hang at the top and sweep from side to side, then leave off a side."""
        for i in range(n):
            x0 = -18 + 36 * i / max(1, n - 1)
            path = [(x0, height, 1.2)]
            for k in range(swings):
                path.append((-x0 if k % 2 == 0 else x0, height - 2 * (k + 1), swing_s))
            last = path[-1][0]
            path.append((EXIT_X * (1 if last >= 0 else -1), height - 6, 2.0))
            self.fly(kind, t + 0.15 * i, x0, path)

    def swoop(self, kind, t, n, from_right, gap=0.45, low=4.0):
        """An S-curve: in at one side, across the middle, low, and out through the other side."""
        s = 1 if from_right else -1
        for i in range(n):
            self.fly(kind, t + i * gap, 20 * s, [(6 * s, 16, 1.0), (-10 * s, low + 6, 1.2),
                                                 (-EXIT_X * s, low, 2.4)])

    def descend(self, kind, t, x, seconds, low=-6.0, exit_side=None):
        """A heavy craft that sinks slowly through the screen, then leaves: off a side or below."""
        path = [(x, 12, seconds * 0.35), (x * 0.6, low, seconds * 0.65)]
        if exit_side is None:
            path.append((x, EXIT_LOW, 2.0))
        else:
            path.append((EXIT_X * exit_side, low - 6, 2.6))
        self.fly(kind, t, x, path)

    def dive(self, kind, t, xs, gap=0.3):
        """Dives straight through the ship's row and out below: the ones to dodge or shoot first."""
        for i, x in enumerate(xs):
            self.fly(kind, t + i * gap, x, [(x, 14, 0.9), (x * 0.7, EXIT_LOW, 3.2)])


def plan():
    L = Level()
    # ---- 0-60 s: drones only, a few at a time, that cross high or peel away above the ship.
    L.cross("drone", 3, 2, True)
    L.cross("drone", 9, 2, False)
    L.peel("drone", 15, [-8, 8])
    L.vee("drone", 21, 0, 3, 6)
    L.cross("drone", 27, 3, True, height=20)
    L.peel("drone", 33, [-16, 16], low=12)
    L.cross("drone", 38, 3, False, height=16)
    L.sweep("drone", 44, 2, swings=1)
    L.peel("drone", 50, [-14, -5, 5, 14], gap=0.2)
    L.vee("drone", 56, -6, 3, 6)
    # ---- 60-95 s: scouts join, then the first fighters.
    L.hold("scout", 62, [-10, 10], hold_s=2.0)
    L.cross("drone", 67, 3, True)
    L.vee("scout", 72, 6, 3, 7, low=12)
    L.cross("drone", 77, 2, False, height=20)
    L.hold("fighter", 81, [-12, 12], hold_s=1.8)
    L.peel("drone", 87, [-18, 18])
    L.swoop("scout", 90, 2, True, low=8)
    # ---- 95-130 s: the gorge is narrow: light craft that cross high.
    L.cross("drone", 97, 3, False, height=20)
    L.peel("scout", 103, [-6, 6], low=14)
    L.cross("drone", 108, 3, True, height=19)
    L.hold("scout", 113, [0], hold_s=1.5)
    L.cross("drone", 118, 3, False, height=18)
    L.peel("drone", 123, [-7, 0, 7], low=13, gap=0.2)
    L.cross("scout", 127, 2, True, height=20)
    # ---- 130-180 s: the wide valley: the first bomber, fighters, the first gunship.
    L.descend("bomber", 133, 0, 7.0)
    L.peel("drone", 134, [-18, 18], low=16)
    L.vee("fighter", 142, 0, 3, 8, low=12)
    L.cross("drone", 147, 2, True)
    L.cross("drone", 149, 2, False, height=14)
    L.descend("gunship", 155, 0, 7.5, exit_side=1)
    L.peel("scout", 157, [-16, 16], low=14)
    L.swoop("fighter", 164, 2, False)
    L.descend("bomber", 170, -14, 6.0, exit_side=-1)
    L.descend("bomber", 176, 14, 6.0, exit_side=1)
    L.vee("scout", 181, 0, 5, 5)
    # ---- 180-243 s: the run-up to the boss grows dense.
    L.hold("fighter", 186, [-10, 10], hold_s=2.0, up=False)
    L.descend("gunship", 194, -10, 7.0, exit_side=-1)
    L.peel("scout", 195, [6, 16], low=12, gap=0.3)
    L.cross("drone", 200, 3, True)
    L.cross("fighter", 203.5, 2, False, height=18, gap=1.0)
    L.descend("bomber", 207, 12, 6.0)
    L.descend("gunship", 212, -12, 6.5, exit_side=-1)
    L.swoop("scout", 216, 3, True)
    L.vee("fighter", 219, 0, 3, 8)
    L.cross("drone", 222, 2, True, height=20)
    L.cross("drone", 223, 2, False, height=16)
    L.dive("scout", 226, [-12, 0, 12])
    L.hold("fighter", 230, [-14, 14], hold_s=1.6)
    L.peel("drone", 235, [-16, -6], low=14, gap=0.3)
    return L


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    level = plan()
    out = os.path.join(root, "data", "lvl", "1", "level1.kdx")
    level.write(out)
    kinds = {}
    for _, kind, _ in level.craft:
        kinds[kind] = kinds.get(kind, 0) + 1
    print("%d craft: %s -> %s" % (len(level.craft), kinds, out))
