#!/usr/bin/env bash
# End-to-end journeys of the filters, totals and reports on the sample data.
# Usage: reports_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
here="$(cd "$(dirname "$0")" && pwd)"

# The sample data: 64 courses in the data file.
use_sample_data() {
  copy_companions
  write_options_file
  cp "$here/../records/data/korvanel.dat" "$data/korvanel.dat"
  : > "$data/korvanel.arc"
}

# The screen row that holds a text, as captured.
row_with() { screen | grep -F -- "$1" | head -n 1; }

case "$journey" in
  code_filter_totals_text_file)
    use_sample_data
    start
    wait_for "Strike any key to continue"
    keys x
    wait_for "M A I N   M E N U"

    # Code filter M.
    keys 2
    wait_for "F I L T E R S   M E N U"
    keys 4
    wait_for "SET CODE FILTER"
    keys M Enter
    wait_for "Code=M"
    keys 6
    wait_for "M A I N   M E N U"

    # The totals of the twelve courses coded M.
    keys 3
    wait_for "CUMULATIVE TOTALS"
    [[ "$(row_with "Total Number of Courses:")" == *"Total Number of Courses:              12" ]] ||
      fail "course count: $(row_with "Total Number of Courses:")"
    [[ "$(row_with "Total Cost:")" == *'Total Cost:                   $   702.50' ]] ||
      fail "total cost: $(row_with "Total Cost:")"
    [[ "$(row_with "Total Number of Hours:")" == *"Total Number of Hours:             115.0" ]] ||
      fail "total hours: $(row_with "Total Number of Hours:")"
    keys x
    wait_for "M A I N   M E N U"

    # The report as a text file under the default name.
    keys 4
    wait_for "R E P O R T S   M E N U"
    keys 3
    wait_for "SAVE TO TEXT FILE"
    # The long date is taken now, so the file and the expectation share the same day.
    long_date="$(LC_ALL=C date '+%B %-d, %Y')"
    keys F10
    wait_for "Text File Created as KORVANEL.TXT"
    keys x
    wait_for "R E P O R T S   M E N U"
    keys 4
    wait_for "M A I N   M E N U"
    leave_from_menu

    # Line 1 carries today's date ending in column 79; the rest is fixed.
    first='Ann Smith                          KORVANEL'
    pad=$((79 - ${#long_date} - ${#first}))
    {
      printf '%s%*s%s\r\n' "$first" "$pad" '' "$long_date"
      cat "$here/data/reports_code_filter_M.txt"
    } > "$work/expected.txt"
    [ -f "$data/KORVANEL.TXT" ] || fail "no KORVANEL.TXT in the data directory"
    cmp "$work/expected.txt" "$data/KORVANEL.TXT" ||
      fail "KORVANEL.TXT differs: $(diff <(cat -A "$work/expected.txt") <(cat -A "$data/KORVANEL.TXT") | head -20)"
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
