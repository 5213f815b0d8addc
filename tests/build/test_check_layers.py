#!/usr/bin/env python3
"""The layer check on a small project of its own: every kind of include it must refuse is planted once
beside includes it must let through, and each planted one, and only those, is reported."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402

# path: the includes in it
TREE = {
    "src/platform/RegularFile.h": [],
    "src/platform/sdl/Host.cpp": ["platform/RegularFile.h"],
    "src/base/Point.h": [],
    "src/sound/Music.h": ["base/Point.h"],
    "src/enemies/Waypoint.h": [],
    "src/enemies/Enemy.cpp": ["Waypoint.h", "base/Point.h", "world/Camera.h"],
    "src/world/Camera.h": ["base/Point.h", "enemies/Waypoint.h"],
    "src/app/Kaldrex.h": ["world/Camera.h"],
    "pilots/Pilot.h": ["world/Camera.h", "app/Kaldrex.h"],
    "pilots/Pilot.cpp": ["pilots/Pilot.h", "Pilot.h", "<map>"],
    "tests/support/Helper.h": ["base/Point.h"],
    "tests/unit/test_a.cpp": ["support/Helper.h", "pilots/Pilot.h", "test_fixture.h", "gtest/gtest.h"],
    "tests/unit/test_fixture.h": [],
    "bench/bench_a.cpp": ["pilots/Pilot.h", "world/Camera.h", "benchmark/benchmark.h"],
    "tools/gen/main.cpp": ["Image.h"],
    "tools/gen/Image.h": [],
    "build/CMakeCache.txt": None,
    "build/CMakeFiles/CompilerId.cpp": ["../../tests/support/Helper.h"],
}
# path: (include, what the report must say about it)
PLANTED = {
    "bench/bench_fault.cpp": [("support/Helper.h", "bench/ may not include from tests/"),
                              ("tests/support/Helper.h", "bench/ may not include from tests/"),
                              ("../tests/unit/test_fixture.h", "bench/ may not include from tests/")],
    "pilots/Fault.cpp": [("support/Helper.h", "pilots/ may not include from tests/"),
                         ("bench/bench_a.cpp", "pilots/ may not include from bench/")],
    "src/world/Fault.cpp": [("pilots/Pilot.h", "the game includes pilots/"),
                            ("support/Helper.h", "the game includes tests/"),
                            ("app/Kaldrex.h", "app/ lies above world/"),
                            ("platform/sdl/Host.cpp", "world/ includes the host platform/sdl/")],
    "src/render/Fault.cpp": [("sound/Music.h", "render/ and sound/ are beside each other")],
    "src/platform/Fault.cpp": [("platform/sdl/Host.cpp", "the platform layer includes a host")],
    "tests/unit/test_fault.cpp": [("bench/bench_a.cpp", "tests/ may not include from bench/")],
    "tools/gen/Fault.cpp": [("base/Point.h", "tools/ may not include from src/")],
    "sim/Flight.cpp": [],
}


def plant(root, files):
    for path, names in files.items():
        full = root / path
        full.parent.mkdir(parents=True, exist_ok=True)
        names = [n if isinstance(n, str) else n[0] for n in names or []]
        text = "".join(f"#include {n}\n" if n.startswith("<") else f'#include "{n}"\n' for n in names)
        full.write_text(text)


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            plant(root, TREE)
            self.assertEqual(check_layers.check(root), [])

    def test_each_planted_include_is_reported_once_with_its_reason(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            plant(root, TREE)
            plant(root, PLANTED)
            faults = check_layers.check(root)
            expected = 1   # the folder in no layer
            for path, planted in PLANTED.items():
                for line, (name, reason) in enumerate(planted, 1):
                    found = [f for f in faults if f.startswith(f"{path}:{line}: includes {name} (")]
                    self.assertEqual(len(found), 1, f"{path}:{line} {name}: {faults}")
                    self.assertIn(reason, found[0])
                    expected += 1
            self.assertIn("sim/: a folder of sources in no layer", faults)
            self.assertEqual(len(faults), expected, "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
