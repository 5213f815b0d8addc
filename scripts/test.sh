#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite.
# Without a display the suite runs under xvfb-run; the end-to-end tests start Xvfb servers of their own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" ${CTEST_ARGS:-}
fi
exec ctest --output-on-failure -j "$jobs" ${CTEST_ARGS:-}
