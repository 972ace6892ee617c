#!/usr/bin/env bash
# End-to-end journeys of the install: the launcher `korvanel [DIR]` choosing, creating and
# filling the data directory, its options and errors, the manual page, and the Debian
# package unpacked into a temporary root and checked by lintian.
# Usage: install_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

home="$work/home"
share="$prefix/share/korvanel"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

# Starts the launcher with its arguments in the terminal, from directory $1, with HOME
# pointed at the journey's own home.
start_launcher() {
  local dir="$1"
  shift
  start_command "$dir" env HOME="$home" "$launcher" "$@"
}

# Runs the launcher outside the terminal, from directory $1; keeps its status, standard
# output and standard error.
run_launcher() {
  local dir="$1"
  shift
  rc=0
  (cd "$dir" && HOME="$home" "$launcher" "$@" > "$work/out" 2> "$work/err" < /dev/null) || rc=$?
}

# Runs the launcher in the terminal, from directory $1, until it ends; keeps its status
# and standard error, as run_launcher does.
run_launcher_in_terminal() {
  local dir="$1"
  shift
  fresh_terminal
  start_command "$dir" bash -c '"$@" 2> "$0"' "$work/err" env HOME="$home" "$launcher" "$@"
  wait_for_end
  rc="$(cat "$status")"
}

# Builds the Debian package into $work/package; $deb names it.
build_package() {
  command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || fail "cpack and dpkg-deb are needed"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
  deb="$(find "$work/package" -maxdepth 1 -name 'korvanel_*.deb')"
  [ -f "$deb" ] || fail "cpack made no package: $(cat "$work/cpack.log")"
}

# Names of the entries of a directory, one a line, sorted.
names() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort); }

# Fails unless directory $1 holds each companion file as a whole copy of the installed one.
expect_companions_copied() {
  local name
  for name in korvanel.err korvanel.hlp korvanel.idx; do
    cmp -s "$share/$name" "$1/$name" || fail "$1/$name is not a copy of the installed file"
  done
}

# The product information names the data directory and the installed companion files.
expect_product_info() {
  keys 7
  wait_for "P R O D U C T   I N F O R M A T I O N"
  screen | grep -qF -- "$1" || fail "the product information does not name the data directory $1"
  screen | grep -qF -- "$2" || fail "the product information does not name the share directory $2"
  keys x
  wait_for "M A I N   M E N U"
}

