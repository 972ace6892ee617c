#!/usr/bin/env bash
# End-to-end journeys of the characters users type beyond ASCII: the installed program in
# tmux in a UTF-8 locale, the stored bytes, the screen and the error beeps checked.
# Usage: characters_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

program_locale=C.UTF-8
home="$work/home"
mkdir -p "$home"
sound="$home/sound.raw"
# The default sound device is a file of samples, so the beeps can be counted.
printf 'pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n' \
  "$sound" > "$home/.asoundrc"

sound_size() { if [ -f "$sound" ]; then stat -c %s "$sound"; else echo 0; fi; }

# The error beeps (100 Hz: half periods of 220.5 samples at 44100 Hz, 44 of them a beep)
# in the samples after byte $1.
beeps_since() {
  tail -c +"$(($1 + 1))" "$sound" 2>/dev/null | od -An -v -td2 -w2 | awk '
    { s = ($1 > 0) }
    NR > 1 && s != p { if (run >= 200 && run <= 225) halves++; run = 0 }
    { p = s; run++ }
    END { if (run >= 200 && run <= 225) halves++; print int((halves + 22) / 44) }'
}

beeps_are() { [ "$(beeps_since "$1")" = "$2" ]; }

# Waits until exactly $2 beeps sounded after byte $1, and checks that no more follow.
expect_beeps() {
  wait_until "not $2 beeps (heard $(beeps_since "$1"))" beeps_are "$1" "$2"
  sleep 0.5
  beeps_are "$1" "$2" || fail "$(beeps_since "$1") beeps, not $2"
}

# Line $1 of the data directory's file $2 (without its CR) holds the UTF-8 text $3 as
# code-page bytes.
expect_line() {
  local want
  want="$(printf '%s' "$3" | iconv -f UTF-8 -t CP437)"
  [ "$(sed -n "${1}p" "$data/$2" | tr -d '\r')" = "$want" ] ||
    fail "line $1 of $2 reads $(sed -n "${1}p" "$data/$2" | iconv -f CP437 -t UTF-8), not $3"
}

case "$journey" in
  accented_input)
    copy_companions
    write_options_file
    cp "$samples/korvanel.dat" "$data/korvanel.dat"
    start_command "$data" env HOME="$home" "$program"
    to_main_menu

    # The personal data: a name kept as typed, letters the code page lacks refused with
    # a beep each, the phone in capitals where the code page has them.
    keys 6
    wait_for "O P T I O N S   M E N U"
    keys 1
    wait_for "PERSONAL DATA"
    mark="$(sound_size)"
    keys -l "José Núñez-Müller"
    wait_for "José Núñez-Müller"
    keys Down
    keys -l "Ærø"
    keys Down
    keys -l "Straße"
    keys Down
    keys -l "£5 €ł"
    wait_for "£5"
    keys Down Down Down Down Down
    keys -l "tél ñ"
    wait_for "tél ñ"
    expect_beeps "$mark" 3
    screen | grep -qE "Position: +Ær *$" || fail "the position does not read Ær"
    screen | grep -qE "Street: +£5 *$" || fail "the street does not read £5"
    keys F10
    wait_for "O P T I O N S   M E N U"
    expect_line 1 korvanel.cfg '"José Núñez-Müller"'
    expect_line 2 korvanel.cfg '"Ær"'
    expect_line 3 korvanel.cfg '"Straße"'
    expect_line 4 korvanel.cfg '"£5"'
    expect_line 9 korvanel.cfg '"TÉL Ñ"'
    # Shown as itself when the form opens again.
    keys 1
    wait_for "PERSONAL DATA"
    wait_for "José Núñez-Müller"
    wait_for "TÉL Ñ"
    keys Escape
    wait_for "O P T I O N S   M E N U"
    keys 6
    wait_for "M A I N   M E N U"

    # A course name and a remark.
    count=$(tr -cd '\n' < "$data/korvanel.dat" | wc -c)
    keys 1
    wait_for "C E U   F I L E   M E N U"
    keys a
    wait_for "Record Number $((count + 1))"
    mark="$(sound_size)"
    keys 03071996
    keys -l "José Núñez-Müller €"
    keys Tab 1 Tab 2 Tab 3 Tab AB Tab
    keys -l "Ærø Straße £5 ł"
    wait_for "Ær Straße £5"
    wait_for "José Núñez-Müller"
    expect_beeps "$mark" 3
    keys F10
    wait_for "C E U   F I L E   M E N U"
    expect_line $((count + 1)) korvanel.dat \
      '"03","07","1996","José Núñez-Müller","1","2","3","AB","Ær Straße £5"'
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
