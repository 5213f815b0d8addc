#!/usr/bin/env bash
# Frame times of the game's scenes on Mesa's software renderer, as a machine without a graphics card
# draws them: four renderer threads, pinned to four cores, in a virtual screen when there is no display.
# CORES picks the cores (12-15 by default), THREADS the renderer's threads (4 by default); every other
# argument goes to bench_frames, e.g.
#   scripts/bench.sh --quality 1                 Medium shaders and bloom
#   scripts/bench.sh --quality 2                 High shaders and bloom
#   scripts/bench.sh --quality 0 --no-bloom      Low shaders without bloom
#   scripts/bench.sh --quality 1 --size 1024x768
#   THREADS=2 CORES=13,14 scripts/bench.sh --quality 1 --loadout 3/3/1   two threads on two cores
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cores="${CORES:-12-15}"
cd "$build/game"
export LP_NUM_THREADS="${THREADS:-4}" LIBGL_ALWAYS_SOFTWARE=1
run=(taskset -c "$cores" "$build/bench/bench_frames" "$@")
if [ -n "${DISPLAY:-}" ]; then
  exec "${run[@]}"
else
  exec xvfb-run -a -s "-screen 0 1920x1280x24" "${run[@]}"
fi
