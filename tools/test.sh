#!/usr/bin/env bash
# Builds and runs the whole test suite: the fixed fuzz runs, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and last the plain build with every
# test, end-to-end tests in tmux included (so the run closes on that summary).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

if [ -x fuzz/run.sh ]; then
  echo "== fixed fuzz runs =="
  fuzz/run.sh
fi

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANEL_SANITIZE=ON \
  -DKORVANEL_BENCHMARKS=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -L unit

echo "== build and every test =="
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"
