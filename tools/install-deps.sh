#!/usr/bin/env bash
# Installs the Debian 12 packages KORVANEL needs to build, run and test. Safe to re-run.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  libncurses-dev libasound2-dev
  libcups2-dev cups-daemon cups-client
  cups-ipp-utils cups-filters poppler-utils dbus python3-fonttools fontconfig fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
  groff-base
  tmux clang libclang-rt-14-dev
  strace
  less
  python3
  man-db
  llvm-14
  lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  # A minimal Debian has no sudo: say what root has to run instead of failing on it.
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: missing packages; as root run: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
# Given on the command line: sudo would drop it from the environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
