"""Broken music: the menu tune and the level modules missing, empty, cut in half, replaced by random
bytes or by a directory. Music never stops the game; the sound status lines of the log name what went
wrong."""

import unittest

import harness
from fault_runs import VARIANTS, breakage_runs, res_files, run_all

# The status the game reports for a tune it could not load (a file cut in half may still play).
EXPECT = {
    "missing": (r"ERROR .*FMod error: File not found$",),
    "empty": (r"ERROR .*FMod error: Unknown file format$",),
    "random": (r"ERROR .*FMod error: (Unknown file format|Error loading file)$",),
    "half": (),
    "directory": (r"ERROR .*FMod error: Error loading file$",),
}


class BrokenMusic(unittest.TestCase):
    def test_menu_tune(self):
        run_all(self, breakage_runs([("res/snd/menu.ogg", v, {"expect": EXPECT[v]}) for v in VARIANTS]))

    def test_level_modules(self):
        modules = res_files("snd", (".xm",))
        self.assertEqual(len(modules), 4, modules)
        # Level 1 picks one of the four modules at random, through one loader; all four carry the broken
        # content, so the one it picks is always the one under test. Which module's bytes are broken
        # matters only to the half and random cases: the kinds go round the four modules.
        cases = []
        for i, v in enumerate(VARIANTS):
            module = modules[i % len(modules)]
            cases.append((module, v, {"expect": EXPECT[v], "also": [m for m in modules if m != module]}))
        run_all(self, breakage_runs(cases))


if __name__ == "__main__":
    harness.main()
