"""Drives the real game in a real window for the end-to-end tests.

Each Game gets its own Xvfb display and its own working directory (with the game's res/ beside a link to
the executable), so tests can run in parallel and never touch the build's own Kaldrex.ini or Kaldrex.log.

Most tests drive the game with a Script: keys pressed and released at chosen frames, with a fixed time
for every frame, run by the game itself (--script, or --replay) as fast as it draws; chosen frames come
back as pictures (--capture). The same frames then happen on a machine of any speed. The tests of real
input itself (key routing, focus, the close button) send keys through xdotool and wait for what the
screen shows; their pictures come out through ImageMagick's import. Every process a Game started is
ended when it closes.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

SCREEN = "1280x1024x24"

# The sanitizer phase plays a part of the suite (KALDREX_E2E_SUBSET=1), for its instrumented game draws
# every frame more slowly: every file still runs, and of each its tests and cases that reach the most of
# the game's code; what a skipped test checks on top is the same code's behaviour, which the normal
# phase checks.
SUBSET = os.environ.get("KALDREX_E2E_SUBSET") == "1"


def not_in_subset(why):
    """Marks a test that the sanitizer phase's subset leaves out, saying what it adds to the others."""
    return unittest.skipIf(SUBSET, "not in the sanitizer phase's subset: " + why)


class Xvfb:
    """An X server of our own. Xvfb picks a free display itself (-displayfd) and tells us its number once
    it accepts connections, so parallel games can never end up sharing one server."""

    def __init__(self, screen=SCREEN):
        for _ in range(5):
            read_end, write_end = os.pipe()
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-ac"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
            os.close(write_end)
            number = b""
            deadline = time.time() + 10
            while time.time() < deadline and not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], 0.2)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        break   # the server ended before it had a display
                    number += chunk
            os.close(read_end)
            if number.strip().isdigit():
                self.number = int(number)
                self.display = f":{self.number}"
                return
            self.stop()
        raise RuntimeError("could not start Xvfb")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


# Virtual-key codes of the keys that tests press, by the names xdotool gives them.
KEY_CODES = {
    "Return": 0x0D, "Tab": 0x09, "Escape": 0x1B, "space": 0x20, "Left": 0x25, "Up": 0x26, "Right": 0x27,
    "Down": 0x28, "a": 0x41, "d": 0x44, "s": 0x53, "w": 0x57, "p": 0x50, "Pause": 0x13,
}
MSG_KEYDOWN, MSG_KEYUP, MSG_ACTIVATE = 0x0100, 0x0101, 0x0006


class Script:
    """Input for the game by frame number: keys go down and up before chosen frames, and every frame takes
    frame_ms milliseconds. It is written as a recording that names no settings, so that the game plays it
    over its Kaldrex.ini (settings: {name: value} to name some anyway).

    A tap holds a key for `hold` frames: long enough to span the menu's 200 ms repeat delay once, short
    enough not to repeat."""

    def __init__(self, frame_ms=20, seed=1, settings=None):
        self.frame_ms = frame_ms
        self.seed = seed
        self.settings = settings or {}
        self.events = {}     # frame number: [(message, wParam, lParam)] delivered before that frame
        self.frame = 0       # where the next press goes
        self.frame_count = 0
        self.paces = {}      # frame number: milliseconds of that frame and the frames after it

    def _add(self, frame, message, key):
        code = KEY_CODES[key] if isinstance(key, str) else key
        lparam = 1 if message == MSG_KEYDOWN else 0xC0000001
        self.events.setdefault(frame, []).append((message, code, lparam))
        self.frame_count = max(self.frame_count, frame + 1)

    def message(self, message, wparam=0, lparam=0):
        """Any other message of the desktop, before the current frame (for example MSG_ACTIVATE)."""
        self.events.setdefault(self.frame, []).append((message, wparam, lparam))
        self.frame_count = max(self.frame_count, self.frame + 1)
        return self

    def wait(self, frames):
        """Lets frames pass before the next key."""
        self.frame += frames
        self.frame_count = max(self.frame_count, self.frame)
        return self

    def seconds(self, s):
        """The number of frames of s seconds of game time."""
        return max(1, round(s * 1000 / self.frame_ms))

    def pace(self, ms):
        """Gives the frames from here on ms milliseconds each (as a slow machine would draw them), so
        that a long stretch of game time takes few frames to draw."""
        self.paces[self.frame] = ms
        return self

    def down(self, key):
        self._add(self.frame, MSG_KEYDOWN, key)
        return self

    def up(self, key):
        self._add(self.frame, MSG_KEYUP, key)
        return self

    def hold(self, key, frames):
        """Holds key down for frames, then lets it go; the next key comes after it."""
        self.down(key).wait(frames).up(key)
        return self

    def tap(self, *keys, hold=3, gap=12):
        """Presses each key in turn, with gap frames (a quarter second at 20 ms: past the repeat delay)
        from one press to the next."""
        for key in keys:
            self.down(key)
            self._add(self.frame + hold, MSG_KEYUP, key)
            self.wait(gap)
        return self

    def text(self, end_frame=None):
        """The recording: frame_count frames (or end_frame), the keys before the frames they belong to."""
        end = max(self.frame_count, self.frame) if end_frame is None else end_frame
        lines = ["kaldrex-recording 1", f"seed {self.seed}", "frequency 1000"]
        lines += [f"setting {k} {int(v)}" for k, v in self.settings.items()]
        ms = self.frame_ms
        for frame in range(end + 1):
            ms = self.paces.get(frame, ms)
            for message, code, lparam in self.events.get(frame, []):
                lines.append(f"m {message} {code} {lparam}")
            lines.append(f"f {ms}")
        lines.append("end")
        return "\n".join(lines) + "\n"


