"""Broken data files: each type file, the level file and every shader, one at a time missing, empty, cut
in half, replaced by random bytes or by a directory. Whatever the file holds, the game shows its menu,
goes through the shop into level 1, flies there for a few seconds and ends with exit code 0 on Escape;
the log names the failures the game reports.

The run of one case (run_case) and the parallel pool (run_matrix) serve the other fault files too."""

import os
import random
import re
import time
import traceback
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from harness import Game

# "directory": a folder of the file's name, which opens like a file on Linux but reads nothing.
VARIANTS = ("missing", "empty", "half", "random", "directory")
DIRECTORY = object()
JOBS = int(os.environ.get("KALDREX_FAULT_JOBS", "4"))
# Every change of music writes two status lines, so the level's tune shows that level 1 was made.
MUSIC_LINE = re.compile(r"FMod error: ")
# A scene of the world builds its terrain program first, which reports; without shaders the shop is
# known by the level file it has not got.
SCENE_LINE = re.compile(r"SceneManager\.cpp .*(GLSL Info: |Cant open enemy file: $)")


def res_files(subdir="", suffixes=()):
    """The files of the built game's res/ (relative paths like "res/img/ship.tga"), sorted."""
    root = os.path.join(harness.game_dir(), "res")
    found = []
    for folder, _, names in os.walk(os.path.join(root, subdir)):
        for name in names:
            if not suffixes or name.lower().endswith(suffixes):
                found.append(os.path.relpath(os.path.join(folder, name), harness.game_dir()))
    return sorted(found)


