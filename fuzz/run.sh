#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each for a fixed number of runs with a
# fixed seed on a copy of its corpus, so that a run never changes the repository and CI
# gets the same result every time. KORVANEL_FUZZ_BUILD overrides the build directory.
#
# For a longer local run give a time budget in seconds per target: fuzz/run.sh 600
# (random seed, no run limit; the corpus copy is still thrown away).
set -euo pipefail
budget=${1:-}
if [ -n "$budget" ] && ! [[ "$budget" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh [seconds per target]" >&2
  exit 2
fi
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

# A crash prints its stack with function names only through a symbolizer; Debian's llvm-14
# has it under a versioned name, and only the llvm package puts the plain one on PATH.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
  for symbolizer in "$(command -v llvm-symbolizer || true)" /usr/lib/llvm-14/bin/llvm-symbolizer; do
    if [ -n "$symbolizer" ] && [ -x "$symbolizer" ]; then
      export ASAN_SYMBOLIZER_PATH="$symbolizer"
      break
    fi
  done
fi
[ -n "${ASAN_SYMBOLIZER_PATH:-}" ] || echo "fuzz/run.sh: no llvm-symbolizer (package llvm-14): stacks will show addresses only" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

for target in "${targets[@]}"; do
  # help_index_fuzz reads corpus/help_index; record_reader_fuzz corpus/records and
  # options_reader_fuzz corpus/options.
  stem=${target%%_*}
  corpus=""
  for candidate in "$here/corpus/${target%_fuzz}" "$here/corpus/${stem}s" "$here/corpus/$stem"; do
    if [ -d "$candidate" ]; then
      corpus=$candidate
      break
    fi
  done
  copy="$work/$target"
  mkdir -p "$copy"
  if [ -n "$corpus" ]; then cp -R "$corpus"/. "$copy"/; fi
  if [ -n "$budget" ]; then
    limits=(-max_total_time="$budget")
    echo "== $target: $budget seconds =="
  else
    limits=(-runs="$runs" -seed=1)
    echo "== $target: $runs runs, seed 1 =="
  fi
  # The companion files are a few kilobytes; longer inputs would only slow their runs.
  case "$target" in
    help_* | error_*) max_len=16384 ;;
    *) max_len=65536 ;;
  esac
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$target" "${limits[@]}" -max_len="$max_len" -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$target-" "$copy"
done