case "$journey" in
  cwd_with_own_files)
    # Files carried over with upper-case names: the current directory is the data
    # directory, and nothing is made in the home directory.
    write_options_file
    printf '"03","07","1996","Infection Control Update","1.5","15","45.00","AB",""\r\n' \
      > "$data/KORVANEL.DAT"
    start_launcher "$data"
    wait_for "Strike any key to continue"
    keys x
    wait_for "M A I N   M E N U"
    expect_companions_copied "$data"
    expect_product_info "$data" "$share"
    leave_from_menu
    [ ! -e "$home" ] || fail "the launcher made $home"
    [ -z "$(find "$data" -maxdepth 1 -name korvanel.dat)" ] || fail "a second data file was made"
    ;;
  no_dir_no_own_files)
    # Neither a directory named korvanel.*, the journal of a move to the archive alone,
    # nor other files count: ~/korvanel-data is created and filled.
    elsewhere="$work/elsewhere"
    mkdir -p "$elsewhere/korvanel.d"
    echo notes > "$elsewhere/notes.txt"
    echo 'KORVANEL ARCHIVE MOVE' > "$elsewhere/KORVANEL.JNL"
    before="$(names "$elsewhere")"
    # Started through a link, as from a directory on the PATH.
    mkdir -p "$work/bin"
    ln -s "$launcher" "$work/bin/korvanel"
    start_command "$elsewhere" env HOME="$home" "$work/bin/korvanel"
    set_up_to_menu
    expect_product_info "$home/korvanel-data" "$share"
    leave_from_menu
    [ "$(names "$elsewhere")" = "$before" ] || fail "the current directory was changed"
    expect_companions_copied "$home/korvanel-data"
    expected="$(printf '%s\n' korvanel.arc korvanel.bak korvanel.cfg korvanel.dat korvanel.err \
      korvanel.hlp korvanel.idx)"
    [ "$(names "$home/korvanel-data")" = "$expected" ] ||
      fail "the data directory holds: $(names "$home/korvanel-data" | paste -sd' ')"
    ;;
  dir_with_blanks)
    # Blanks, quotes and shell syntax in DIR are only ever part of the name.
    dir="$work/Course records \$(touch INJECTED); \`touch TICKED\` 'it' \"is\""
    start_launcher "$work" "$dir"
    set_up_to_menu
    leave_from_menu
    [ -d "$dir" ] || fail "no directory named: $dir"
    expect_companions_copied "$dir"
    [ -f "$dir/korvanel.cfg" ] || fail "the program did not run in: $dir"
    [ -z "$(find "$work" "$home" -name INJECTED -o -name TICKED 2>/dev/null)" ] ||
      fail "a part of the directory name was run"
    ;;
  dir_starting_with_dash)
    # After --, a relative DIR that looks like an option is a directory like any other,
    # and it is taken from the current directory, never from CDPATH.
    mkdir -p "$work/here" "$work/decoy/-old files"
    start_command "$work/here" env HOME="$home" CDPATH="$work/decoy" "$launcher" -- "-old files"
    set_up_to_menu
    leave_from_menu
    [ -z "$(names "$work/decoy/-old files")" ] || fail "the program ran in the directory CDPATH names"
    expect_companions_copied "$work/here/-old files"
    [ -f "$work/here/-old files/korvanel.cfg" ] || fail "the program did not run in -old files"
    [ "$(names "$work/here")" = "-old files" ] || fail "other files were made: $(names "$work/here")"
    ;;
  companion_other_case_kept)
    # A companion file under another case of its name is the user's: kept as it is, and
    # no second copy is made beside it. Only the missing one is copied.
    dir="$work/mixed"
    mkdir -p "$dir"
    cp "$share/korvanel.hlp" "$dir/KORVANEL.HLP"
    cp "$share/korvanel.err" "$dir/Korvanel.Err"
    kept="$(stat -c '%n %i %s %Y' "$dir/KORVANEL.HLP" "$dir/Korvanel.Err")"
    start_launcher "$work" "$dir"
    set_up_to_menu
    keys F1
    wait_for "Help:  MAIN MENU"
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    [ "$(stat -c '%n %i %s %Y' "$dir/KORVANEL.HLP" "$dir/Korvanel.Err")" = "$kept" ] ||
      fail "the user's companion files were replaced"
    expected="$(printf '%s\n' KORVANEL.HLP Korvanel.Err korvanel.arc korvanel.bak korvanel.cfg \
      korvanel.dat korvanel.idx)"
    [ "$(names "$dir")" = "$expected" ] || fail "the data directory holds: $(names "$dir" | paste -sd' ')"
    cmp -s "$share/korvanel.idx" "$dir/korvanel.idx" || fail "korvanel.idx is not the installed one"
    ;;
  help_and_version)
    # Each answers on standard output and starts nothing: no directory is made anywhere.
    mkdir -p "$work/here"
    for option in --help -h "$work/here/never --help"; do
      # shellcheck disable=SC2086  # the last case is two arguments on purpose
      run_launcher "$work/here" $option
      [ "$rc" = 0 ] || fail "$option: exit status $rc"
      head -1 "$work/out" | grep -qxF "Usage: korvanel [DIR]" || fail "$option: $(cat "$work/out")"
      grep -qF "korvanel(1)" "$work/out" || fail "$option: the help does not point at the manual"
      [ ! -s "$work/err" ] || fail "$option wrote to standard error: $(cat "$work/err")"
    done
    run_launcher "$work/here" --version
    [ "$rc" = 0 ] && [ "$(cat "$work/out")" = "korvanel $version" ] ||
      fail "--version: status $rc, $(cat "$work/out")"
    [ -z "$(names "$work/here")" ] && [ ! -e "$home" ] || fail "a directory was made"
    ;;
  wrong_usage)
    # Status 2, a message on standard error, and nothing made or started.
    mkdir -p "$work/here"
    while IFS='|' read -r words message; do
      read -r -a arguments <<< "$words"
      [ "$words" = '<empty>' ] && arguments=("")
      run_launcher "$work/here" "${arguments[@]}"
      [ "$rc" = 2 ] || fail "$words: exit status $rc"
      [ "$(head -1 "$work/err")" = "korvanel: $message" ] || fail "$words: $(cat "$work/err")"
      grep -qF "korvanel --help" "$work/err" || fail "$words: no pointer to --help"
      [ ! -s "$work/out" ] || fail "$words wrote to standard output"
    done <<'EOF'