class Game:
    """The game in a fresh working directory on its own display.

    ini: text of a Kaldrex.ini to start with (None: no settings file).
    files: {relative path: bytes or str} written over the copied game folder (for example res/ data).
    copy_res: copy res/ instead of linking it (implied by files touching res/).
    env: extra environment variables (for example SDL_AUDIODRIVER).
    """

    def __init__(self, game_dir, ini=None, files=None, copy_res=False, env=None, screen=SCREEN):
        self.game_dir = os.path.abspath(game_dir)
        self.workdir = tempfile.mkdtemp(prefix="kaldrex-e2e-")
        self.xvfb = Xvfb(screen)
        self.display = self.xvfb.display
        self.proc = None
        self.window = None
        self.stderr_path = os.path.join(self.workdir, "stderr.txt")
        files = files or {}
        res_src = os.path.join(self.game_dir, "res")
        if copy_res or any(p.startswith("res/") for p in files):
            shutil.copytree(res_src, os.path.join(self.workdir, "res"), symlinks=False)
        else:
            os.symlink(res_src, os.path.join(self.workdir, "res"))
        os.symlink(os.path.join(self.game_dir, "kaldrex"), os.path.join(self.workdir, "kaldrex"))
        if ini is not None:
            self.write("Kaldrex.ini", ini)
        for path, content in files.items():
            self.write(path, content)
        self.env = dict(os.environ)
        self.env["DISPLAY"] = self.display
        self.env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.env.update(env or {})

    # ---------------------------------------------------------------- files
    def path(self, relative):
        return os.path.join(self.workdir, relative)

    def write(self, relative, content):
        full = self.path(relative)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if os.path.islink(full):
            os.unlink(full)
        mode = "wb" if isinstance(content, bytes) else "w"
        with open(full, mode) as f:
            f.write(content)

    def read(self, relative):
        try:
            with open(self.path(relative), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except (FileNotFoundError, IsADirectoryError):   # a test may put a directory in a file's place
            return None

    def log(self):
        return self.read("Kaldrex.log") or ""

    def stderr(self):
        return self.read("stderr.txt") or ""

    # ---------------------------------------------------------------- process
    def start(self, wait_window=True, timeout=30, args=()):
        self.stderr_file = open(self.stderr_path, "w")
        # A game played with real keys runs at a lower priority than the tools that press its keys and
        # take its pictures: on a machine with few processors its frames then grow longer, which these
        # tests allow for, instead of a key or a picture waiting seconds for its turn.
        self.proc = subprocess.Popen(["nice", "-n", "10", "./kaldrex", *args], cwd=self.workdir, env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=self.stderr_file,
                                     stderr=self.stderr_file, start_new_session=True)
        if wait_window:
            self.window = self.wait_window("Kaldrex", timeout)
            self.focus()
            # The renderer's set-up ends with the first stage; give it its first frames.
            self.wait_log(r"VBOs (not )?supported", timeout)
            time.sleep(0.5)
        return self

    def play(self, script, capture=(), replay=False, timeout=240, extra=(), prefix=(), paced=False):
        """Runs the game on a Script (or recording text) as fast as it draws, to its end; returns the exit
        code. capture: frame numbers whose pictures play() keeps in self.frames ({frame: PIL image}) and
        whose world states go to self.states ({frame: {field: value}}). prefix: a command the game runs
        under (another user's, limits of its own). paced: the frames at the pace of their recorded times
        instead (as the sound tests need, whose audio output runs in real time)."""
        text = script.text() if isinstance(script, Script) else script
        self.write("input.rec", text)
        args = [*prefix, "./kaldrex", "--replay" if replay else "--script", "input.rec", *([] if paced else ["--fast"])]
        capture = sorted(set(capture))
        if capture:
            os.makedirs(self.path("capture"), exist_ok=True)
            args += ["--capture", "capture", "--capture-at", ",".join(str(f) for f in capture)]
        args += list(extra)
        if getattr(self, "stderr_file", None):
            self.stderr_file.close()
        self.stderr_file = open(self.stderr_path, "w")
        self.proc = subprocess.Popen(args, cwd=self.workdir, env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=self.stderr_file, stderr=self.stderr_file, start_new_session=True)
        code = self.wait_exit(timeout)
        if code is None:
            raise AssertionError(f"the scripted game did not end within {timeout}s:\n" + self.log()[-2000:])
        self.frames, self.states = {}, {}
        for line in (self.read("capture/capture.txt") or "").splitlines():
            words = line.split()
            frame = int(words[1])
            self.states[frame] = parse_state(words[4:])
            self.states[frame]["pixels"] = words[3]
            ppm = self.path(f"capture/frame_{frame:05d}.ppm")
            self.frames[frame] = Image.open(ppm).convert("RGB")
            keep_shot(self.frames[frame], f"{self.name_prefix}frame{frame}")
        return code

    def frame(self, number):
        """A captured frame's picture; fails the test with the log when it was never drawn."""
        if number not in self.frames:
            raise AssertionError(f"frame {number} was not captured (the game drew {sorted(self.frames)}):\n"
                                 + self.stderr() + self.log()[-2000:])
        return self.frames[number]

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.proc and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()
        if getattr(self, "stderr_file", None):
            self.stderr_file.close()
        self.xvfb.stop()
        if os.environ.get("KALDREX_KEEP_E2E"):
            print("kept", self.workdir, file=sys.stderr)
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---------------------------------------------------------------- windows
    def windows(self):
        """(id, name, width, height) of every window, from xwininfo (names stored as UTF-8 included)."""
        out = subprocess.run(["xwininfo", "-root", "-tree", "-display", self.display],
                             capture_output=True, text=True).stdout
        found = []
        for line in out.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) "(.*)": .*?(\d+)x(\d+)\+', line)
            if m:
                found.append((m.group(1), m.group(2), int(m.group(3)), int(m.group(4))))
        return found

    def wait_window(self, name, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for wid, wname, w, h in self.windows():
                if wname == name and w > 1 and h > 1:
                    return wid
            if self.proc is not None and self.proc.poll() is not None:
                raise AssertionError(f"game ended with {self.proc.returncode} before window {name!r}:\n"
                                     + self.stderr() + self.log())
            time.sleep(0.1)
        raise AssertionError(f"no window {name!r} after {timeout}s; windows: {self.windows()}\n"
                             f"standard error:\n{self.stderr()}\nlog:\n{self.log()}")

    def window_size(self, wid=None):
        out = subprocess.run(["xwininfo", "-id", wid or self.window, "-display", self.display],
                             capture_output=True, text=True).stdout
        w = int(re.search(r"Width: (\d+)", out).group(1))
        h = int(re.search(r"Height: (\d+)", out).group(1))
        return w, h

    def focus(self, wid=None):
        self.xdotool("windowfocus", "--sync", wid or self.window)

    # ---------------------------------------------------------------- input
    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["xdotool", *args], env=env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def key(self, *names, delay=0.12, hold=0.15):
        """Taps each key in turn, with a pause after each. The key stays down long enough to span a
        frame even on a busy machine: a press and release handled in one go would never be seen."""
        # One xdotool run times the hold, so a slow start of the tool cannot stretch it.
        for name in names:
            self.xdotool("keydown", name, "sleep", str(hold), "keyup", name)
            time.sleep(delay)

    def answer(self, box, key, attempts=5):
        """Presses key in the message box until the box is gone. A box on a busy machine can be on the
        screen before it listens for keys, and then the first press is lost: the key is pressed again."""
        # The next box may open in a window of the same id: a box is known by its id and its title.
        shown = lambda: {(wid, name) for wid, name, _, _ in self.windows() if wid == box}
        this_box = shown()
        for _ in range(attempts):
            self.focus(box)
            self.key(key)
            deadline = time.time() + 5
            while time.time() < deadline:
                if not shown() & this_box:
                    return
                time.sleep(0.1)
        raise AssertionError(f"the box {box} is still there after {key} pressed {attempts} times")

    def keydown(self, name):
        self.xdotool("keydown", name)

    def keyup(self, name):
        self.xdotool("keyup", name)

    # ---------------------------------------------------------------- output
    def screenshot(self, name=None, wid=None):
        """The window's picture as a PIL image; also saved as <name>.png in the working directory
        (and in $KALDREX_SHOTS if set, so a person can look at them)."""
        name = name or f"shot-{time.time():.3f}"
        out = self.path(name + ".png")
        subprocess.run(["import", "-display", self.display, "-window", wid or self.window, out],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shots = os.environ.get("KALDREX_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            shutil.copy(out, os.path.join(shots, name + ".png"))
        return Image.open(out).convert("RGB")

    name_prefix = ""

    def wait_log(self, pattern, timeout=20, count=1):
        """Waits until the log holds at least count lines matching the regular expression."""
        deadline = time.time() + timeout
        rx = re.compile(pattern)
        while time.time() < deadline:
            if len([l for l in self.log().splitlines() if rx.search(l)]) >= count:
                return True
            if self.proc is not None and self.proc.poll() is not None:
                break
            time.sleep(0.1)
        raise AssertionError(f"log has no {count} line(s) matching {pattern!r}:\n{self.log()}")


# ---------------------------------------------------------------- picture helpers

def parse_state(words):
    """The world's state of a capture line: 'stage 2 ship 0 38.7 hull 50 ...' as {name: [values]}."""
    state, name = {}, None
    for w in words:
        try:
            value = float(w)
        except ValueError:
            name = w
            state[name] = []
            continue
        state[name].append(value)
    return {k: (v[0] if len(v) == 1 else v) for k, v in state.items()}


def keep_shot(image, name):
    """Keeps a picture in $KALDREX_SHOTS, if set, so that a person can look at it."""
    shots = os.environ.get("KALDREX_SHOTS")
    if shots:
        os.makedirs(shots, exist_ok=True)
        image.save(os.path.join(shots, name + ".png"))


def region_stats(image, box):
    """Mean (r, g, b) and the share of pixels brighter than 200 in any channel, within box (l, t, r, b)."""
    crop = image.crop(box)
    pixels = list(crop.getdata())
    n = max(1, len(pixels))
    mean = tuple(sum(p[i] for p in pixels) / n for i in range(3))
    bright = sum(1 for p in pixels if max(p) > 200) / n
    return mean, bright


def difference(a, b, box=None):
    """Mean absolute difference of two pictures (0 to 255), optionally within a box."""
    if box:
        a, b = a.crop(box), b.crop(box)
    pa, pb = list(a.getdata()), list(b.getdata())
    total = sum(abs(x[i] - y[i]) for x, y in zip(pa, pb) for i in range(3))
    return total / max(1, 3 * len(pa))


def grid_box(image, x0, y0, x1, y1):
    """A box on the font's 640 by 480 grid (origin bottom left) in the picture's pixels."""
    w, h = image.size
    sx, sy = w / 640.0, h / 480.0
    return (int(x0 * sx), int(h - y1 * sy), int(x1 * sx), int(h - y0 * sy))


def main():
    """Runs the unittest cases of the calling test file; the exit code tells CTest the result."""
    game_dir = sys.argv.pop(1) if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else None
    if game_dir:
        os.environ["KALDREX_GAME_DIR"] = game_dir
    unittest.main(verbosity=2)


def game_dir():
    return os.environ.get("KALDREX_GAME_DIR") or os.path.join(os.path.dirname(__file__), "..", "..", "build", "game")
