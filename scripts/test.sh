#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite three ways:
#   1. the normal build: unit, OpenGL and end-to-end tests;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. every fuzzing harness for a short run on its seed corpus (clang's libFuzzer).
# Without a display the suite runs under xvfb-run; the end-to-end tests start Xvfb servers of their own.
# KALDREX_PHASES picks phases (default "normal sanitize fuzz").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
phases="${KALDREX_PHASES:-normal sanitize fuzz}"
status=0

run_ctest() {
  local build="$1"; shift
  if [ -z "${DISPLAY:-}" ]; then
    (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" "$@")
  else
    (cd "$build" && ctest --output-on-failure -j "$jobs" "$@")
  fi
}

for phase in $phases; do
  echo "=== $phase"
  started=$SECONDS
  case "$phase" in
  normal)
    "$root/scripts/build.sh"
    run_ctest "${BUILD_DIR:-$root/build}" ${CTEST_ARGS:-} || status=1
    ;;
  sanitize)
    BUILD_DIR="$root/build-sanitize" CMAKE_ARGS="-DKALDREX_SANITIZE=ON -DKALDREX_BENCH=OFF" "$root/scripts/build.sh"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizer.supp:print_suppressions=0"
    # The game's own code is checked for leaks in the tests without a GL context; the graphics
    # driver keeps allocations of its own past exit, so the GL and end-to-end runs check all else.
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" run_ctest "$root/build-sanitize" -L unit ${CTEST_ARGS:-} || status=1
    ASAN_OPTIONS="detect_leaks=0:halt_on_error=1" run_ctest "$root/build-sanitize" -L gl ${CTEST_ARGS:-} || status=1
    # The instrumented game draws its frames more slowly: fewer of them at a time keep them fluent,
    # and every end-to-end file plays the part of its tests that reaches the most code (the subset).
    ASAN_OPTIONS="detect_leaks=0:halt_on_error=1" KALDREX_E2E_SUBSET=1 jobs=$(( jobs > 6 ? 6 : jobs )) \
      run_ctest "$root/build-sanitize" -L e2e ${CTEST_ARGS:-} || status=1
    unset UBSAN_OPTIONS LSAN_OPTIONS
    ;;
  fuzz)
    build="$root/build-fuzz"
    CC=clang CXX=clang++ BUILD_DIR="$build" CMAKE_ARGS="-DKALDREX_FUZZ=ON -DKALDREX_BENCH=OFF" "$root/scripts/build.sh"
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizer.supp:print_suppressions=0"
    run_ctest "$build" -L fuzz || status=1
    unset LSAN_OPTIONS
    ;;
  *)
    echo "unknown phase $phase" >&2
    status=1
    ;;
  esac
  echo "=== $phase took $((SECONDS - started)) s"
done
exit $status
