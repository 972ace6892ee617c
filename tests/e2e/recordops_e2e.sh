#!/usr/bin/env bash
# End-to-end journeys of the record operations on the sample data: sort, archive, undo
# and purge from the two record menus, the files' bytes checked after each step.
# Usage: recordops_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

samples="$(cd "$(dirname "$0")/../records/data" && pwd)"

# The file must hold exactly these bytes.
expect_file() {
  cmp -s "$1" "$data/$2" ||
    fail "$2 differs: $(diff <(cat -A "$1") <(cat -A "$data/$2") | head -5)"
}

# The records of a file in the order a sort by name, ascending, gives them: the same
# diminishing-gap insertion the program runs, written again here from its steps, with the
# names in capitals (a-z only) compared byte by byte.
sorted_by_name() {
  LC_ALL=C awk -F'","' '
    { line[NR] = $0; key[NR] = toupper($4) }
    END {
      n = NR
      gap = n
      while (gap > 1) {
        gap = int(gap / 2 + 0.5)
        for (i = 1; i <= gap; i++) {
          for (j = i; j <= n - gap; j += gap) {
            heldLine = line[j + gap]; heldKey = key[j + gap]; k = j
            while (k >= 1 && !(("" key[k]) <= ("" heldKey))) {
              line[k + gap] = line[k]; key[k + gap] = key[k]; k -= gap
            }
            line[k + gap] = heldLine; key[k + gap] = heldKey
          }
        }
      }
      for (r = 1; r <= n; r++) print line[r]
    }' "$1"
}

case "$journey" in
  sort_archive_undo)
    copy_companions
    write_options_file
    cp "$samples/korvanel.dat" "$data/korvanel.dat"
    # An archive that already holds records.
    tail -n 3 "$samples/korvanel.dat" > "$data/korvanel.arc"
    original="$work/original.dat"
    original_archive="$work/original.arc"
    cp "$data/korvanel.dat" "$original"
    cp "$data/korvanel.arc" "$original_archive"
    start
    wait_for "Strike any key to continue"
    keys x
    wait_for "M A I N   M E N U"

    # Sort by name, ascending.
    keys 1
    wait_for "C E U   F I L E   M E N U"
    keys s
    wait_for "SORT OPTIONS"
    keys n
    keys F10
    wait_for "C E U   F I L E   M E N U"
    sorted="$work/sorted.dat"
    sorted_by_name "$original" > "$sorted"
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
    keys u
    wait_for "Proceed with UNDO"
    keys y
    wait_for "Changes Successfully Undone"
    keys x
    wait_for "C E U   F I L E   M E N U"
    expect_file "$original" korvanel.dat
    expect_file "$archived" korvanel.arc
    expect_file "$original" korvanel.bak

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
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
