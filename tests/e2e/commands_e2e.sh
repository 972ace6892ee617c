#!/usr/bin/env bash
# End-to-end journeys of the command-line verbs: through the installed launcher (which
# chooses the data directory and passes the verb on) and beside a running program.
# Usage: commands_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
here="$(cd "$(dirname "$0")" && pwd)"
export LC_ALL=C.UTF-8

use_sample_data() {
  copy_companions
  write_options_file
  cp "$here/../records/data/korvanel.dat" "$data/korvanel.dat"
  cp "$here/data/korvanel.arc" "$data/korvanel.arc"
  chmod u+w "$data"/*
}

# Runs the launcher with the given words from directory $1, in an environment of its own
# (HOME in the run's directory); its output and status land in $work/run.*.
run_launcher() {
  local dir="$1"
  shift
  set +e
  (cd "$dir" && env -i PATH=/usr/bin:/bin HOME="$work/home" LC_ALL=C.UTF-8 \
    "$launcher" "$@" > "$work/run.out" 2> "$work/run.err")
  echo $? > "$work/run.status"
  set -e
}
ran() { [ "$(cat "$work/run.status")" = "$1" ] || fail "status $(cat "$work/run.status"), not $1: $(cat "$work/run.err")"; }

case "$journey" in
  launcher_dispatch)
    use_sample_data
    mkdir -p "$work/home"
    # In a directory with the program's files, a verb without DIR works on them, and a
    # relative --output is written where the caller stands.
    run_launcher "$data" export --codes E --output ethics.csv
    ran 0
    [ -f "$data/ethics.csv" ] || fail "no ethics.csv in the current directory"
    head -1 "$data/ethics.csv" | grep -qF 'date,course,units,hours,cost,codes,remarks' ||
      fail "ethics.csv: $(head -1 "$data/ethics.csv")"
    # The verb's own help, not the launcher's.
    run_launcher "$data" summary --help
    ran 0
    grep -qF "Usage: korvanel summary" "$work/run.out" || fail "summary --help: $(cat "$work/run.out")"
    # A named DIR relative to the caller.
    mkdir "$work/elsewhere"
    run_launcher "$work/elsewhere" summary --from 2020-01-01 --to 2025-12-31 --need 30 ../data
    ran 0
    tail -1 "$work/run.out" | grep -qx "met" || fail "summary: $(cat "$work/run.out")"
    run_launcher "$work/elsewhere" summary --from 2020-01-01 --to 2025-12-31 --need 3000 ../data
    ran 1
    tail -1 "$work/run.out" | grep -qx "short" || fail "summary: $(cat "$work/run.out")"
    # Without own files and without DIR: ~/korvanel-data, which a verb never creates.
    run_launcher "$work/elsewhere" export
    ran 1
    grep -qF "$work/home/korvanel-data: no such data directory" "$work/run.err" ||
      fail "export without a directory: $(cat "$work/run.err")"
    [ ! -e "$work/home/korvanel-data" ] || fail "a verb created the data directory"
    [ -z "$(ls -A "$work/elsewhere")" ] || fail "a verb left files: $(ls -A "$work/elsewhere")"
    # A usage error is status 2.
    run_launcher "$data" archive
    ran 2
    grep -qF "Try 'korvanel archive --help'" "$work/run.err" || fail "archive: $(cat "$work/run.err")"
    ;;
  refused_while_running)
    use_sample_data
    cp "$data/korvanel.dat" "$data/korvanel.bak"
    printf 'date,course\r\n2024-01-01,New\r\n' > "$work/in.csv"
    start
    to_main_menu
    before="$(listing)"
    for verb in "import $work/in.csv" "archive --before 2022-01-01"; do
      set +e
      # shellcheck disable=SC2086
      "$program" $verb "$data" > "$work/verb.out" 2>&1
      rc=$?
      set -e
      [ "$rc" = 1 ] || fail "$verb while the program runs: status $rc"
      grep -qF "already running" "$work/verb.out" || fail "$verb: $(cat "$work/verb.out")"
    done
    # Reading verbs need no lock.
    "$program" export "$data" > "$work/export.csv" || fail "export while the program runs"
    [ "$(wc -l < "$work/export.csv")" = 65 ] || fail "export: $(wc -l < "$work/export.csv") lines"
    [ "$(listing)" = "$before" ] || fail "a refused verb changed files"
    leave_from_menu
    # Once it has ended, the import goes through.
    "$program" import "$work/in.csv" "$data" > "$work/verb.out" 2>&1 || fail "import: $(cat "$work/verb.out")"
    [ "$(wc -l < "$data/korvanel.dat")" = 65 ] || fail "import after the end"
    ;;
  archive_over_300)
    # A 400-course data file: the screens keep it unchanged; the verb brings it under 300.
    use_sample_data
    : > "$data/korvanel.arc"
    for i in $(seq 1 400); do
      printf '"06","15","%d","Course %d","1","10","","A",""\r\n' $((1990 + i % 40)) "$i"
    done > "$data/korvanel.dat"
    "$program" archive --before 2005-01-01 "$data" > "$work/verb.out" 2>&1 || fail "archive: $(cat "$work/verb.out")"
    grep -qF "150 courses moved" "$work/verb.out" || fail "archive: $(cat "$work/verb.out")"
    [ "$(wc -l < "$data/korvanel.dat")" = 250 ] || fail "data file: $(wc -l < "$data/korvanel.dat") lines"
    [ "$(wc -l < "$data/korvanel.arc")" = 150 ] || fail "archive: $(wc -l < "$data/korvanel.arc") lines"
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
