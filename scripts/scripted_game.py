"""A scripted game through the menu, the shop and level 1, flown with the keys of the simulation's
weaving pilot (build/pilots/flight_keys): the script fixes every key and every frame's time, so the
same game comes out on any machine. Used by screenshots.py and play-frames.py."""

import os
import shutil
import subprocess

KEYS = {"Return": 13, "space": 32, "Left": 37, "Up": 38, "Right": 39, "Down": 40}
LEVEL_MS = 16   # the simulation's frame, from the shop on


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

    def text(self, music=False):
        header = ["kaldrex-recording 1", f"seed {self.seed}", "frequency 1000"]
        if not music:
            header.append("setting bMusic 0")
        return "\n".join([*header, *self.lines, "end"]) + "\n"


def to_the_level(loadout):
    """The menu, the shop (loadout bought: the levels of the rocket launcher, the plasma gun and the
    homing missiles; the homing row chosen) and Return on Continue, held down; the frames to keep so
    far by name."""
    script, frames = Script(seed=1), {}
    script.wait(60)
    frames["menu"] = script.frame - 1
    script.tap("Return").wait(20)
    script.tap(*["Right"] * loadout[0], "Down", *["Right"] * loadout[1], "Down", *["Right"] * loadout[2]).wait(10)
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


def capture(game, work, script, frames, prefix=(), env=None, music=False):
    """Plays the script in work; returns {frame: capture.txt's words} of the frames asked for."""
    with open(os.path.join(work, "game.rec"), "w") as f:
        f.write(script.text(music))
    shutil.rmtree(os.path.join(work, "capture"), ignore_errors=True)
    os.makedirs(os.path.join(work, "capture"))
    command = [*prefix, game, "--script", "game.rec", "--fast", "--capture", "capture",
               "--capture-at", ",".join(str(frame) for frame in sorted(frames))]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", *command]
    result = subprocess.run(command, cwd=work, env=env or dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if result.returncode != 0:
        raise SystemExit(f"{os.path.basename(game)} ended with {result.returncode}")
    with open(os.path.join(work, "capture", "capture.txt")) as f:
        return {int(line.split()[1]): line.split() for line in f}


def field(words, name, count=1):
    at = words.index(name) + 1
    return words[at:at + count]


def first_level_frame(game, work, loadout, music=False):
    """The game's first frame in the level after the shop has bought loadout, and the state of the
    game's generator there (the seed of the simulation that flies the same level; the level's tune is
    drawn from it only when the music is on)."""
    script, _ = to_the_level(loadout)
    start = script.frame
    states = capture(game, work, script.wait(12), range(start, start + 12), music=music)
    first = min(frame for frame, words in states.items() if field(words, "stage") == ["2"])
    return first, field(states[first], "random")[0]


def pilot_flight(build, seed, loadout, difficulty=0):
    """The weaving pilot's keys from that generator state: (keys of each frame, the frame the boss
    first acts or None, the line that tells where the flight stopped)."""
    lines = subprocess.run([os.path.join(build, "pilots", "flight_keys"), "--seed", seed, "--loadout",
                            "/".join(map(str, loadout)), "--difficulty", str(difficulty)],
                           cwd=os.path.join(build, "game"), capture_output=True, text=True, check=True).stdout.splitlines()
    flight = [line.split() for line in lines if line[0].isdigit()]
    boss = next((int(line.split()[1]) for line in lines if line.startswith("boss ")), None)
    end = next((line for line in lines if line.startswith(("lost ", "end "))), "")
    return flight, boss, end
