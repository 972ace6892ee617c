#!/usr/bin/env bash
# End-to-end journeys of what the terminal shows: the installed program in tmux, seen
# through a second tmux whose terminal lacks bce.
# Usage: terminal_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
cells_awk="$(dirname "$0")/capture_cells.awk"

# The program's tmux ($socket) is attached from the pane of an outer one. The outer
# pane's terminal type has no bce, so the inner tmux must paint every cell it shows,
# cleared or written, with its colours, and the outer capture shows what a user sees.
# The attaching client is told it may draw UTF-8 (-u), or it would draw the boxes with
# line-drawing fallbacks wherever its locale is not UTF-8.
outer=""
start_seen_through() {
  local type="$1"
  fresh_terminal
  start_command "$data" env TERM="$type" "$program"
  tmux -L "$socket" set -g status off >/dev/null
  outer="$socket-outer"
  sockets+=("$outer")
  tmux -f /dev/null -L "$outer" new-session -d -s outer -x 80 -y 25 \
    "env -u TMUX tmux -u -L $(printf %q "$socket") attach -t korvanel"
}

outer_shows_inner() { [ "$(screen)" = "$(tmux -L "$outer" capture-pane -p -t outer)" ]; }

# Waits until the outer terminal shows what the program's tmux holds, then writes the
# outer screen's cells to $1.
seen_cells() {
  wait_until "the outer terminal never showed the program's screen" outer_shows_inner
  tmux -L "$outer" capture-pane -e -N -p -t outer | LC_ALL=C awk -f "$cells_awk" > "$1"
}

case "$journey" in
  tmux_clears_in_colour)
    # tmux clears in the current background although its entry lacks bce, so on its
    # own types the program clears and draws only what differs; on screen-256color it
    # sends every cell. Both must look the same, cell by cell.
    copy_companions
    cp "$samples/korvanel.dat" "$data/korvanel.dat"
    start
    set_up_to_menu
    leave_from_menu
    for type in screen-256color tmux-256color; do
      start_seen_through "$type"
      wait_for "Strike any key to continue"
      tmux -L "$socket" pipe-pane -O -t korvanel "cat > $(printf %q "$work/sent.$type")"
      keys x
      wait_for "M A I N   M E N U"
      seen_cells "$work/$type.menu"
      keys 1
      wait_for "C E U   F I L E   M E N U"
      seen_cells "$work/$type.file-menu"
      keys 3
      wait_for "Type Letter of Record to Delete"
      seen_cells "$work/$type.list"
      keys Escape
      wait_for "C E U   F I L E   M E N U"
      keys Escape
      wait_for "M A I N   M E N U"
      keys 6
      wait_for "O P T I O N S   M E N U"
      keys 5
      wait_for "C O L O R S   M E N U"
      seen_cells "$work/$type.colours"
      keys 8
      wait_for "O P T I O N S   M E N U"
      keys 1
      wait_for "PERSONAL DATA"
      seen_cells "$work/$type.form"
      keys Escape
      wait_for "O P T I O N S   M E N U"
      keys 6
      wait_for "M A I N   M E N U"
      seen_cells "$work/$type.menu-again"
      tmux -L "$socket" pipe-pane -t korvanel
      leave_from_menu
    done
    for name in menu file-menu list colours form menu-again; do
      cmp -s "$work/screen-256color.$name" "$work/tmux-256color.$name" ||
        fail "the $name looks different in tmux-256color (row column glyph fg/bold bg blink reverse underline):
$(diff "$work/screen-256color.$name" "$work/tmux-256color.$name" | head -10)"
    done
    # Clearing must have saved bytes, or the journey compared two ways of sending
    # every cell.
    spaces=$(wc -c < "$work/sent.screen-256color")
    cleared=$(wc -c < "$work/sent.tmux-256color")
    [ "$cleared" -lt $((spaces * 9 / 10)) ] ||
      fail "tmux-256color took $cleared bytes, screen-256color $spaces: the clears were not used"
    ;;
  *)
    fail "no journey $journey"
    ;;
esac
