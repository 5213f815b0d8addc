"""Broken data files: each type file and the level file missing, empty, cut in half, replaced by random
bytes or by a directory; the shaders broken the same ways; and well-formed type and level files that say
numbers at the edges of what they can hold. Whatever the files hold, the game shows its menu, goes
through the shop into level 1, flies there for a few seconds and ends with exit code 0 on Escape; the
log names the failures the game reports. (The runs themselves are in fault_runs.py.)"""

import os
import unittest

import harness
from fault_runs import SETTINGS, VARIANTS, Flight, breakage_runs, res_files, run_all


# What the game logs when a file of this kind fails to open; other breakages it takes silently.
def data_expectations(relpath, variant):
    if variant != "missing":
        return ()   # a directory opens, so it reads as an empty file
    if relpath == "res/GunTypes.kdx":
        return (r"ERROR .*Cant open type-file: GunTypes\.kdx$",)
    if relpath == "res/EnemyTypes.kdx":
        return (r"ERROR .*Cant open type-file: EnemyTypes\.kdx$",)
    if relpath == "res/lvl/1/level1.kdx":
        return (r"ERROR .*Cant open enemy file: res/lvl/1/level1\.kdx$",)
    return ()


def gun_record(name, ring, image="res/img/bullets/plasma2.tga"):
    return f"{name}\n{image}\n2147483647\n1e38\n-1e38\n{ring}\n"


def enemy_record(name, hp, gun, size):
    return f"{name}\n{hp}\n{gun}\nres/img/enemies/drone.tga\n{size}\nF\n1e38\n"


# Numbers at the edges of what the files can say, in files that are otherwise well formed: rings of
# every size, craft of no size or enormous, hit points at both ends of the range, speeds of 0, below
# 0 and beyond any sense, far-off waypoints, and a waypoint count the file cannot hold.
EXTREME_GUNS = "6\n" + gun_record("Nova", 2147483647) + gun_record("Plasma", -1) + gun_record("Plasma2", -1) \
    + gun_record("Nova", -2147483648) + gun_record("Nova", 0) + gun_record("Nova", 1) + "-5\n0\n"
EXTREME_ENEMIES = "7\n" + "".join(enemy_record(*r) for r in [
    ("huge", 2147483647, "Nova", "1e30"), ("none", 2147483647, "Plasma2", "0"),
    ("negative", 2147483647, "Plasma2", "-1"), ("swarm", 2147483647, "Plasma2", "1e9"),
    ("frail", -2147483648, "Nova", "3"), ("ghost", 5, "NoSuchGun", "1e-30"), ("wide", 2147483647, "Plasma", "50")])
EXTREME_LEVEL = "".join(f"{name}\n{len(points)}\n" + "".join(f"{x}\n{y}\n{v}\n" for x, y, v in points)
                        for name, points in [
    ("huge", [(0, 30, 1), (0, -30, 1e38)]), ("none", [(-10, 25, 0), (10, 25, 0)]),
    ("negative", [(10, 20, -5), (-10, 40, -5)]), ("swarm", [(5, 35, 1), (5, 36, 1)]),
    ("frail", [(0, 10, 1)]), ("ghost", [(3e38, -3e38, 3e38), (-3e38, 3e38, 1)]),
    ("wide", [(-20, 45, 2), (20, 45, 2), (-20, 45, 2)]),
    ("huge", [(0, 40, 1e-38), (0, 41, 1e-38)]),
]) + "swarm\n2147483647\n0\n50\n1\n" + "swarm\n-1\nnone\n0\n"


# Every shader file is read by one function and every program linked by another, for two consumers:
# the bloom's four programs, made at the start, and the terrain's, made for every scene from terrain.vert
# and the fragment file of the shader quality. A broken file of either kind gives its program no source
# or one that does not compile, whichever file it is, so each consumer meets each kind of breakage
# once: the bloom's in five of its files, vertex and fragment, and the terrain's in all four of its
# own (quality 0 and 2 read the low and the high fragment file).
SHADER_CASES = [
    ("bright.vert", "missing", 1), ("bright.frag", "empty", 1), ("blurx.vert", "half", 1),
    ("blury.frag", "random", 1), ("compose.frag", "directory", 1),
    ("terrain.vert", "missing", 1), ("terrain.frag", "empty", 1), ("terrainlow.frag", "half", 0),
    ("terrainhigh.frag", "random", 2), ("terrain.vert", "directory", 1),
]


class BrokenData(unittest.TestCase):
    def test_numbers_at_the_edges(self):
        cases = [("res/GunTypes.kdx", EXTREME_GUNS), ("res/EnemyTypes.kdx", EXTREME_ENEMIES),
                 ("res/lvl/1/level1.kdx", EXTREME_LEVEL)]
        # The level and both type files together as well, so the extreme craft fly with their guns;
        # those may well take the ship.
        together = {path: text for path, text in cases}
        runs = [(f"alone: {path}", {"files": {path: text}}) for path, text in cases]
        run_all(self, runs + [("together", {"files": together, "flight": Flight(survives=False)})])

    def test_type_and_level_files(self):
        # Each has a reader of its own, so every one of them meets every kind of breakage.
        files = ["res/GunTypes.kdx", "res/EnemyTypes.kdx", "res/lvl/1/level1.kdx"]
        self.assertTrue(all(os.path.exists(os.path.join(harness.game_dir(), f)) for f in files))
        run_all(self, breakage_runs([(f, v, {"expect": data_expectations(f, v)}) for f in files for v in VARIANTS]))

    def test_shaders(self):
        shaders = {os.path.basename(f) for f in res_files("shaders")}
        self.assertTrue({name for name, _, _ in SHADER_CASES} <= shaders)
        for consumer in (SHADER_CASES[:5], SHADER_CASES[5:]):
            self.assertEqual(sorted(v for _, v, _ in consumer), sorted(VARIANTS))
        runs = []
        for name, variant, quality in SHADER_CASES:
            runs += breakage_runs([(f"res/shaders/{name}", variant, {})],
                                  ini=SETTINGS + f"iShaderQuality: {quality}\n")
        run_all(self, runs)


if __name__ == "__main__":
    harness.main()
