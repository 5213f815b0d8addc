#!/usr/bin/env bash
# Configures and builds Kaldrex into build/; the runnable folder is build/game/.
# BUILD_DIR and CMAKE_ARGS may be set to build another variant (for example with sanitizers), CC and
# CXX to build with another compiler; KALDREX_WERROR=ON makes every warning an error (as CI does).
# The build folder is configured anew, from a fresh cache, whenever these differ from the ones it
# was configured with; otherwise the build is incremental.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
args=(${CMAKE_ARGS:-})
if [ -n "${KALDREX_WERROR:-}" ]; then args+=("-DKALDREX_WERROR=$KALDREX_WERROR"); fi
wanted="CC=${CC:-} CXX=${CXX:-} ${args[*]:-}"
signature="$build/.kaldrex-configured-with"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${args[@]}"
elif [ "$(cat "$signature" 2>/dev/null)" != "$wanted" ]; then
  echo "build.sh: $build was configured with other arguments; configuring it anew"
  cmake --fresh -S "$root" -B "$build" "${args[@]}"
fi
echo "$wanted" > "$signature"
cmake --build "$build" -j "$jobs"
