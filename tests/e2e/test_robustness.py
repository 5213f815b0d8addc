"""Files that are no game data under the names of game data: FIFOs without a writer (which block an
ordinary open for ever), character devices (which never end) and a regular file far larger than any
game data. With any of them as Kaldrex.ini or in res/, the game opens its window, draws its first
frames and ends with exit code 0 on Escape."""

import os
import time
import traceback
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from fault_runs import JOBS
from harness import Game, region_stats


def press(game, key, hold=0.2):
    """A key held long enough for a slow frame to see it: the game reads held keys once a frame."""
    game.keydown(key)
    time.sleep(hold)
    game.keyup(key)
    time.sleep(0.1)


def fifo(path):
    os.mkfifo(path)


def link_to(device):
    return lambda path: os.symlink(device, path)


def huge(path):
    """300 MB of nothing behind a good first line: a sparse file, so it takes no room on the disk."""
    with open(path, "wb") as f:
        f.write(b"1\n")
        f.truncate(300 << 20)


# name, file to plant (relative to the game folder), how to plant it
CASES = [
    ("a FIFO as Kaldrex.ini", "Kaldrex.ini", fifo),
    ("/dev/zero as Kaldrex.ini", "Kaldrex.ini", link_to("/dev/zero")),
    ("a FIFO as the menu tune", "res/snd/menu.ogg", fifo),
    ("/dev/urandom as the menu tune", "res/snd/menu.ogg", link_to("/dev/urandom")),
    ("a FIFO as a bloom shader", "res/shaders/compose.frag", fifo),
    ("/dev/zero as a bloom shader", "res/shaders/bright.vert", link_to("/dev/zero")),
    ("a FIFO as the font", "res/img/font.tga", fifo),
    ("/dev/zero as the menu's ship", "res/img/shipmenu.tga", link_to("/dev/zero")),
    ("a FIFO as GunTypes.kdx", "res/GunTypes.kdx", fifo),
    ("/dev/zero as GunTypes.kdx", "res/GunTypes.kdx", link_to("/dev/zero")),
    ("/dev/urandom as EnemyTypes.kdx", "res/EnemyTypes.kdx", link_to("/dev/urandom")),
    ("300 MB as GunTypes.kdx", "res/GunTypes.kdx", huge),
]


def menu_drawn(game, timeout=20):
    """The menu draws its logo and items over a dark backdrop: some of the window gets lit (on a
    busy machine the first frames can take a while)."""
    deadline = time.time() + timeout
    while time.time() < deadline and game.running():
        _, lit = region_stats(game.screenshot("first-frames"), (0, 0, 800, 600))
        if lit > 0.001:
            return True
        time.sleep(0.3)
    return False


def run_case(name, relpath, plant):
    game = Game(harness.game_dir(), copy_res=relpath.startswith("res/"))
    try:
        target = game.path(relpath)
        if os.path.lexists(target):
            os.remove(target)
        plant(target)
        game.start(timeout=30)
        problems = [] if menu_drawn(game) else ["the window stayed dark"]
        code = None
        for _ in range(3):
            press(game, "Escape")
            code = game.wait_exit(4)
            if code is not None:
                break
        if code != 0:
            problems.append(f"Escape ended the game with {code}")
        return name, problems
    except Exception:
        return name, ["harness: " + traceback.format_exc()]
    finally:
        game.close()


class HostileFiles(unittest.TestCase):
    def test_the_game_starts_whatever_stands_under_a_files_name(self):
        started = time.time()
        with ThreadPoolExecutor(max_workers=max(1, JOBS // 2)) as pool:
            futures = [pool.submit(run_case, *case) for case in CASES]
            for future in futures:
                name, problems = future.result()
                with self.subTest(case=name):
                    self.assertEqual(problems, [], name + ":\n" + "\n".join(problems))
        print(f"{len(CASES)} cases in {time.time() - started:.0f} s")


if __name__ == "__main__":
    harness.main()
