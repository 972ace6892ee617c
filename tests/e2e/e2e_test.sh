#!/usr/bin/env bash
# End-to-end journeys: the installed program in tmux on a temporary data directory.
# Usage: e2e_test.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

case "$journey" in
  first_run)
    copy_companions
    start
    set_up_to_menu
    [ -f "$data/korvanel.dat" ] && [ -f "$data/korvanel.arc" ] || fail "data or archive missing"
    [ ! -s "$data/korvanel.dat" ] && [ ! -s "$data/korvanel.arc" ] || fail "not created empty"
    lines=$(tr -cd '\n' < "$data/korvanel.cfg" | wc -c)
    [ "$lines" = 66 ] || fail "the options file has $lines lines"
    head -c 13 "$data/korvanel.cfg" | cmp -s - <(printf '"Ann Smith"\r\n') ||
      fail "the options file does not start with the name"
    # Print flags, report title, sound and factor as a first set-up gives them.
    expected='"X" " " " " "X" "X" " " "X" " " " " " " " " "X" "CONTINUING EDUCATION COURSE REPORT" "ON" 0'
    actual="$(sed -n 11,25p "$data/korvanel.cfg" | tr -d '\r' | paste -sd' ')"
    [ "$actual" = "$expected" ] || fail "options lines 11-25 read: $actual"
    [ "$(sed -n 66p "$data/korvanel.cfg" | tr -d '\r')" = '"NO"' ] || fail "line 66 is not \"NO\""
    leave_from_menu
    ;;
  help)
    copy_companions
    start
    set_up_to_menu
    keys F1
    wait_for "Help:  MAIN MENU"
    keys Escape
    wait_for "M A I N   M E N U"
    screen | grep -qF "Help:  MAIN MENU" && fail "the help window is still shown"
    leave_from_menu
    ;;
  problem_screen)
    copy_companions korvanel.idx
    write_options_file
    printf 'kept\r\n' > "$data/korvanel.dat"
    before="$(listing)"
    start
    wait_for "Strike any key to continue"
    keys x
    wait_for "P R O B L E M"
    screen | grep -qF "KORVANEL.IDX" || fail "the problem screen does not list KORVANEL.IDX"
    keys x
    wait_for_end
    expect_restored_exit
    [ "$(listing)" = "$before" ] || fail "files changed: $(diff <(echo "$before") <(listing))"
    ;;
  second_instance)
    copy_companions
    start
    set_up_to_menu
    before="$(listing)"
    tmux -L "$socket" new-window -t korvanel -d \
      "cd '$data' && '$program' > '$work/second.out' 2>&1; echo \$? > '$work/second.status'"
    wait_until "the second copy did not end" test -s "$work/second.status"
    [ "$(cat "$work/second.status")" = 1 ] || fail "the second copy was not refused"
    grep -qF "already running" "$work/second.out" || fail "no clear message: $(cat "$work/second.out")"
    [ "$(listing)" = "$before" ] || fail "the second copy changed files"
    screen | grep -qF "M A I N   M E N U" || fail "the first copy is disturbed"
    leave_from_menu
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