-q|unknown option '-q'
--data|unknown option '--data'
-old|unknown option '-old'
one two|only one data directory can be named
<empty>|the data directory name is empty
EOF
    [ -z "$(names "$work/here")" ] && [ ! -e "$home" ] || fail "a directory was made"
    ;;
  unusable_dir)
    # A directory that cannot be made, and a file in its place: status 1 and the reason.
    echo text > "$work/file"
    run_launcher_in_terminal "$work" "$work/file/sub"
    [ "$rc" = 1 ] || fail "under a file: exit status $rc"
    [ "$(cat "$work/err")" = "korvanel: cannot create the data directory $work/file/sub: Not a directory" ] ||
      fail "under a file: $(cat "$work/err")"
    run_launcher "$work" file
    [ "$rc" = 1 ] && [ "$(cat "$work/err")" = "korvanel: file is not a directory" ] ||
      fail "a file: status $rc, $(cat "$work/err")"
    # Without HOME there is no default directory to fall back on (not /korvanel-data).
    mkdir -p "$work/here"
    rc=0
    (cd "$work/here" && env -u HOME "$launcher" > "$work/out" 2> "$work/err" < /dev/null) || rc=$?
    [ "$rc" = 1 ] &&
      [ "$(cat "$work/err")" = "korvanel: HOME is not set; name the data directory: korvanel DIR" ] ||
      fail "without HOME: status $rc, $(cat "$work/err")"
    [ -z "$(names "$work/here")" ] || fail "without HOME, files were made: $(names "$work/here")"
    # An install that lost a companion file copies nothing and says what to do.
    rm "$share/korvanel.idx"
    run_launcher "$work" fresh
    [ "$rc" = 1 ] || fail "missing install file: exit status $rc"
    [ "$(cat "$work/err")" = "korvanel: the companion file $share/korvanel.idx is missing; reinstall KORVANEL" ] ||
      fail "missing install file: $(cat "$work/err")"
    [ ! -e "$work/fresh" ] || fail "the data directory was made: $(names "$work/fresh")"
    ;;
  data_dir_choice)
    # Without DIR, only the program's own data files (any case) make the current directory
    # the data directory; a copied report, the companion files alone, a directory of such a
    # name or other korvanel.* files do not. The choice shows in where the companion files
    # are copied before the title screen; the run is ended there, before it writes.
    while IFS='|' read -r entries chosen; do
      here="$work/here"
      rm -rf "$here" "$home"
      mkdir -p "$here"
      for entry in $entries; do
        case "$entry" in
          */) mkdir "$here/$entry" ;;
          -) ;;
          *) echo content > "$here/$entry" ;;
        esac
      done
      before="$(names "$here")"
      fresh_terminal
      start_launcher "$here"
      wait_for "Strike any key to continue"
      if [ "$chosen" = here ]; then
        expect_companions_copied "$here"
        [ ! -e "$home" ] || fail "$entries: the launcher made $home"
      else
        expect_companions_copied "$home/korvanel-data"
        [ "$(names "$here")" = "$before" ] || fail "$entries: the current directory was changed"
      fi
    done <<'EOF'
