"""Files that are no game data under the names of game data: FIFOs without a writer (which block an
ordinary open for ever), character devices (which never end) and a regular file far larger than any
game data. With any of them as Kaldrex.ini or in res/, the game opens its window, draws its first
frames and ends with exit code 0 on Escape. Each game plays a script of keys, so the same frames happen on
a machine of any speed.

Then what the game writes: links planted under the log's and a frame's names (the file they point at
stays as it was), a read-only capture folder and a full disk under it (one line on standard error, exit
code 2), a recorded size message of 65535 by 65535 before a capture, empty file names on the command
line, and a recording written into a pipe whose reader has gone. Permissions are tried as an ordinary
player, since root ignores them."""

import os
import pwd
import re
import shutil
import subprocess
import time
import traceback
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from fault_runs import JOBS, RENDER_ENV
from harness import Game, Script, region_stats
from stage_helpers import quit_with_escape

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


# ---------------------------------------------------------------- what the game writes

# A small window without music or bloom: none of these cases cares for either.
OUTPUT_INI = "iScreenWidth: 400\niScreenHeight: 300\nbMusic: 0\nbBloom: 0\n"
MSG_SIZE = 0x0005
ELSEWHERE = "somebody's file\n"


def menu_script():
    return Script().wait(MENU_FRAMES).tap("Escape").wait(4)


def plant_elsewhere(game):
    """A file outside what the game writes, for a link to point at."""
    game.write("elsewhere/notes.txt", ELSEWHERE)
    return game.path("elsewhere/notes.txt")


def kept_elsewhere(game, problems):
    if game.read("elsewhere/notes.txt") != ELSEWHERE:
        problems.append("the file the link points at was written")


def is_regular(path):
    return os.path.isfile(path) and not os.path.islink(path)


def become_player():
    """The command that runs the game as the ordinary player nobody, where the suite is root (which
    ignores permissions); None where it cannot."""
    if not shutil.which("setpriv"):
        return None
    user = pwd.getpwnam("nobody")
    return ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"]


def as_player(game):
    """The command that runs the game as an ordinary player who owns the game's folder; None where the
    suite is root and cannot be anybody else."""
    if os.geteuid() != 0:
        return []
    prefix = become_player()
    if prefix is None:
        return None
    user = pwd.getpwnam("nobody")
    for folder, dirs, files in os.walk(game.workdir):
        for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
            os.chown(name, user.pw_uid, user.pw_gid, follow_symlinks=False)
    os.chmod(game.workdir, 0o755)
    return prefix


def one_line(game, pattern, problems):
    """Standard error is one line, which matches pattern."""
    lines = game.stderr().splitlines()
    if len(lines) != 1 or not re.fullmatch(pattern, lines[0]):
        problems.append(f"standard error is not one line like {pattern!r}:\n{game.stderr()[-500:]}")


def log_through_a_link(game):
    os.symlink(plant_elsewhere(game), game.path("Kaldrex.log"))
    code = game.play(menu_script())
    problems = [] if code == 0 else [f"exit code {code}"]
    kept_elsewhere(game, problems)
    if not is_regular(game.path("Kaldrex.log")) or "Starting Kaldrex..." not in game.log():
        problems.append("the log did not take the link's place")
    return problems


def log_through_a_link_that_stays(game):
    # A folder everybody may write to, where the folder's owner planted the link: the player can
    # neither remove it nor (the link being the owner's) be kept by the system from following it.
    prefix = become_player() if os.geteuid() == 0 else None
    if prefix is None:
        return "planting a link of somebody else's takes root, and setpriv to play an ordinary player"
    os.chmod(game.workdir, 0o1777)
    os.chmod(plant_elsewhere(game), 0o666)
    os.symlink(game.path("elsewhere/notes.txt"), game.path("Kaldrex.log"))
    code = game.play(menu_script(), prefix=prefix)
    problems = [] if code == 0 else [f"exit code {code}"]
    kept_elsewhere(game, problems)
    one_line(game, r"kaldrex: Kaldrex\.log is not a regular file; the game goes on without its log", problems)
    return problems


def frame_through_a_link(game):
    os.makedirs(game.path("capture"))
    os.symlink(plant_elsewhere(game), game.path(f"capture/frame_{MENU_FRAMES - 1:05d}.ppm"))
    code = game.play(menu_script(), capture=[MENU_FRAMES - 1])
    problems = [] if code == 0 else [f"exit code {code}"]
    kept_elsewhere(game, problems)
    if not is_regular(game.path(f"capture/frame_{MENU_FRAMES - 1:05d}.ppm")):
        problems.append("the frame did not take the link's place")
    if MENU_FRAMES - 1 not in game.frames:
        problems.append("the frame was not captured")
    return problems


def capture_unwritten(game, prepare, pattern):
    """A capture into a folder that prepare makes unwritable ends with exit code 2 and one line."""
    os.makedirs(game.path("capture"))
    prefix = prepare(game)
    if isinstance(prefix, str):
        return prefix   # why the case cannot be played here
    code = game.play(menu_script(), prefix=prefix, extra=["--capture", "capture", "--capture-at", f"3,{MENU_FRAMES - 1}"])
    problems = [] if code == 2 else [f"exit code {code}, not 2"]
    one_line(game, pattern, problems)
    return problems


def capture_refused(game, folder, pattern):
    """A capture folder that is not there, or not a folder, is refused with one line before the game starts."""
    code = game.play(menu_script(), extra=["--capture", folder, "--capture-at", "3"])
    problems = [] if code == 2 else [f"exit code {code}, not 2"]
    one_line(game, pattern, problems)
    return problems


