#!/usr/bin/env bash
# Builds and runs every test: the normal tree runs all suites, a clang tree with the address and
# undefined-behaviour sanitizers runs the unit and screen suites and then the fuzzers for 60 s in
# all, and the thread-sanitizer tree runs the threaded suites.
# Usage: scripts/test.sh [--fast]   (--fast: normal tree only)
set -euo pipefail
cd "$(dirname "$0")/.."

step() { echo; echo "== $* ($(date +%T))"; }
JOBS=$(nproc)
WERROR=OFF
BENCH=ON
DEBUG_INFO=-g
# CI treats warnings as errors and builds only what the tests need: no benchmarks, and no
# debug information in the normal tree (a fifth to a third of each file's compile time; the
# same optimisation as a developer's build).
[ "${CI:-}" = "true" ] && WERROR=ON && BENCH=OFF && DEBUG_INFO=

step "dependencies"
scripts/install-deps.sh

step "normal build"
cmake --preset default -DGX_WERROR=$WERROR -DGX_BUILD_BENCH=$BENCH \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $DEBUG_INFO -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 $DEBUG_INFO -DNDEBUG" >/dev/null
cmake --build --preset default -j "$JOBS"
step "all tests (normal build)"
ctest --test-dir build --output-on-failure -j "$JOBS" --no-tests=error --timeout 300

[ "${1:-}" = "--fast" ] && exit 0

step "address+undefined build (clang: tests and fuzzers)"
cmake --preset asan -DGX_WERROR=$WERROR >/dev/null
cmake --build --preset asan -j "$JOBS" --target gx_unit_tests gx_screen_tests gx_fuzzers
step "unit and screen tests (address+undefined)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS" -L 'unit|screen' --no-tests=ignore --timeout 300
step "fuzzing (60 s in all)"
scripts/fuzz.sh 60

step "thread-sanitizer build (tests only)"
cmake --preset tsan -DGX_WERROR=$WERROR >/dev/null
cmake --build --preset tsan -j "$JOBS" --target gx_threaded_tests
step "threaded tests (thread sanitizer)"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$JOBS" -L threaded --no-tests=ignore --timeout 300

step "all tests passed"
