#!/usr/bin/env bash
# End-to-end journeys of the record operations on the sample data: delete and archive (one
# record and a group), every sort, undo and purge from the two record menus, the files'
# bytes checked after each step.
# Usage: recordops_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

# The records of a file in the order the sort gives them, by field D (date), N (name) or
# C (codes) and direction A or D: the same diminishing-gap insertion the program runs,
# written again here from its steps, the keys compared byte by byte (names and codes in
# capitals, a-z only; no codes: character 127 ascending, a blank descending).
sorted_by() {
  LC_ALL=C awk -F'","' -v field="$1" -v direction="$2" '
    {
      line[NR] = $0
      if (field == "D") {
        key[NR] = $3 substr($1, 2) $2
      } else if (field == "N") {
        key[NR] = toupper($4)
      } else if ($8 ~ /^ *$/) {
        key[NR] = (direction == "A") ? "\177" : " "
      } else {
        key[NR] = toupper($8)
      }
    }
    END {
      n = NR
      gap = n
      while (gap > 1) {
        gap = int(gap / 2 + 0.5)
        for (i = 1; i <= gap; i++) {
          for (j = i; j <= n - gap; j += gap) {
            heldLine = line[j + gap]; heldKey = key[j + gap]; k = j
            while (k >= 1) {
              if (direction == "A" && ("" key[k]) <= ("" heldKey)) break
              if (direction == "D" && ("" key[k]) >= ("" heldKey)) break
              line[k + gap] = line[k]; key[k + gap] = key[k]; k -= gap
            }
            line[k + gap] = heldLine; key[k + gap] = heldKey
          }
        }
      }
      for (r = 1; r <= n; r++) print line[r]
    }' "$3"
}

# The lines of a file whose codes hold (with_code) or lack (without_code) a character.
with_code() { LC_ALL=C awk -F'","' -v c="$1" 'index($8, c) > 0' "$2"; }
without_code() { LC_ALL=C awk -F'","' -v c="$1" 'index($8, c) == 0' "$2"; }

# Sets the code filter from the main menu and comes back to it.
set_code_filter() {
  keys 2
  wait_for "F I L T E R S   M E N U"
  keys 4
  wait_for "Enter Code Filter:"
  keys C-d "$1" Enter
  wait_for "Code=$1"
  keys Escape
  wait_for "M A I N   M E N U"
}

# The sample courses in the data directory and an archive that already holds records (the
# last three of them), both copied to original.dat and original.arc in the work directory;
# the program started up to its main menu.
start_with_archive() {
  copy_companions
  write_options_file
  cp "$samples/korvanel.dat" "$data/korvanel.dat"
  tail -n 3 "$samples/korvanel.dat" > "$data/korvanel.arc"
  cp "$data/korvanel.dat" "$work/original.dat"
  cp "$data/korvanel.arc" "$work/original.arc"
  start
  wait_for "Strike any key to continue"
  keys x
  wait_for "M A I N   M E N U"
}

# Undo from the CEU file menu: the data file is original.dat again, the backup unchanged
# and the archive file as given ($1): undo never touches it.
undo_to_start() {
  keys u
  wait_for "Proceed with UNDO"
  keys y
  wait_for "Changes Successfully Undone"
  keys x
  wait_for "C E U   F I L E   M E N U"
  expect_file "$work/original.dat" korvanel.dat
  expect_file "$work/original.dat" korvanel.bak
  expect_file "$1" korvanel.arc
}

