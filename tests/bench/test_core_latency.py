#!/usr/bin/env python3
"""bench/core_latency: one line per pair of the cores it is given, and one line and exit 2 for every
argument it cannot use, so that a measurement never goes on with a figure it did not take."""

import os
import subprocess
import sys
import unittest

TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bench/core_latency"
CORES = sorted(os.sched_getaffinity(0))


def run(*args):
    return subprocess.run([TOOL, *map(str, args)], capture_output=True, text=True, timeout=60)


class CoreLatency(unittest.TestCase):
    def test_one_line_per_pair_in_order(self):
        cores = CORES[:3]
        if len(cores) < 2:
            self.skipTest("needs two cores")
        out = run(*cores)
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = [line.split() for line in out.stdout.splitlines()]
        pairs = [(a, b) for i, a in enumerate(cores) for b in cores[i + 1:]]
        self.assertEqual([(int(a), int(b)) for a, b, _ in lines], pairs)
        for _, _, ns in lines:
            self.assertGreater(float(ns), 0.0)

    def test_fewer_bounces_give_the_same_lines(self):
        cores = CORES[:2]
        if len(cores) < 2:
            self.skipTest("needs two cores")
        out = run("--bounces", 2000, *cores)
        self.assertEqual(out.returncode, 0, out.stderr)
        a, b, ns = out.stdout.split()
        self.assertEqual((int(a), int(b)), tuple(cores))
        self.assertGreater(float(ns), 0.0)

    def test_arguments_it_cannot_use(self):
        first = CORES[0]
        cases = [
            ((), "usage:"),
            ((first,), "usage:"),
            ((first, "x"), "'x' is not a core number"),
            ((first, "-1"), "'-1' is not a core number"),
            ((first, "2x"), "'2x' is not a core number"),
            ((first, first), f"core {first} is given twice"),
            ((first, 1000), f"cannot run on cores {first} and 1000"),
            (("--bounces", "0", first, first + 1), "--bounces needs a number"),
            (("--bounces", "x", first, first + 1), "--bounces needs a number"),
            ((first, first + 1, "--bounces"), "--bounces needs a number"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                out = run(*args)
                self.assertEqual(out.returncode, 2)
                self.assertEqual(out.stdout, "")
                self.assertEqual(len(out.stderr.splitlines()), 1, out.stderr)
                self.assertIn(message, out.stderr)


if __name__ == "__main__":
    unittest.main()
