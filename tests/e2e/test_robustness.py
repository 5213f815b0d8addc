"""Files that are no game data under the names of game data: FIFOs without a writer (which block an
ordinary open for ever), character devices (which never end) and a regular file far larger than any
game data. With any of them as Kaldrex.ini or in res/, the game opens its window, draws its first
frames and ends with exit code 0 on Escape. Each game plays a script of keys, so the same frames happen on
a machine of any speed."""

import os
import time
import traceback
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from fault_runs import JOBS, RENDER_ENV
from harness import Game, Script, region_stats

MENU_FRAMES = 10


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
    ("a FIFO as Kaldrex.log", "Kaldrex.log", fifo),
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


def run_case(name, relpath, plant):
    """Plants the file and plays a few frames of the menu, then Escape."""
    game = Game(harness.game_dir(), copy_res=relpath.startswith("res/"), env=RENDER_ENV)
    try:
        target = game.path(relpath)
        if os.path.lexists(target):
            os.remove(target)
        plant(target)
        code = game.play(Script().wait(MENU_FRAMES).tap("Escape").wait(4), capture=[MENU_FRAMES - 1], timeout=60)
        problems = []
        frame = game.frames.get(MENU_FRAMES - 1)
        # The menu draws its logo and items over a dark backdrop: some of the window is lit.
        if frame is None or region_stats(frame, (0, 0) + frame.size)[1] <= 0.001:
            problems.append("the menu was not drawn")
        if code != 0:
            problems.append(f"Escape ended the game with {code}")
        return name, problems + ([game.stderr()[-500:]] if problems else [])
    except Exception:
        return name, ["harness: " + traceback.format_exc()]
    finally:
        game.close()


class HostileFiles(unittest.TestCase):
    def test_the_game_starts_whatever_stands_under_a_files_name(self):
        started = time.time()
        with ThreadPoolExecutor(max_workers=JOBS) as pool:
            futures = [pool.submit(run_case, *case) for case in CASES]
            for future in futures:
                name, problems = future.result()
                with self.subTest(case=name):
                    self.assertEqual(problems, [], name + ":\n" + "\n".join(problems))
        print(f"{len(CASES)} cases in {time.time() - started:.0f} s")


if __name__ == "__main__":
    harness.main()
