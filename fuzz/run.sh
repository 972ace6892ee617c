#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each for a fixed number of runs with a
# fixed seed on a copy of its corpus, so that a run never changes the repository and CI
# gets the same result every time. KORVANEL_FUZZ_BUILD overrides the build directory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${KORVANEL_FUZZ_BUILD:-$root/build/fuzz}
runs=${KORVANEL_FUZZ_RUNS:-20000}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANEL_FUZZ=ON -DKORVANEL_TESTS=OFF -DKORVANEL_BENCHMARKS=OFF >/dev/null

targets=()
for source in "$here"/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

for target in "${targets[@]}"; do
  # record_reader_fuzz reads corpus/records, options_reader_fuzz corpus/options.
  stem=${target%%_*}
  corpus=""
  for candidate in "$here/corpus/${stem}s" "$here/corpus/$stem"; do
    if [ -d "$candidate" ]; then
      corpus=$candidate
      break
    fi
  done
  copy="$work/$target"
  mkdir -p "$copy"
  if [ -n "$corpus" ]; then cp -R "$corpus"/. "$copy"/; fi
  echo "== $target: $runs runs, seed 1 =="
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$target" -runs="$runs" -seed=1 -max_len=65536 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$target-" "$copy"
done