-|home
korvanel.txt|home
KORVANEL.TXT notes.txt|home
korvanel.hlp korvanel.err korvanel.idx|home
korvanel.dat/|home
korvanel.jnl korvanel.doc|home
KORVANEL.DAT|here
korvanel.cfg|here
Korvanel.Arc|here
korvanel.bak korvanel.txt|here
EOF
    ;;
  no_usable_terminal)
    # Without a terminal on standard input or output, or with a terminal type that cannot
    # drive a full screen, the launcher says why in one line and makes or copies nothing:
    # neither the default data directory nor a named one, nor companion files in one.
    mkdir -p "$work/here" "$work/named"
    check_nothing_made() {
      [ "$rc" = 1 ] || fail "$1: exit status $rc"
      [ "$(wc -l < "$work/err")" = 1 ] && grep -qF -- "$2" "$work/err" ||
        fail "$1: $(cat "$work/err")"
      [ ! -e "$home" ] || fail "$1: $home was made"
      [ -z "$(names "$work/here")" ] || fail "$1: files were made: $(names "$work/here")"
      [ -z "$(names "$work/named")" ] || fail "$1: files were copied: $(names "$work/named")"
      [ ! -e "$work/new" ] || fail "$1: the named directory was made"
    }
    for dir in "" "$work/named" "$work/new"; do
      # shellcheck disable=SC2086  # no DIR at all in the first case
      run_launcher "$work/here" $dir
      check_nothing_made "standard input not a terminal ${dir:-(default)}" \
        "korvanel: KORVANEL needs a terminal: its standard input and output must be a terminal."
    done
    while IFS='|' read -r type message; do
      for dir in "" "$work/named" "$work/new"; do
        fresh_terminal
        # shellcheck disable=SC2086
        start_command "$work/here" bash -c '"$@" 2> "$0"' "$work/err" \
          env TERM="$type" HOME="$home" "$launcher" $dir
        wait_for_end
        rc="$(cat "$status")"
        check_nothing_made "TERM=$type ${dir:-(default)}" "korvanel: $message"
      done
    done <<'EOF'
