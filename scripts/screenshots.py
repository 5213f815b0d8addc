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
import sys
import tempfile

from PIL import Image

from scripted_game import capture, field, first_level_frame, fly, pilot_flight, to_the_level

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOADOUT = (2, 3, 2)   # the shop's seven points: rocket launcher, plasma gun, homing missiles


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
        first, seed = first_level_frame(game, work, LOADOUT)

        # The weaving pilot's flight from that state, in the simulation of the same world.
        flight, boss, _ = pilot_flight(build, seed, LOADOUT)
        if boss is None:
            sys.exit("screenshots: the pilot does not reach the boss from generator state " + seed)
        # A minute and a half into the level, the boss twelve seconds after it first acts, and for the
        # fight the busiest of frames every 3.2 s between (the most explosions, then the most shots).
        chosen = {"level": 5500, "boss": boss + 750}
        fights = range(1500, boss, 200)

        script, frames = to_the_level(LOADOUT)
        frames.update({name: first + n for name, n in chosen.items()})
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
