"""Broken sound effects: effect files missing, empty, cut in half, replaced by random bytes or by a
directory, every one of them at once, and an audio output that cannot be opened. The game plays on
through the shop and level 1 with the fire key held (every gun's effect asked for again and again)
without a box; each file that cannot be played is one line of the log, written once, and is silent."""

import unittest

import harness
from fault_runs import FILE_SETTINGS, VARIANTS, Flight, breakage_runs, broken, res_files, run_all
from harness import Script

# The reason each kind of breakage gives in its line.
WHY = {
    "missing": "File not found",
    "empty": "not a whole 16-bit PCM wave file",
    "half": "not a whole 16-bit PCM wave file",
    "random": "not a whole 16-bit PCM wave file",
    "directory": "the file cannot be read",
}
# The shop's ship fires its bought guns all the time, and the flight holds fire through the level:
# these are the effects those frames ask for most.
FIRED = ("res/sfx/rocket.wav", "res/sfx/plasma.wav", "res/sfx/homing.wav", "res/sfx/enemy_shot.wav",
         "res/sfx/shield_hit.wav")


class ArmedFlight(Flight):
    """The flight, with two levels of each gun bought in the first shop, so that the shop's ship and
    the level's fire every gun's effect."""

    def __init__(self, level_seconds=3.2):
        super().__init__(level_seconds)
        s = Script(frame_ms=self.MENU_MS)
        s.wait(6)
        self.menu = s.frame - 1
        self.extra = []
        s.tap("Return", **self.TAP)
        self.shop = s.frame - 1
        s.tap("Right", "Right", "Down", "Right", "Right", "Down", "Right", "Right", **self.TAP)
        s.tap("Up", "Up", "Up", "Return", **self.TAP)   # from the homing launcher up to Continue
        s.pace(self.LEVEL_MS).down("space")
        self.level_start = s.frame + 1
        s.wait(max(2, round(level_seconds * 1000 / self.LEVEL_MS))).up("space")
        self.level = s.frame - 1
        s.tap("Escape", **self.TAP)
        self.after_escape = s.frame - 1
        s.wait(2)
        self.script = s


def armed(game, flight):
    """The check of the flight's last frame: the guns it bought, which fired all through."""
    guns = game.states[flight.level]["guns"]
    return [] if guns == [2, 2, 2] else [f"the guns are {guns}, not the 2, 2, 2 bought"]


def effect_lines(log):
    return [line for line in log.splitlines() if "EffectPlayer" in line]


def once_each(paths, why):
    """The run's problems unless its log names each of paths exactly once, with why, and nothing else
    of the effects."""
    def after(game):
        lines = effect_lines(game.log())
        problems = []
        for path in paths:
            mine = [line for line in lines if f"Sound effect {path}: " in line]
            if len(mine) != 1 or not mine[0].endswith(f": {why}"):
                problems.append(f"{path}: {mine}")
        if len(lines) != len(paths):
            problems.append(f"{len(lines)} effect lines for {len(paths)} broken files: {lines}")
        return problems
    return after


class BrokenEffects(unittest.TestCase):
    def test_each_kind_of_breakage_in_the_effects_fired_most(self):
        cases = []
        for i, variant in enumerate(VARIANTS):
            path = FIRED[i % len(FIRED)]
            cases.append((path, variant, {"after": once_each([path], WHY[variant]),
                                          "flight": ArmedFlight(), "look": armed}))
        run_all(self, breakage_runs(cases))

    def test_every_effect_file_broken_at_once(self):
        paths = res_files("sfx", (".wav",))
        self.assertEqual(len(paths), 23, paths)
        files = {p: broken(p, "random") for p in paths}
        run_all(self, [("every effect random", {"ini": FILE_SETTINGS, "files": files, "flight": ArmedFlight(), "look": armed,
                                                 "after": once_each(paths, WHY["random"])})])

    def test_an_audio_output_that_cannot_be_opened(self):
        # The disk driver writes its output to a file; a folder under that name makes the device fail.
        cases = [("no such driver", {"SDL_AUDIODRIVER": "no-such-driver"}),
                 ("an output file that is a folder", {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/"})]
        runs = []
        def after(game):
            lines = effect_lines(game.log())
            return [] if len(lines) == 1 else [f"one line for the output, not {lines}"]

        for name, env in cases:
            runs.append((name, {"env": env, "after": after, "flight": ArmedFlight(), "look": armed,
                                "expect": [r"FMod error: Error initializing output device\.$",
                                           r"^ERROR   src/sound/EffectPlayer\.cpp .*Sound effects: no audio output could be opened$"]}))
        run_all(self, runs)


if __name__ == "__main__":
    harness.main()
