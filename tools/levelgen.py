#!/usr/bin/env python3
"""Writes data/lvl/1/level1.kdx, the craft of level 1, from the wave plan below.

A record is a type name, a waypoint count and three lines (x, y, speed) per waypoint. A craft waits at
its first waypoint until the camera sees it, so first waypoints sit just ahead of the view: the camera
sees about scroll-22 .. scroll+28 along y and a little over +-26 across. Speeds are world units per
200 ms (1 = 5 units/s) and the camera flies 20 units/s, so a craft flying +y at speed 4 holds still on
screen. Run it from the project root: python3 tools/levelgen.py
"""
import os

AHEAD = 30.0      # first waypoints this far past a wave's nominal y, just beyond the top of the view
HOLD = 4.0        # speed that keeps pace with the camera


def fmt(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


class Level:
    def __init__(self):
        self.craft = []

    def add(self, kind, points):
        for x, _, _ in points:
            assert -64 <= x <= 64, (kind, points)
        assert abs(points[0][0]) <= 24, ("first waypoint must be in view", kind, points[0])
        self.craft.append((kind, points))

    def write(self, path):
        lines = []
        for kind, points in self.craft:
            lines.append(kind)
            lines.append(str(len(points)))
            for x, y, speed in points:
                lines += [fmt(x), fmt(y), fmt(speed)]
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")

    # ---------------------------------------------------------------- formations
    def row(self, kind, y, xs, speed, drop=90):
        """A line across the screen that sinks straight down the view."""
        for x in xs:
            self.add(kind, [(x, y + AHEAD, speed), (x, y + AHEAD - drop, speed)])

    def vee(self, kind, y, cx, n, spacing, speed, drop=110):
        """A V with its point downwards, flying down together."""
        for i in range(n):
            k = (i + 1) // 2
            side = -1 if i % 2 else 1
            x = cx + side * k * spacing
            y0 = y + AHEAD + k * spacing * 0.8
            self.add(kind, [(x, y0, speed), (x, y0 - drop, speed)])

    def cross(self, kind, y, n, from_left, speed, gap=7.0):
        """A file that enters at one side and slants across and down to leave at the other."""
        sx = -22 if from_left else 22
        ex = 44 if from_left else -44
        for i in range(n):
            y0 = y + AHEAD + i * gap
            self.add(kind, [(sx, y0, speed), (ex, y0 - 25, speed)])

    def hover_dive(self, kind, y, xs, hold_s, dive_x, speed=6.0):
        """Sinks into the upper third, holds there for a while, then dives past the ship's lane."""
        for i, x in enumerate(xs):
            y0 = y + AHEAD + 2
            y1 = y0 + 12                   # at speed 1.6 the craft sinks into view
            y2 = y1 + 20 * (hold_s + 0.25 * i)   # keeps pace with the camera
            tx = dive_x if dive_x is not None else x
            self.add(kind, [(x, y0, 1.6), (x, y1, HOLD), (x, y2, speed), (tx, y2 - 110, speed)])

    def swoop(self, kind, y, n, from_right, speed, gap=6.0):
        """An S-curve: in from one side, across the middle, out through the other side."""
        s = 1 if from_right else -1
        for i in range(n):
            y0 = y + AHEAD + i * gap
            self.add(kind, [(20 * s, y0, speed), (0, y0 + 10, speed), (-20 * s, y0 + 6, speed),
                            (-40 * s, y0 - 20, speed)])

    def turret(self, kind, y, x):
        """Holds its place and lets the scrolling carry it past."""
        self.add(kind, [(x, y + AHEAD, 0)])

    def sweep(self, kind, y, n, speed):
        """Craft that hang at the top and sweep side to side while slowly sinking."""
        for i in range(n):
            x0 = -18 + 36 * i / max(1, n - 1)
            y0 = y + AHEAD + 2
            self.add(kind, [(x0, y0, 3.6), (-x0 * 0.5, y0 + 30, 3.6), (x0, y0 + 60, 3.6), (-x0, y0 + 60, speed),
                            (-x0, y0 - 40, speed)])


def plan():
    L = Level()
    # Opening: a few light drones to warm up on, passing quickly.
    L.row("drone", 60, [-10, 10], 2.5)
    L.vee("drone", 240, 0, 3, 6, 3.0)
    L.cross("drone", 420, 3, True, 3.0)
    L.cross("drone", 520, 3, False, 3.0)
    # Scouts wait at the top and dive.
    L.hover_dive("scout", 650, [-14, 14], 1.5, None)
    L.row("drone", 780, [-16, -6, 6, 16], 2.0)
    # Quiet, then a mixed wave.
    L.vee("scout", 980, -6, 3, 6, 2.0)
    L.row("drone", 1040, [-20, -4, 12], 1.0)
    L.cross("fighter", 1180, 2, True, 2.5, gap=10)
    L.vee("drone", 1260, 8, 5, 4, 2.5)
    # The first bomber holds the middle with escorts at its flanks.
    L.turret("bomber", 1450, 0)
    L.row("drone", 1470, [-20, 20], 0.5)
    L.swoop("scout", 1700, 4, True, 3.0)
    L.hover_dive("fighter", 1900, [-12, 12], 1.5, 0)
    # Both flanks at once.
    L.cross("drone", 2130, 3, True, 3.5)
    L.cross("drone", 2160, 3, False, 3.5)
    L.turret("bomber", 2350, -14)
    L.turret("bomber", 2390, 14)
    L.vee("scout", 2420, 0, 3, 6, 2.5)
    # The first gunship, slowly carried past.
    L.turret("gunship", 2720, 0)
    L.row("drone", 2760, [-18, 18], 1.0)
    L.vee("scout", 2990, 0, 5, 5, 2.5)
    L.cross("fighter", 3050, 2, False, 2.5, gap=10)
    L.swoop("fighter", 3250, 3, False, 2.5)
    L.cross("bomber", 3480, 1, True, 1.2)
    L.cross("bomber", 3540, 1, False, 1.2)
    L.row("drone", 3600, [-10, 10], 1.5)
    # Quiet, then the run-up to the boss grows dense.
    L.hover_dive("gunship", 3820, [0], 2.0, None, speed=3.0)
    L.swoop("scout", 3850, 3, True, 3.0)
    L.sweep("drone", 4060, 4, 3.0)
    L.vee("fighter", 4120, 0, 3, 8, 2.0)
    L.turret("gunship", 4330, -15)
    L.turret("bomber", 4350, 15)
    L.row("scout", 4380, [-5, 5], 1.0)
    L.cross("drone", 4560, 4, True, 3.5)
    L.cross("drone", 4580, 4, False, 3.5)
    L.vee("scout", 4700, 0, 3, 7, 3.0)
    return L


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    level = plan()
    out = os.path.join(root, "data", "lvl", "1", "level1.kdx")
    level.write(out)
    kinds = {}
    for kind, _ in level.craft:
        kinds[kind] = kinds.get(kind, 0) + 1
    print("%d craft: %s -> %s" % (len(level.craft), kinds, out))
