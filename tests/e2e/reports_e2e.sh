#!/usr/bin/env bash
# End-to-end journeys of the filters, totals and reports on the sample data.
# Usage: reports_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
here="$(cd "$(dirname "$0")" && pwd)"

# The sample data: 64 courses in the data file, 27 in the archive.
use_sample_data() {
  copy_companions
  write_options_file
  cp "$here/../records/data/korvanel.dat" "$data/korvanel.dat"
  cp "$here/data/korvanel.arc" "$data/korvanel.arc"
}

# From the main menu, the report as a text file under the default name, back to the menu.
save_text_report() {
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
}

# The text report of the courses coded M in code page 437, as saved by save_text_report.
expected_text_report() {
  # Line 1 carries today's date ending in column 79; the rest is fixed.
  local first='Ann Smith                          KORVANEL'
  local pad=$((79 - ${#long_date} - ${#first}))
  printf '%s%*s%s\r\n' "$first" "$pad" '' "$long_date"
  cat "$here/data/reports_code_filter_M.txt"
}

# The screen row that holds a text, as captured.
row_with() { screen | grep -F -- "$1" | head -n 1; }

# An archive of $1 generated courses, a third coded AB, the rest C, every fourth with a
# remark.
large_archive() {
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++)
      printf "\"%02d\",\"15\",\"%d\",\"Course number %d\",\"1.5\",\"15\",\"123.45\",\"%s\",\"%s\"\r\n",
        i % 12 + 1, 1950 + i % 100, i, (i % 3 == 0 ? "AB" : "C"), (i % 4 == 0 ? "a remark" : "")
  }' > "$data/korvanel.arc"
}

# Looks at the screen as often as tmux answers, for at most $2 seconds, until the
# extended regular expression $1 matches a row; false when it never does.
seen_soon() {
  local until=$((SECONDS + $2))
  while [ "$SECONDS" -le "$until" ]; do
    screen | grep -qE -- "$1" && return 0
  done
  return 1
}

to_archive_reports() {
  keys 5
  wait_for "A R C H I V E   M E N U"
  keys 3
  wait_for "Return to Archive Menu"
}

case "$journey" in
  code_filter_totals_text_file)
    use_sample_data
    start
    to_main_menu

    with_code_filter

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

    save_text_report
    leave_from_menu
    [ -f "$data/KORVANEL.TXT" ] || fail "no KORVANEL.TXT in the data directory"
    expected_text_report > "$work/expected.txt"
    expect_file "$work/expected.txt" KORVANEL.TXT
    ;;
  text_file_utf8_in_less)
    # Started in a UTF-8 locale, the program writes the same report in UTF-8.
    program_locale=C.UTF-8
    use_sample_data
    start
    to_main_menu
    with_code_filter
    save_text_report
    leave_from_menu
    iconv -f UTF-8 -t UTF-8 "$data/KORVANEL.TXT" > /dev/null ||
      fail "KORVANEL.TXT is not UTF-8"
    expected_text_report | iconv -f CP437 -t UTF-8 > "$work/expected.txt"
    expect_file "$work/expected.txt" KORVANEL.TXT

    # less shows the rules as lines, with no question whether the file is binary.
    fresh_terminal
    start_command "$data" env -u LESSOPEN -u LESSCLOSE -u LESS less KORVANEL.TXT
    rule="$(printf '%.0s═' $(seq 1 80))"
    wait_for "$rule"
    screen_shows "binary" && fail "less asks whether the report is a binary file"
    screen_shows "<CD>" && fail "less shows the rule's bytes as codes"
    screen_shows "^M" && fail "less shows the line ends"
    keys q
    wait_for_end
    ;;
  archive_screen_report)
    use_sample_data
    before="$(listing)"
    start
    to_main_menu

    # A date filter that keeps the archived courses of 2011 to 2013.
    keys 2
    wait_for "F I L T E R S   M E N U"
    keys 3
    wait_for "Enter Beginning Date:"
    keys 01012011 12312013
    keys F10
    wait_for "Date=January 1, 2011 to December 31, 2013"
    keys Escape
    wait_for "M A I N   M E N U"

    keys 5
    wait_for "A R C H I V E   M E N U"
    keys 3
    wait_for "Return to Archive Menu"
    keys v
    wait_for "Course Name/Remarks"
    screen | grep -qE "^(0[1-9]|1[0-2])/[0-3][0-9]/201[4-9]" && fail "a course outside the filter is listed"
    screen | grep -qE "^(0[1-9]|1[0-2])/[0-3][0-9]/201[1-3]" || fail "no course of 2011-2013 is listed"
    # The 14 courses of those years take 24 lines (10 have remarks): two pages.
    screen | grep -qF "E N D   O F   L I S T" && fail "the first page already ends the list"
    keys Space
    wait_for "E N D   O F   L I S T"
    screen | grep -qF "Total of" || fail "no totals line"
    # ENTER there only beeps: the banner stays until ESC.
    keys Enter Escape
    wait_for "R E P O R T S   M E N U"
    keys 4
    wait_for "A R C H I V E   M E N U"
    keys 4
    wait_for "M A I N   M E N U"
    leave_from_menu
    # Reports write nothing; only the backup is made at start-up.
    [ "$(listing | grep -v korvanel.bak)" = "$(echo "$before" | grep -v korvanel.bak)" ] ||
      fail "files changed: $(diff <(echo "$before") <(listing))"
    ;;
  counting_box_large_archive)
    # The pass that counts the courses shows its running number as it goes.
    copy_companions
    write_options_file
    large_archive 200000
    start
    to_main_menu
    to_archive_reports
    keys 3
    wait_for "SAVE TO TEXT FILE"
    keys F10
    seen_soon "Checking Record Number +%?[0-9][0-9,]*" 20 ||
      fail "the counting box never showed a number"
    first="$(row_with "Checking Record Number")"
    seen_soon "Creating Text File|Text File Created" 60 || fail "no text file was written"
    [[ "$first" != *"Checking Record Number       for Match"* ]] || fail "the count was blank"
    wait_for "Text File Created as KORVANEL.TXT"
    keys x
    wait_for "R E P O R T S   M E N U"
    [ "$(grep -c 'Course number' "$data/KORVANEL.TXT")" = 200000 ] ||
      fail "the report does not hold every course"
    keys 4
    wait_for "A R C H I V E   M E N U"
    keys 4
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  no_match_scan_escape)
    # A screen report whose filter selects nothing shows its heading while it reads the
    # archive, and ESC then ends it at once: no "no records" box, back in the menu.
    copy_companions
    write_options_file
    large_archive 300000
    start
    to_main_menu
    keys 2
    wait_for "F I L T E R S   M E N U"
    keys 4
    wait_for "SET CODE FILTER"
    keys Q Enter
    wait_for "Code=Q"
    keys 6
    wait_for "M A I N   M E N U"
    to_archive_reports
    keys v
    seen_soon "Course Name/Remarks" 20 || fail "the report's heading never showed"
    screen_shows "No Records Match" && fail "the scan was over before the heading showed"
    keys Escape
    pressed=$SECONDS
    wait_for "R E P O R T S   M E N U"
    [ $((SECONDS - pressed)) -le 1 ] || fail "ESC took $((SECONDS - pressed)) s"
    screen_shows "No Records Match" && fail "the scan went on to its end"
    keys 4
    wait_for "A R C H I V E   M E N U"
    keys 4
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
