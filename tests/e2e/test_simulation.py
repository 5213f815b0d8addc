"""The simulation steers as the game does: the level's fairness measure and the README's screenshots fly
level 1 without a window (pilots/) and take the ship's path there for the one a player of the game
would fly. A game whose generator stands at the state the simulation starts from, holding the keys the
simulation's pilot holds (flight_keys), puts its ship where the simulation's is, frame for frame."""

import os
import subprocess
import unittest

import harness
from harness import Game, Script

FRAME_MS = 16   # the simulation's frame


LOADOUT = "2/3/2"   # the shop's seven points


def to_the_level():
    """The menu, the shop (the loadout bought, Continue chosen) and the frames from then on at the
    simulation's pace. Returns the script and the frame Return goes down on Continue. (The shop's keys
    at 20 ms frames: 12 frames of 16 ms between two presses would fall within the repeat delay.)"""
    script = Script(frame_ms=20, seed=3, settings={"bMusic": 0})
    script.wait(30).tap("Return").wait(20)
    rocket, plasma, homing = (int(n) for n in LOADOUT.split("/"))
    script.tap(*["Right"] * rocket, "Down", *["Right"] * plasma, "Down", *["Right"] * homing, "Down")
    script.pace(FRAME_MS)
    return script, script.frame


class SimulatedFlight(unittest.TestCase):
    def test_the_game_flies_the_simulation_s_flight(self):
        keys = os.path.join(os.path.dirname(os.path.abspath(harness.game_dir())), "pilots", "flight_keys")
        if not os.path.exists(keys):
            self.skipTest(f"{keys} is not built")
        with Game(harness.game_dir(), ini="iDifficulty: 0\nbMusic: 0\n") as game:
            # Where the level begins and the state of the generator there.
            script, start = to_the_level()
            self.assertEqual(game.play(script.tap("Return"), capture=range(start, start + 12)), 0, game.stderr())
            first = min(f for f, state in game.states.items() if state["stage"] == 2)
            seed = int(game.states[first]["random"])

            lines = subprocess.run([keys, "--seed", str(seed), "--loadout", LOADOUT, "--frames", "900"], cwd=harness.game_dir(),
                                   capture_output=True, text=True, check=True).stdout.splitlines()
            flight = [line.split() for line in lines if line[0].isdigit()]
            self.assertEqual(len(flight), 900, lines[-1])

            # The pilot's keys of its frame n go down or up before the game's frame first + n - 1: the
            # game routes the keys it holds once a frame is drawn, to the next frame's update.
            script, _ = to_the_level()
            script.tap("Return")
            held = "00000"
            for n, (_, wanted, _, _) in enumerate(flight, start=1):
                script.frame = first + n - 1
                for key, name in enumerate(("Left", "Right", "Up", "Down", "space")):
                    if wanted[key] != held[key]:
                        (script.down if wanted[key] == "1" else script.up)(name)
                held = wanted
            script.frame = first + len(flight)
            looks = [1, 2, 50, 300, 600, 900]
            self.assertEqual(game.play(script, capture=[first + n for n in looks]), 0, game.stderr())
            for n in looks:
                with self.subTest(frame=n):
                    self.assertEqual(game.states[first + n]["stage"], 2)
                    self.assertEqual(game.states[first + n]["guns"], [float(g) for g in LOADOUT.split("/")])
                    self.assertEqual(game.states[first + n]["ship"], [float(v) for v in flight[n - 1][2:4]])


if __name__ == "__main__":
    harness.main()
