#!/usr/bin/env bash
# Builds KORVANEL, installs it inside the repository (out/), prepares a data directory
# (default ~/korvanel-data, or the first argument) with the companion files, and starts
# the program there.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$repo/out"
build="$repo/build/release"
data="${1:-$HOME/korvanel-data}"

# The install prefix is configured, not only passed at install time, so the program
# names the directory its companion files really came from.
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DKORVANEL_TESTS=OFF -DKORVANEL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target korvanel companion_files
cmake --install "$build" >/dev/null

mkdir -p "$data"
for name in korvanel.err korvanel.hlp korvanel.idx; do
  # A file already there under any spelling of its name is the user's and stays.
  # (-print -quit rather than a pipe into grep -q: with pipefail a find cut short by the
  # closed pipe would count as "not found" and the user's file would be overwritten.)
  if [ -z "$(find "$data" -maxdepth 1 -iname "$name" -print -quit)" ]; then
    cp "$prefix/share/korvanel/$name" "$data/$name"
  fi
done

cd "$data"
exec "$prefix/bin/korvanel"
