#!/usr/bin/env bash
# Installs the Debian 12 packages KORVANEL needs to build, run and test. Safe to re-run.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  libncurses-dev libasound2-dev
  libcups2-dev cups-daemon cups-client
  googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
  groff-base
  tmux clang libclang-rt-14-dev
  strace
  less
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