dumb|KORVANEL needs a full-screen terminal; TERM=dumb cannot place the cursor.
no-such-terminal|KORVANEL cannot use this terminal (TERM=no-such-terminal).
|KORVANEL cannot use this terminal (TERM=).
EOF
    # Standard output sent to a file, in a terminal: the same refusal.
    fresh_terminal
    start_command "$work/here" bash -c 'err="$1"; shift; "$@" > "$0" 2> "$err"' "$work/out" "$work/err" \
      env HOME="$home" "$launcher"
    wait_for_end
    rc="$(cat "$status")"
    check_nothing_made "standard output to a file" "korvanel: KORVANEL needs a terminal"
    ;;
  man_page)
    page="$prefix/share/man/man1/korvanel.1"
    [ -f "$page" ] || fail "install gave no $page"
    warnings="$(groff -man -ww -z -Tutf8 "$page" 2>&1)" || fail "groff failed: $warnings"
    [ -z "$warnings" ] || fail "the manual page has faults: $warnings"
    head -1 "$page" | grep -qF "KORVANEL $version" || fail "the manual page names another version"
    ;;
  deb_package)
    # The Debian package, unpacked into a temporary root instead of installed, started once
    # from a directory without files of its own.
    build_package
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
    root="$work/root"
    dpkg -x "$deb" "$root"
    for file in usr/bin/korvanel usr/libexec/korvanel/korvanel usr/share/korvanel/korvanel.err \
      usr/share/korvanel/korvanel.hlp usr/share/korvanel/korvanel.idx \
      usr/share/man/man1/korvanel.1.gz usr/share/doc/korvanel/copyright \
      usr/share/doc/korvanel/changelog.gz; do
      [ -f "$root/$file" ] || fail "the package holds no /$file"
    done
    # Every library the program links to directly comes from a package it depends on.
    depends="$(dpkg-deb -f "$deb" Depends)"
    binary="$root/usr/libexec/korvanel/korvanel"
    for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      path="$(ldd "$binary" | awk -v lib="$library" '$1 == lib { print $3 }')"
      [ -n "$path" ] || fail "$library is not found on this machine"
      owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null)" ||
        fail "no package holds $path"
      owner="${owner%%:*}"
      [[ ", $depends," == *", $owner,"* ]] || fail "$library comes from $owner, which is not in: $depends"
    done
    mkdir -p "$work/elsewhere"
    launcher="$root/usr/bin/korvanel"
    start_launcher "$work/elsewhere"
    set_up_to_menu
    expect_product_info "$home/korvanel-data" "$root/usr/share/korvanel"
    leave_from_menu
    for name in korvanel.err korvanel.hlp korvanel.idx; do
      cmp -s "$root/usr/share/korvanel/$name" "$home/korvanel-data/$name" ||
        fail "$name was not copied from the package"
    done
    ;;
  deb_lintian)
    # The package as Debian's checker sees it: any error fails (its warnings are listed in
    # the test's output), the manual page is compressed and reads as the installed one, the
    # changelog names this version, and the README's install command finds the package
    # where its build command puts it (apt run as a simulation).
    build_package
    lintian="$(sbin_tool lintian lintian)"
    rc=0
    "$lintian" --fail-on error "$deb" > "$work/lintian.log" 2>&1 || rc=$?
    sed -n 's/^[EW]: /lintian &/p' "$work/lintian.log"
    [ "$rc" = 0 ] && ! grep -q '^E: ' "$work/lintian.log" ||
      fail "lintian reports errors (status $rc): $(cat "$work/lintian.log")"
    root="$work/root"
    dpkg -x "$deb" "$root"
    [ ! -e "$root/usr/share/man/man1/korvanel.1" ] || fail "the manual page is not compressed"
    gzip -t "$root/usr/share/man/man1/korvanel.1.gz" || fail "the manual page is not gzip data"
    zcat "$root/usr/share/man/man1/korvanel.1.gz" | cmp -s - "$prefix/share/man/man1/korvanel.1" ||
      fail "the packaged manual page is not the installed one"
    zcat "$root/usr/share/doc/korvanel/changelog.gz" | head -1 | grep -qF "korvanel ($version) " ||
      fail "the changelog does not start with this version"
    maintainer="$(dpkg-deb -f "$deb" Maintainer)"
    zcat "$root/usr/share/doc/korvanel/changelog.gz" | grep -qF -- " -- $maintainer  " ||
      fail "the changelog is not signed by the Maintainer field: $maintainer"
    # The README's own line, run from where the README's commands run (the repository),
    # its build directory holding the package.
    readme="$(dirname "$0")/../../README.md"
    command="$(grep -m1 -E '^ +sudo apt install \./' "$readme" | sed 's/^ *sudo apt install //')" ||
      fail "the README gives no 'sudo apt install ./...' line"
    mkdir -p "$work/repository"
    ln -s "$work/package" "$work/repository/build"
    # shellcheck disable=SC2086  # the README's glob is expanded as the shell would
    (cd "$work/repository" && apt-get -s install $command) > "$work/apt.log" 2>&1 ||
      fail "apt install $command fails: $(cat "$work/apt.log")"
    grep -q "^Inst korvanel ($version " "$work/apt.log" || fail "apt would not install it: $(cat "$work/apt.log")"
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