def read_only_folder(game):
    prefix = as_player(game)
    if prefix is None:
        return "running as root, without setpriv to play an ordinary player"
    os.chmod(game.path("capture"), 0o555)
    return prefix


def full_disk(game):
    # A frame of 400 by 300 is 360 kB: the first one fills the disk.
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0777", "tmpfs", game.path("capture")],
                          capture_output=True, text=True)
    if done.returncode != 0:
        return "no small disk can be mounted here: " + done.stderr.strip()
    game.mounted = game.path("capture")
    return []


def instrumented():
    """Whether the game is built with the address sanitizer, which reserves more address space than
    any limit on it would allow."""
    with open(os.path.join(harness.game_dir(), "kaldrex"), "rb") as f:
        return b"__asan_init" in f.read()


def capture_after_a_huge_size_message(game):
    # The size message tells the game its window is 65535 by 65535; the window stays as it is, and
    # the capture reads back what it really has (not 26 GB, which the limit refuses at once).
    script = Script().wait(3).message(MSG_SIZE, 0, 0xFFFFFFFF).wait(MENU_FRAMES).tap("Escape").wait(4)
    prefix = []
    if instrumented():
        game.env["ASAN_OPTIONS"] = game.env.get("ASAN_OPTIONS", "") + ":max_allocation_size_mb=4096"
    else:
        prefix = ["prlimit", f"--as={4 << 30}"]
    code = game.play(script, capture=[MENU_FRAMES], prefix=prefix)
    problems = [] if code == 0 else [f"exit code {code}"]
    frame = game.frames.get(MENU_FRAMES)
    if frame is None or frame.size != (400, 300):
        problems.append(f"the frame is not the window's 400 by 300: {frame and frame.size}")
    return problems


OUTPUT_CASES = [
    ("a link planted as Kaldrex.log", log_through_a_link),
    ("a link planted as Kaldrex.log that the player cannot remove", log_through_a_link_that_stays),
    ("a link planted under a frame's name", frame_through_a_link),
    ("a capture folder that is not there",
     lambda game: capture_refused(game, "missing", r"kaldrex: missing: No such file or directory")),
    ("a capture folder that is a file", lambda game: capture_refused(game, "Kaldrex.ini", r"kaldrex: Kaldrex\.ini: not a folder")),
    ("a read-only capture folder",
     lambda game: capture_unwritten(game, read_only_folder, r"kaldrex: capture: Permission denied")),
    ("a full disk under the capture folder",
     lambda game: capture_unwritten(game, full_disk,
                                    r"kaldrex: could not write capture/frame_00003\.ppm whole: No space left on device")),
    ("a size message of 65535 by 65535 before a capture", capture_after_a_huge_size_message),
]


def run_output_case(name, case):
    """Problems of one case (a list), or why it cannot be played here (a text)."""
    game = Game(harness.game_dir(), ini=OUTPUT_INI, env=RENDER_ENV)
    try:
        problems = case(game)
        if isinstance(problems, list) and problems:
            problems.append(game.stderr()[-500:])
        return name, problems
    except Exception:
        return name, ["harness: " + traceback.format_exc()]
    finally:
        if getattr(game, "mounted", None):
            subprocess.run(["umount", "-l", game.mounted], check=False)
        game.close()


class HostileOutputs(unittest.TestCase):
    def test_what_the_game_writes_goes_through_no_link_and_a_failure_is_told(self):
        with ThreadPoolExecutor(max_workers=JOBS) as pool:
            futures = [pool.submit(run_output_case, *case) for case in OUTPUT_CASES]
            for future in futures:
                name, problems = future.result()
                with self.subTest(case=name):
                    if isinstance(problems, str):
                        self.skipTest(problems)
                    self.assertEqual(problems, [], name + ":\n" + "\n".join(problems))

    def test_an_empty_file_name_is_a_bad_value(self):
        with Game(harness.game_dir(), ini=OUTPUT_INI) as game:
            for option in ("--record", "--replay", "--script"):
                with self.subTest(option=option):
                    try:
                        done = subprocess.run(["./kaldrex", option, ""], cwd=game.workdir, env=game.env,
                                              capture_output=True, text=True, timeout=20)
                    except subprocess.TimeoutExpired:
                        self.fail(f"{option} '' started a game")
                    self.assertEqual(done.returncode, 2, done.stderr)
                    lines = done.stderr.splitlines()
                    self.assertRegex(lines[0], rf"^kaldrex: {option}: ")
                    self.assertTrue(lines[1].startswith("usage: kaldrex"), done.stderr)
                    self.assertIsNone(game.read("Kaldrex.log"), "the game started")

    def test_a_recording_into_a_pipe_whose_reader_has_gone_is_a_failed_write(self):
        with Game(harness.game_dir(), ini=OUTPUT_INI) as game:
            os.mkfifo(game.path("game.rec"))
            reader = os.open(game.path("game.rec"), os.O_RDONLY | os.O_NONBLOCK)
            try:
                game.start(args=["--record", "game.rec"])
            finally:
                os.close(reader)
            # The recording's end at the latest is written after the reader has gone.
            code = quit_with_escape(game, self)
            self.assertEqual(code, 2, game.stderr())
            lines = game.stderr().splitlines()
            self.assertEqual(len(lines), 1, game.stderr())
            self.assertRegex(lines[0], r"^kaldrex: .*game\.rec")


if __name__ == "__main__":
    harness.main()
