#!/usr/bin/env bash
# End-to-end journeys of the start-up: hostile files in place of the program's files, a
# data file that went missing while its backup still holds the courses, and a window one
# row too small.
# Usage: startup_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

course_lines() {
  printf '"03","07","1996","Infection Control Update","1.5","15","45.00","AB","evening class"\r\n'
  printf '"11","30","1995","<<< No Course Name Entered >>>","","0.0","","",""\r\n'
}

case "$journey" in
  small_window)
    # In the default 80 x 24 window the notice names both sizes and the way out; Ctrl-C
    # and ESC end the program there with the terminal given back and no file written,
    # and nothing goes on behind the notice. Enlarged, the window shows the title screen.
    copy_companions
    write_options_file
    course_lines > "$data/korvanel.dat"
    before="$(listing)"
    for leave in C-c Escape; do
      fresh_terminal
      terminal_rows=24 start
      wait_for "KORVANEL needs a window of 80 x 25; this one is 80 x 24."
      wait_for "Please enlarge the window, or press ESC or Ctrl-C to leave KORVANEL."
      # Longer than the title screen waits for a key.
      [ "$leave" = Escape ] || sleep 11
      keys x Enter F1 "$leave"
      wait_for_end
      expect_restored_exit
      [ "$(listing)" = "$before" ] || fail "$leave: files were written: $(listing)"
    done
    fresh_terminal
    terminal_rows=24 start
    wait_for "this one is 80 x 24."
    tmux -L "$socket" resize-window -t korvanel -y 25
    to_main_menu
    leave_from_menu
    ;;
  fifo_in_place)
    # A FIFO without a writer would hold a blocking open for good; the program must name
    # the file and let the user leave, with nothing written.
    copy_companions
    write_options_file
    course_lines > "$data/korvanel.bak"
    printf '' > "$data/korvanel.arc"
    mkfifo "$data/korvanel.dat"
    before="$(cd "$data" && ls -l --time-style=+%s korvanel.bak korvanel.arc korvanel.cfg)"
    start
    wait_for "Strike any key to continue"
    keys x
    wait_for "cannot use its file korvanel.dat:"
    wait_for "Error 75: not a plain file, too large to read, or out of reach."
    keys n
    wait_for_end
    expect_restored_exit
    [ -p "$data/korvanel.dat" ] || fail "the FIFO was replaced"
    after="$(cd "$data" && ls -l --time-style=+%s korvanel.bak korvanel.arc korvanel.cfg)"
    [ "$before" = "$after" ] || fail "files changed: $after"
    ;;
  restore_missing_data_file)
    copy_companions
    write_options_file
    course_lines > "$data/korvanel.bak"
    printf '' > "$data/korvanel.arc"
    start
    wait_for "Strike any key to continue"
    keys x
    wait_for "from an earlier run holds 2 courses that can be read."
    wait_for "Restore the courses from the backup (Y/N)?"
    [ ! -e "$data/korvanel.dat" ] || fail "the data file was written before the answer"
    keys y
    wait_for "M A I N   M E N U"
    cmp -s "$data/korvanel.dat" <(course_lines) || fail "the data file is not the backup's copy"
    cmp -s "$data/korvanel.bak" <(course_lines) || fail "the backup changed"
    leave_from_menu
    ;;
  *)
    fail "unknown journey $journey"
    ;;
esac
