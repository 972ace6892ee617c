#!/usr/bin/env bash
# Builds KORVANEL, installs it inside the repository (out/) as `cmake --install` installs
# it anywhere, and starts it through the installed launcher: `tools/run.sh [DIR]` is
# `korvanel [DIR]` (see docs/korvanel.1.in): the program runs in DIR, or in the current
# directory when that holds files named korvanel.*, or in ~/korvanel-data.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$repo/out"
build="$repo/build/release"

# The install prefix is configured, not only passed at install time, so the directory
# built into the program (named when share/korvanel is not at its place relative to the
# program, ../../share/korvanel) is out/.
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DKORVANEL_TESTS=OFF -DKORVANEL_BENCHMARKS=OFF >/dev/null
cmake --build "$build"
cmake --install "$build" >/dev/null
exec "$prefix/bin/korvanel" "$@"
