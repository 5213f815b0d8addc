#!/usr/bin/env python3
"""Makes the README's screenshots (docs/screenshots/*.jpg) with the game's own --capture: a scripted
game through the menu, the shop and level 1 to its boss, whose chosen frames the game writes as
pictures. The script fixes every key and every frame's time, so the same pictures come out on any
machine. The keys of the level are those the simulation's weaving pilot holds (build/pilots/
flight_keys), flown from the state the game's generator is in at the level's first frame: the game's
ship then flies the same path, which is checked at every picture.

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


LOADOUT = (2, 3, 2)   # the shop's seven points: rocket launcher, plasma gun, homing missiles
LEVEL_MS = 16         # the simulation's frame, from the shop on


def to_the_level():
    """The menu, the shop (the loadout bought, the homing row chosen) and Return on Continue, held
    down; the frames to keep so far by name."""
    script, frames = Script(seed=1), {}
    script.wait(60)
    frames["menu"] = script.frame - 1
    script.tap("Return").wait(20)
    script.tap(*["Right"] * LOADOUT[0], "Down", *["Right"] * LOADOUT[1], "Down", *["Right"] * LOADOUT[2]).wait(10)
    frames["shop"] = script.frame - 1
    script.pace(LEVEL_MS).tap("Down").key("Return", True)
    return script, frames


def fly(script, first, flight):
    """From the level's first frame on, the keys the simulation's pilot held: those of its frame n go
    down or up before the game's frame first + n - 1, and act in the world's update of the frame after
    (keys are routed once a frame is drawn). Return, still held from the shop, goes up as a tap's would."""
    names = ("Left", "Right", "Up", "Down", "space")
    return_up = script.frame + 3
    script.wait(first - script.frame)
    held = "00000"
    for wanted in flight:
        for key, name in enumerate(names):
            if wanted[key] != held[key]:
                script.key(name, wanted[key] == "1")
        held = wanted
        if script.frame == return_up:
            script.key("Return", False)
        script.wait(1)
    return script


def capture(game, work, script, frames):
    """Plays the script in work; returns {frame: capture.txt's words} of the frames asked for."""
    with open(os.path.join(work, "game.rec"), "w") as f:
        f.write(script.text())
    shutil.rmtree(os.path.join(work, "capture"), ignore_errors=True)
    os.makedirs(os.path.join(work, "capture"))
    command = [game, "--script", "game.rec", "--fast", "--capture", "capture",
               "--capture-at", ",".join(str(frame) for frame in sorted(frames))]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", *command]
    result = subprocess.run(command, cwd=work, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if result.returncode != 0:
        sys.exit(f"screenshots: the game ended with {result.returncode}")
    with open(os.path.join(work, "capture", "capture.txt")) as f:
        return {int(line.split()[1]): line.split() for line in f}


def field(words, name, count=1):
    at = words.index(name) + 1
    return words[at:at + count]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "screenshots"))
    game = os.path.join(build, "game", "kaldrex")
    work = tempfile.mkdtemp(prefix="kaldrex-screenshots-")
    try:
        os.symlink(os.path.join(build, "game", "res"), os.path.join(work, "res"))
        with open(os.path.join(work, "Kaldrex.ini"), "w") as f:
            f.write("iDifficulty: 0\nbMusic: 0\n")

        # First as far as the level: its first frame, and where the generator stands there.
        script, frames = to_the_level()
        start = script.frame
        states = capture(game, work, script.wait(12), range(start, start + 12))
        first = min(frame for frame, words in states.items() if field(words, "stage") == ["2"])
        seed = field(states[first], "random")[0]

        # The weaving pilot's flight from that state, in the simulation of the same world.
        lines = subprocess.run([os.path.join(build, "pilots", "flight_keys"), "--seed", seed, "--loadout",
                                "/".join(map(str, LOADOUT))], cwd=os.path.join(build, "game"),
                               capture_output=True, text=True, check=True).stdout.splitlines()
        flight = [line.split() for line in lines if line[0].isdigit()]
        boss = next((int(line.split()[1]) for line in lines if line.startswith("boss ")), None)
        if boss is None:
            sys.exit("screenshots: the pilot does not reach the boss from generator state " + seed)
        # A minute and a half into the level, the boss twelve seconds after it first acts, and for the
        # fight the busiest of frames every 3.2 s between (the most explosions, then the most shots).
        chosen = {"level": 5500, "boss": boss + 750}
        fights = range(1500, boss, 200)
        frames.update({name: first + n for name, n in chosen.items()})

        script, _ = to_the_level()
        states = capture(game, work, fly(script, first, [f[1] for f in flight[:max(chosen.values()) + 1]]),
                         [*frames.values(), *(first + n for n in fights)])
        chosen["fight"] = max(fights, key=lambda n: (int(field(states[first + n], "explosions")[0]),
                                                     sum(map(int, field(states[first + n], "shots", 2)))))
        frames["fight"] = first + chosen["fight"]
        # The ship where the flight has it: to the digit across the canyon, and along it to half a unit
        # (where the boss stops the scroll, the game's camera settles a little short of the simulation's).
        for name, n in chosen.items():
            ship = [float(v) for v in field(states[first + n], "ship", 2)]
            planned = [float(v) for v in flight[n - 1][2:4]]
            if field(states[first + n], "stage") != ["2"] or ship[0] != planned[0] or abs(ship[1] - planned[1]) > 0.5:
                sys.exit(f"screenshots: the game left the pilot's flight before its {name} (ship at {ship}, "
                         f"the flight's at {planned})")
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
