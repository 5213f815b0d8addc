#!/usr/bin/env python3
"""Makes the README's screenshots (docs/screenshots/*.jpg) with the game's own --capture: a scripted
game through the menu, the shop and level 1, whose chosen frames the game writes as pictures. The
script fixes every key and every frame's time, so the same pictures come out on any machine.

usage: scripts/screenshots.py [BUILD_DIR [OUT_DIR]]     (default: build, docs/screenshots)

It plays in a folder of its own (a link to the build's res/ and its own Kaldrex.ini: Easy, music off),
so the build's settings stay as they are. Without a display it runs under xvfb-run."""

import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYS = {"Return": 13, "space": 32, "Left": 37, "Up": 38, "Right": 39, "Down": 40}


class Script:
    """A recording written by hand: keys before chosen frames, and the time of every frame."""

    def __init__(self, seed):
        self.seed, self.frame, self.ms, self.lines = seed, 0, 20, []

    def wait(self, frames):
        self.lines += [f"f {self.ms}"] * frames
        self.frame += frames
        return self

    def key(self, name, down):
        self.lines.append(f"m {256 if down else 257} {KEYS[name]} {1 if down else 0xC0000001}")
        return self

    def tap(self, *names):
        # Held for 3 frames, then a quarter of a second to the next: one step in the menu and shop.
        for name in names:
            self.key(name, True).wait(3).key(name, False).wait(9)
        return self

    def pace(self, ms):
        self.ms = ms
        return self

    def text(self):
        header = ["kaldrex-recording 1", f"seed {self.seed}", "frequency 1000", "setting bMusic 0"]
        return "\n".join([*header, *self.lines, "end"]) + "\n"


def game_script():
    """The keys of the game the pictures come from, and the frames to keep by name."""
    script, frames = Script(seed=1), {}
    script.wait(60)
    frames["menu"] = script.frame - 1
    # Start game; in the shop, 2 rocket, 3 plasma and 2 homing levels, the homing row chosen.
    script.tap("Return").wait(20)
    script.tap("Right", "Right", "Down", "Right", "Right", "Right", "Down", "Right", "Right").wait(10)
    frames["shop"] = script.frame - 1
    # Continue; then the level at 40 ms a frame, firing all the time and weaving across the river: a
    # minute and a half into it, and a fight about a minute later (a craft bursting into its points).
    script.tap("Down", "Return").key("space", True).pace(40)
    for weave in range(86):
        side = "Left" if weave % 2 else "Right"
        script.key(side, True).wait(20).key(side, False).wait(20)
        if weave == 50:
            frames["level"] = script.frame - 1
    frames["fight"] = script.frame - 1
    return script, frames


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "screenshots"))
    game = os.path.join(build, "game", "kaldrex")
    script, frames = game_script()
    work = tempfile.mkdtemp(prefix="kaldrex-screenshots-")
    try:
        os.symlink(os.path.join(build, "game", "res"), os.path.join(work, "res"))
        with open(os.path.join(work, "Kaldrex.ini"), "w") as f:
            f.write("iDifficulty: 0\nbMusic: 0\n")
        with open(os.path.join(work, "game.rec"), "w") as f:
            f.write(script.text())
        os.makedirs(os.path.join(work, "capture"))
        command = [game, "--script", "game.rec", "--fast", "--capture", "capture",
                   "--capture-at", ",".join(str(frame) for frame in sorted(frames.values()))]
        if not os.environ.get("DISPLAY"):
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", *command]
        result = subprocess.run(command, cwd=work, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        if result.returncode != 0:
            sys.exit(f"screenshots: the game ended with {result.returncode}")
        os.makedirs(out, exist_ok=True)
        for name, frame in frames.items():
            picture = Image.open(os.path.join(work, "capture", f"frame_{frame:05d}.ppm")).convert("RGB")
            path = os.path.join(out, name + ".jpg")
            picture.save(path, quality=80, optimize=True)
            print(f"{path}: frame {frame}, {os.path.getsize(path) // 1024} KB")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
