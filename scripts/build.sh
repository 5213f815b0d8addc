#!/usr/bin/env bash
# Configures (once) and builds Kaldrex into build/; the runnable folder is build/game/.
# BUILD_DIR and CMAKE_ARGS may be set to build another variant (for example with sanitizers).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
fi
cmake --build "$build" -j "$jobs"
