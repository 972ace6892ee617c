#!/usr/bin/env bash
# End-to-end journeys through the options menu: the installed program in tmux.
# Usage: options_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

# The screen with its colours as escape sequences.
coloured_screen() { tmux -L "$socket" capture-pane -e -p -t korvanel; }

# True when the top row of the screen, with its colours, holds the text $1.
top_row_shows() { coloured_screen | head -1 | grep -qF -- "$1"; }

line_reads() { [ "$(sed -n "${1}p" "$data/korvanel.cfg" 2>/dev/null | tr -d '\r')" = "$2" ]; }

# Waits until line $1 of the options file reads $2 (the file is replaced, not edited).
wait_for_line() { wait_until "line $1 of the options file never read $2" line_reads "$1" "$2"; }

# The options file without line $1, to see that nothing else changed.
all_but_line() { sed "${1}d" "$data/korvanel.cfg"; }

check_66_lines() {
  local lines crlf
  lines=$(tr -cd '\n' < "$data/korvanel.cfg" | wc -c)
  crlf=$(grep -c $'\r$' "$data/korvanel.cfg" || true)
  [ "$lines" = 66 ] && [ "$crlf" = 66 ] || fail "the options file has $lines lines, $crlf with CR LF"
}

case "$journey" in
  colour_scheme_restart)
    copy_companions
    start
    set_up_to_menu
    # The Default colours: the border blue on cyan, as the first start sets them.
    top_row_shows $'\e[34m\e[46m ╔' || fail "the first menu is not in the Default colours"
    keys 6
    wait_for "O P T I O N S   M E N U"
    keys 5
    wait_for "C O L O R S   M E N U"
    before="$(all_but_line 66 | sed 26,65d)"
    keys 2
    # 2nd Alternate: Border 13 on 5, Border Title 7 on 1.
    wait_for_line 26 13
    expected="13 5 11 5 7 1 0 7 15 3 1 3 11 3 14 3 15 3 14 2 15 7 8 0 15 0 10 0 12 4 14 4 11 4 15 1 11 1 14 1"
    actual="$(sed -n 26,65p "$data/korvanel.cfg" | tr -d '\r' | paste -sd' ')"
    [ "$actual" = "$expected" ] || fail "options lines 26-65 read: $actual"
    [ "$(sed -n 66p "$data/korvanel.cfg" | tr -d '\r')" = '"NO"' ] || fail "line 66 is not \"NO\""
    [ "$(all_but_line 66 | sed 26,65d)" = "$before" ] || fail "lines 1-25 changed"
    check_66_lines
    wait_until "the colours menu is not drawn in the new colours" top_row_shows $'\e[95m\e[45m ╔'
    keys 8
    wait_for "O P T I O N S   M E N U"
    keys 6
    wait_for "M A I N   M E N U"
    leave_from_menu

    # A new start draws the main menu in the saved colours.
    fresh_terminal
    start
    wait_for "Strike any key to continue"
    keys x
    wait_for "M A I N   M E N U"
    top_row_shows $'\e[95m\e[45m ╔' || fail "the border is not in the saved colours after a restart"
    coloured_screen | sed -n 2p | grep -qF $'\e[37m\e[44m KORVANEL ' || fail "the title is not in the saved colours after a restart"
    leave_from_menu
    ;;
  sound_toggle)
    copy_companions
    start
    set_up_to_menu
    wait_for_line 24 '"ON"'
    keys 6
    wait_for "O P T I O N S   M E N U"
    keys 3
    wait_for "Sound effects are currently ON"
    wait_for "Turn sound effects OFF (Yes/No)?"
    before="$(all_but_line 24)"
    keys y Enter
    wait_for "O P T I O N S   M E N U"
    wait_for_line 24 '"OFF"'
    [ "$(all_but_line 24)" = "$before" ] || fail "switching sound off changed other lines"
    check_66_lines
    keys 3
    wait_for "Sound effects are currently OFF"
    wait_for "Turn sound effects ON (Yes/No)?"
    keys Enter  # the N left as it is: nothing changes
    wait_for "O P T I O N S   M E N U"
    [ "$(sed -n 24p "$data/korvanel.cfg" | tr -d '\r')" = '"OFF"' ] || fail "N switched the sound"
    keys 3
    wait_for "Sound effects are currently OFF"
    keys y F10
    wait_for "O P T I O N S   M E N U"
    wait_for_line 24 '"ON"'
    [ "$(all_but_line 24)" = "$before" ] || fail "switching sound on changed other lines"
    check_66_lines
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  *)
    fail "no journey called $journey"
    ;;
esac