def broken(relpath, variant):
    """The bytes of one broken version of a res/ file (None: the file is removed; DIRECTORY: a
    directory takes its place)."""
    if variant == "missing":
        return None
    if variant == "directory":
        return DIRECTORY
    if variant == "empty":
        return b""
    with open(os.path.join(harness.game_dir(), relpath), "rb") as f:
        original = f.read()
    if variant == "half":
        return original[: len(original) // 2]
    rng = random.Random(f"{relpath}:{variant}")   # string seeds are stable across runs
    return bytes(rng.getrandbits(8) for _ in range(len(original)))


def count(game, rx):
    return sum(1 for line in game.log().splitlines() if rx.search(line))


def wait_until(game, predicate, timeout):
    """Polls predicate until it holds or the time is up; False also when the game ended."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        if not game.running():
            return False
        time.sleep(0.1)
    return predicate()


def press(game, key, hold=0.2):
    """A key held long enough for a slow frame to see it: the game reads held keys once a frame."""
    game.keydown(key)
    time.sleep(hold)
    game.keyup(key)
    time.sleep(0.1)


def fly(game, seconds=3.0, in_level=None):
    """Menu, first shop, Continue into level 1, a few seconds of flight with the fire key held, Escape.
    Keys are pressed again until the game shows it has moved on, so a loaded machine only makes a
    run slower. in_level(game), if given, is called after the flight, before Escape, and returns a
    list of problems of its own. Returns a list of problems (empty when the game came through)."""
    # The menu is on the screen: its frame is more than one flat colour.
    if not wait_until(game, lambda: len(game.screenshot("menu").getcolors(1 << 16) or range(9)) > 8, 5.0):
        return [f"the menu never showed (running: {game.running()})"]
    for _ in range(6):
        press(game, "Return")
        if wait_until(game, lambda: count(game, SCENE_LINE) > 0, 1.5) or not game.running():
            break
    if not game.running():
        return [f"ended in the menu with exit code {game.proc.returncode}"]
    if count(game, SCENE_LINE) == 0:
        return ["the menu never went on to the shop"]
    time.sleep(0.5)
    # Up from the first item wraps to Continue; a step lost or doubled is made good by going round.
    music = count(game, MUSIC_LINE)
    for _ in range(10):
        press(game, "Up")
        press(game, "Return")
        if wait_until(game, lambda: count(game, MUSIC_LINE) >= music + 2, 1.5) or not game.running():
            break
    if not game.running():
        return [f"ended in the shop with exit code {game.proc.returncode}"]
    problems = []
    if count(game, MUSIC_LINE) < music + 2:
        problems.append("the shop never went on to level 1")
    game.keydown("space")
    time.sleep(seconds)
    game.keyup("space")
    if in_level and game.running():
        problems += in_level(game)
    if not game.running():
        return problems + [f"ended in level 1 with exit code {game.proc.returncode}"]
    for _ in range(3):
        press(game, "Escape")
        code = game.wait_exit(4)
        if code is not None:
            break
    if code != 0:
        problems.append(f"exit code {code} after Escape")
    return problems


def run_case(relpath, variant, expect=(), ini="bMusic: 1\n", also=()):
    """Runs the game with one res/ file broken (and the files in also given the same content).
    Returns (name, problems, log)."""
    name = f"{relpath} {variant}"
    content = broken(relpath, variant)
    targets = [relpath, *also]
    written = content is not None and content is not DIRECTORY
    files = {p: content for p in targets} if written else {}
    for attempt in range(2):
        game = Game(harness.game_dir(), ini=ini, files=files, copy_res=True)
        if not written:
            for p in targets:
                os.remove(game.path(p))
                if content is DIRECTORY:
                    os.mkdir(game.path(p))
        try:
            game.start(timeout=30)
            break
        except AssertionError as e:
            # A window or context the X server could not give at once (seen on a crowded machine)
            # fails before any file is read: that start alone is tried again.
            failed = f"no window: {e}\nstderr: {game.stderr()[-1000:]}"
            log = game.log()
            game.close()
            if attempt == 1 or "Initializing..." in log:
                return name, [failed], log
    try:
        problems = fly(game)
        log = game.log()
        for pattern in expect:
            if not re.search(pattern, log, re.M):
                problems.append(f"log lacks {pattern!r}")
        if problems:
            problems.append("stderr: " + game.stderr()[-2000:])
        return name, problems, log
    except Exception:
        return name, ["harness: " + traceback.format_exc()], game.log()
    finally:
        game.close()


def run_files(files, ini="bMusic: 1\n"):
    """Runs the game with the given res/ files in place of its own; returns (problems, log)."""
    with Game(harness.game_dir(), ini=ini, files=files, copy_res=True) as game:
        try:
            game.start(timeout=30)
            problems = fly(game)
        except Exception:
            problems = ["harness: " + traceback.format_exc()]
        return problems, game.log()


def run_matrix(test, cases):
    """Runs (relpath, variant, kwargs) cases JOBS at a time, each on its own display, and reports
    every case that went wrong as a subtest failure."""
    with ThreadPoolExecutor(max_workers=JOBS) as pool:
        futures = [pool.submit(run_case, relpath, variant, **kwargs) for relpath, variant, kwargs in cases]
        for future in futures:
            name, problems, log = future.result()
            with test.subTest(case=name):
                test.assertEqual(problems, [], f"{name}:\n" + "\n".join(problems) + "\n--- log tail:\n"
                                 + "\n".join(log.splitlines()[-30:]))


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


class BrokenData(unittest.TestCase):
    def test_numbers_at_the_edges(self):
        cases = [("res/GunTypes.kdx", EXTREME_GUNS), ("res/EnemyTypes.kdx", EXTREME_ENEMIES),
                 ("res/lvl/1/level1.kdx", EXTREME_LEVEL)]
        # The level and both type files together as well, so the extreme craft fly with their guns.
        together = {path: text for path, text in cases}
        runs = [("alone", {path: text}) for path, text in cases] + [("together", together)]
        with ThreadPoolExecutor(max_workers=JOBS) as pool:
            futures = [(name, files, pool.submit(run_files, files)) for name, files in runs]
            for name, files, future in futures:
                problems, log = future.result()
                with self.subTest(case=f"{name}: {sorted(files)}"):
                    self.assertEqual(problems, [], "\n".join(problems) + "\n--- log tail:\n"
                                     + "\n".join(log.splitlines()[-30:]))


    def test_type_and_level_files(self):
        files = ["res/GunTypes.kdx", "res/EnemyTypes.kdx", "res/lvl/1/level1.kdx"]
        self.assertTrue(all(os.path.exists(os.path.join(harness.game_dir(), f)) for f in files))
        run_matrix(self, [(f, v, {"expect": data_expectations(f, v)}) for f in files for v in VARIANTS])

    def test_shaders(self):
        shaders = res_files("shaders")
        self.assertGreaterEqual(len(shaders), 12)
        # Quality 2 reads the high terrain shader, so every terrain fragment file is read by some run;
        # the others are read at every start (bloom) or at every level (terrain.vert).
        cases = []
        for f in shaders:
            quality = {"terrainlow.frag": 0, "terrainhigh.frag": 2}.get(os.path.basename(f), 1)
            for v in VARIANTS:
                cases.append((f, v, {"ini": f"bMusic: 1\niShaderQuality: {quality}\n"}))
        run_matrix(self, cases)


if __name__ == "__main__":
    harness.main()
