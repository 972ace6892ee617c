#!/usr/bin/env bash
# tools/install-deps.sh on the machines it meets: nothing to do, root, a user with sudo and
# a user on a minimal Debian without sudo. It runs on a PATH of stand-ins only (the
# package query, id, sudo and apt-get record what they were asked), so nothing is
# installed and the result does not depend on who runs the test.
# Usage: install_deps_test.sh
set -euo pipefail
export LC_ALL=C.UTF-8
script="$(cd "$(dirname "$0")/../.." && pwd)/tools/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# $1: the case; $2: the user id id prints; $3: "sudo" when sudo exists; $4: "all" when
# every package counts as installed. Sets out, err, rc and calls (the stand-ins' log).
run_case() {
  local bin="$work/$1/bin"
  mkdir -p "$bin"
  calls="$work/$1/calls"
  : > "$calls"
  cat > "$bin/dpkg-query" <<EOF
#!$(command -v bash)
[ "$4" = all ] && printf 'install ok installed'
EOF
  cat > "$bin/id" <<EOF
#!$(command -v bash)
echo $2
EOF
  # sudo hands its command on, as the real one does; apt-get only records it.
  if [ "$3" = sudo ]; then
    cat > "$bin/sudo" <<EOF
#!$(command -v bash)
echo "sudo \$*" >> "$calls"
exec "\$@"
EOF
  fi
  cat > "$bin/apt-get" <<EOF
#!$(command -v bash)
echo "apt-get \$* DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}" >> "$calls"
EOF
  chmod +x "$bin"/*
  for tool in bash cat env grep; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  rc=0
  PATH="$bin" "$bin/bash" "$script" > "$work/$1/out" 2> "$work/$1/err" || rc=$?
  out="$(cat "$work/$1/out")"
  err="$(cat "$work/$1/err")"
}

check() {
  if ! eval "$2"; then
    echo "FAIL: $1: $2 (status $rc, stderr: $err, calls: $(cat "$calls"))" >&2
    failures=$((failures + 1))
  fi
}

# Nothing missing: nothing asked of anyone, whoever runs it.
run_case installed 1000 "" all
check installed '[ "$rc" = 0 ] && [ -z "$out$err" ] && [ ! -s "$calls" ]'

# Root installs directly, without recommendations and without questions.
run_case root 0 "" none
check root '[ "$rc" = 0 ] && [ -z "$err" ]'
check root 'grep -qx "apt-get update -qq DEBIAN_FRONTEND=noninteractive" "$calls"'
install="$(grep "^apt-get install " "$calls" || true)"
check root '[[ "$install" == "apt-get install -y -qq --no-install-recommends g++ "*" DEBIAN_FRONTEND=noninteractive" ]]'
# What a fresh machine lacks for the manual page and for named fuzzing stacks.
for package in man-db llvm-14 python3; do
  check "root, $package" '[[ " $install " == *" $package "* ]]'
done

# A user with sudo goes through it, and the front end survives sudo's clean environment.
run_case sudo 1000 sudo none
check sudo '[ "$rc" = 0 ]'
check sudo '[ "$(grep -c "^sudo env DEBIAN_FRONTEND=noninteractive apt-get " "$calls")" = 2 ]'
check sudo 'grep -q "^apt-get install .*DEBIAN_FRONTEND=noninteractive$" "$calls"'

# A user without sudo: one line saying what root must run, status 1, nothing run.
run_case no_sudo 1000 "" none
check no_sudo '[ "$rc" = 1 ] && [ -z "$out" ] && [ ! -s "$calls" ]'
check no_sudo '[ "$(printf "%s\n" "$err" | wc -l)" = 1 ]'
check no_sudo '[[ "$err" == *"as root run: apt-get update && apt-get install -y --no-install-recommends g++ "*" llvm-14"* ]]'

[ "$failures" = 0 ] || exit 1
echo "PASS: install-deps.sh"
