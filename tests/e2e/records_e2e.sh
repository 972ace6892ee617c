#!/usr/bin/env bash
# End-to-end journeys of the course records on the sample data: the installed program in
# tmux, the data file's bytes checked after each step.
# Usage: records_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

case "$journey" in
  add_and_edit)
    start_on_samples
    original="$work/original.dat"
    cp "$samples/korvanel.dat" "$original"
    count=$(tr -cd '\n' < "$original" | wc -c)

    # Add: the new course goes to the end of the file.
    keys 1
    wait_for "C E U   F I L E   M E N U"
    keys a
    wait_for "Record Number $((count + 1))"
    keys 03071996 "Infection Control Update" Tab 1.5 Tab 15 Tab 45.00 Tab AB Tab "evening class"
    wait_for "evening class"
    keys F10
    wait_for "C E U   F I L E   M E N U"
    added="$work/added.dat"
    { cat "$original"
      printf '"03","07","1996","Infection Control Update","1.5","15","45.00","AB","evening class"\r\n'
    } > "$added"
    expect_file "$added" korvanel.dat
    cmp -s "$original" "$data/korvanel.bak" || fail "the backup is not the data file of the start"

    # Edit: the new course is the last line of the list's last screen.
    keys e
    wait_for "Type Letter of Record to Edit"
    screens=$(( (count + 1 + 19) / 20 ))
    for _ in $(seq 2 "$screens"); do keys Space; done
    wait_for "E N D   O F   L I S T"
    last=$(( (count + 1 - 1) % 20 ))
    letter=$(printf "\\$(printf '%03o' $((65 + last)))")
    screen | grep -qF "$letter   03/07/1996  Infection Control Update" ||
      fail "line $letter is not the new course"
    keys "$letter"
    wait_for "Editing Record Number $((count + 1)) of $((count + 1))"
    keys Tab Tab Tab "Infection Control Review"
    wait_for "Infection Control Review"
    keys Escape
    wait_for "Save to CEU data file"
    keys y
    wait_for "C E U   F I L E   M E N U"
    edited="$work/edited.dat"
    { cat "$original"
      printf '"03","07","1996","Infection Control Review","1.5","15","45.00","AB","evening class"\r\n'
    } > "$edited"
    expect_file "$edited" korvanel.dat

    # Leaving the form unchanged writes nothing: the same bytes written again would be a
    # new file (a replace renames a new inode into place), so the inode is compared too.
    inode="$(stat -c %i "$data/korvanel.dat")"
    keys e
    wait_for "Type Letter of Record to Edit"
    keys a
    wait_for "Editing Record Number 1 of"
    keys Escape
    wait_for "C E U   F I L E   M E N U"
    expect_file "$edited" korvanel.dat
    [ "$(stat -c %i "$data/korvanel.dat")" = "$inode" ] || fail "the unchanged form rewrote the data file"

    keys 6
    wait_for "M A I N   M E N U"
    leave_from_menu
    expect_file "$edited" korvanel.dat
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