case "$journey" in
  sort_archive_undo)
    start_with_archive
    original="$work/original.dat"
    original_archive="$work/original.arc"

    # Sort by name, ascending.
    keys 1
    wait_for "C E U   F I L E   M E N U"
    keys s
    wait_for "SORT OPTIONS"
    keys n
    keys F10
    wait_for "C E U   F I L E   M E N U"
    sorted="$work/sorted.dat"
    sorted_by N A "$original" > "$sorted"
    [ "$(wc -l < "$sorted")" = "$(wc -l < "$original")" ] || fail "the expected order lost lines"
    cmp -s "$sorted" "$original" && fail "the sample was already in name order"
    expect_file "$sorted" korvanel.dat
    expect_file "$original" korvanel.bak

    # Archive the first record of the list: it goes to the end of the archive.
    keys 6
    wait_for "M A I N   M E N U"
    keys 5
    wait_for "A R C H I V E   M E N U"
    keys a
    wait_for "Type Letter of Record to Delete (* = ALL)"
    keys a
    wait_for "record(s) have been archived"
    keys x
    wait_for "A R C H I V E   M E N U"
    kept="$work/kept.dat"
    archived="$work/archived.arc"
    tail -n +2 "$sorted" > "$kept"
    { cat "$original_archive"; head -n 1 "$sorted"; } > "$archived"
    expect_file "$kept" korvanel.dat
    expect_file "$archived" korvanel.arc

    # Undo: the data file is the one of the start again; the archive keeps its copy.
    keys 4
    wait_for "M A I N   M E N U"
    keys 1
    wait_for "C E U   F I L E   M E N U"
    undo_to_start "$archived"

    # Purge: the archive is emptied, the data file untouched.
    keys 6
    wait_for "M A I N   M E N U"
    keys 5
    wait_for "A R C H I V E   M E N U"
    keys p
    wait_for "Proceed with PURGE"
    keys y
    wait_for "Archive File Successfully Purged"
    keys x
    wait_for "A R C H I V E   M E N U"
    [ -f "$data/korvanel.arc" ] && [ ! -s "$data/korvanel.arc" ] || fail "the archive is not empty"
    expect_file "$original" korvanel.dat

    keys 4
    wait_for "M A I N   M E N U"
    leave_from_menu
    expect_file "$original" korvanel.dat
    ;;
  delete_group_sorts)
    start_with_archive
    original="$work/original.dat"
    archive="$work/archive.arc"
    expected="$work/expected.dat"
    next="$work/next.dat"
    cp "$work/original.arc" "$archive"

    # One record, the second of the list, goes without a question.
    keys 1
    wait_for "C E U   F I L E   M E N U"
    keys d
    wait_for "Type Letter of Record to Delete (* = ALL)"
    keys b
    wait_for "record(s) have been deleted"
    screen | grep -qF "║    1 record(s) have been deleted  ║" || fail "the count is not in its place"
    keys x
    wait_for "C E U   F I L E   M E N U"
    sed 2d "$original" > "$expected"
    expect_file "$expected" korvanel.dat
    expect_file "$original" korvanel.bak

    # Every record with the code L goes, also those beyond the screen where * was typed.
    [ "$(tail -n +21 "$expected" | with_code L /dev/stdin | wc -l)" -gt 0 ] ||
      fail "the code L matches nothing beyond the first screen"
    keys 6
    wait_for "M A I N   M E N U"
    set_code_filter L
    keys 1
    wait_for "C E U   F I L E   M E N U"
    keys d
    wait_for "Type Letter of Record to Delete (* = ALL)"
    keys '*'
    wait_for "Continue with Group Deletion (Yes/No)?"
    keys y
    wait_for "║  $(printf %3d "$(with_code L "$expected" | wc -l)") record(s) have been deleted  ║"
    keys x
    wait_for "C E U   F I L E   M E N U"
    without_code L "$expected" > "$next"
    mv "$next" "$expected"
    expect_file "$expected" korvanel.dat
    expect_file "$archive" korvanel.arc

    # Every record with the code M goes to the end of the archive, in table order.
    keys 6
    wait_for "M A I N   M E N U"
    set_code_filter M
    keys 5
    wait_for "A R C H I V E   M E N U"
    keys a
    wait_for "Type Letter of Record to Delete (* = ALL)"
    keys '*'
    wait_for "Continue with Group Archive (Yes/No)?"
    keys y
    wait_for "║  $(printf %3d "$(with_code M "$expected" | wc -l)") record(s) have been archived  ║"
    keys x
    wait_for "A R C H I V E   M E N U"
    with_code M "$expected" >> "$archive"
    without_code M "$expected" > "$next"
    mv "$next" "$expected"
    expect_file "$expected" korvanel.dat
    expect_file "$archive" korvanel.arc

    # Each sort, in either case, on the order the one before left.
    keys 4
    wait_for "M A I N   M E N U"
    keys 1
    wait_for "C E U   F I L E   M E N U"
    for answers in "d d" "N a" "n D" "c A" "C d" "D A"; do
      set -- $answers
      keys s
      wait_for "SORT OPTIONS"
      keys "$1" "$2" F10
      wait_for "C E U   F I L E   M E N U"
      sorted_by "${1^^}" "${2^^}" "$expected" > "$next"
      cmp -s "$next" "$expected" && fail "sort $answers left the order as it was"
      mv "$next" "$expected"
      expect_file "$expected" korvanel.dat
    done

    # Undo brings back the data file of the start; the archive keeps what it took.
    undo_to_start "$archive"
    keys 6
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
