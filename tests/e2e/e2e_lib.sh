# Shared pieces of the end-to-end journeys: the installed program in tmux on a temporary
# data directory. A journey script sets -euo pipefail, then sources this file with the
# build directory and the journey name as its arguments ($1, $2 of the script).
#
# Conventions every journey keeps, because CI runs them with no locale variables, a PATH
# of /usr/bin:/bin (plus /usr/sbin:/sbin for root) and once more as an unprivileged user
# with a temporary HOME:
# - The locale is set here, never inherited: LC_ALL=C.UTF-8 for tmux, its clients and
#   the tools, and no other locale variable; the program runs in $program_locale (C
#   unless the journey sets another before it starts the program). A tmux client started
#   inside a pane gets -u as well.
# - A system tool is found through `sbin_tool NAME PACKAGE` (PATH, then /usr/sbin and
#   /sbin, where Debian puts administrators' tools that a user's PATH leaves out); it
#   fails naming the package only when the tool is really missing.
# - Nothing needs root, the caller's HOME or the caller's environment: files go under
#   $work (removed at exit), HOME is set where a tool reads it, SHELL is set here (tmux
#   starts panes through it), tmux servers are the journey's own (-L) and take no
#   configuration (-f /dev/null).

build="$1"
journey="$2"

unset LANG LANGUAGE $(compgen -e | grep '^LC_' || true)
export LC_ALL=C.UTF-8
# tmux starts a pane's command through SHELL, else the account's login shell, which for
# a system account such as nobody is nologin.
export SHELL=/bin/sh

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  [ -z "${socket:-}" ] || tmux -L "$socket" capture-pane -p -t korvanel >&2 2>/dev/null || true
  exit 1
}

# Prints where the tool $1 of package $2 is: on PATH, else in /usr/sbin or /sbin.
sbin_tool() {
  local dir
  if command -v "$1"; then return 0; fi
  for dir in /usr/sbin /sbin; do
    if [ -x "$dir/$1" ]; then
      echo "$dir/$1"
      return 0
    fi
  done
  fail "$1 is needed (package $2)"
}

sbin_tool tmux tmux >/dev/null

work="$(mktemp -d)"
# Sockets are named after the run's own directory, not its process number: a server left
# behind by an earlier run under a process number used again can never be met.
socket="korvanel-e2e-${work##*/}"
sockets=("$socket")
# tmux leaves a server's socket file behind when the server is killed; the names are
# this run's own, so their files go too.
socket_dir="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"
cleanup() {
  for s in "${sockets[@]}"; do
    tmux -L "$s" kill-server 2>/dev/null || true
    rm -f "$socket_dir/$s"
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A suite that starts many runs installs once and names that install here.
# Otherwise each journey has an install of its own, which it may change: made from the
# build, or copied from the install KORVANEL_E2E_INSTALL_FROM names (a user without
# write access to the build tree runs the journeys that way).
if [ -n "${KORVANEL_E2E_PREFIX:-}" ]; then
  prefix="$KORVANEL_E2E_PREFIX"
elif [ -n "${KORVANEL_E2E_INSTALL_FROM:-}" ]; then
  prefix="$work/prefix"
  cp -R "$KORVANEL_E2E_INSTALL_FROM" "$prefix"
else
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
fi
# The program itself runs in its current directory and takes no arguments; journeys run
# it in their own data directory, so that they alone decide which files it finds there.
# The launcher users start, `korvanel [DIR]`, would copy missing companion files in.
program="$prefix/libexec/korvanel/korvanel"
launcher="$prefix/bin/korvanel"
[ -x "$program" ] || fail "install gave no $program"
[ -x "$launcher" ] || fail "install gave no $launcher"
for name in korvanel.err korvanel.hlp korvanel.idx; do
  [ -f "$prefix/share/korvanel/$name" ] || fail "install gave no share/korvanel/$name"
done

data="$work/data"
mkdir -p "$data"
status="$work/status"

# The locale the program is started in: the C locale unless a journey sets another
# before it starts the program; never the caller's.
program_locale=C

# Runs a command (its words as arguments, never re-parsed) from directory $1 in its own
# 80x25 terminal (terminal_rows=24 before the call gives a window one row short), in the
# locale $program_locale. The terminal's settings are taken before and after (the status
# is written last), so the journey can prove the program gave the terminal back as it
# found it.
start_command() {
  local dir="$1"
  shift
  {
    printf 'cd %q || exit 1\n' "$dir"
    printf 'export LC_ALL=%q\n' "$program_locale"
    printf 'stty -g > %q\n' "$work/stty.before"
    printf '%q ' "$@"
    printf '\nrc=$?\n'
    printf 'stty -g > %q\n' "$work/stty.after"
    printf 'echo $rc > %q\n' "$status"
    printf 'sleep 600\n'
  } > "$work/terminal.sh"
  tmux -f /dev/null -L "$socket" new-session -d -s korvanel -x 80 -y "${terminal_rows:-25}" \
    "bash $(printf %q "$work/terminal.sh")"
}

# Starts the program in the data directory.
start() { start_command "$data" "$program"; }

# Ends the terminal the program ran in, so the next start gets a new one. The new one
# has its own tmux socket: a server told to exit may still be shutting down, and a client
# that reaches it then fails with "server exited unexpectedly".
fresh_terminal() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  socket="korvanel-e2e-${work##*/}-${#sockets[@]}"
  sockets+=("$socket")
  rm -f "$status"
}

screen() { tmux -L "$socket" capture-pane -p -t korvanel; }

# Runs a check (a command and its words) every tenth of a second until it holds, for at
# most 20 seconds; fails with the message $1 when it never does.
wait_until() {
  local message="$1"
  shift
  for _ in $(seq 1 200); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$message"
}

screen_shows() { screen | grep -qF -- "$1"; }

# Waits until the screen shows a text.
wait_for() { wait_until "the screen never showed: $1" screen_shows "$1"; }

wait_for_end() { wait_until "the program did not end" test -s "$status"; }

# The program ended with status 0 and gave the terminal back as it found it: its
# settings, and the normal screen instead of the alternate one.
expect_restored_exit() {
  [ "$(cat "$status")" = 0 ] || fail "exit status $(cat "$status"), not 0"
  cmp -s "$work/stty.before" "$work/stty.after" ||
    fail "the terminal settings were not restored: $(cat "$work/stty.before") became $(cat "$work/stty.after")"
  [ "$(tmux -L "$socket" display-message -p -t korvanel '#{alternate_on}')" = 0 ] ||
    fail "the terminal was left on the alternate screen"
}

keys() { tmux -L "$socket" send-keys -t korvanel "$@"; }

copy_companions() {
  for name in korvanel.err korvanel.hlp korvanel.idx; do
    [ "$name" = "${1:-}" ] || cp "$prefix/share/korvanel/$name" "$data/"
  done
}

# A complete options file: ten personal values, twelve print flags, title, sound,
# factor, forty colour numbers and the custom-colours flag.
write_options_file() {
  {
    printf '"Ann Smith"\r\n'
    for _ in $(seq 1 9); do printf '""\r\n'; done
    for flag in X " " " " X X " " X " " " " " " " " X; do printf '"%s"\r\n' "$flag"; done
    printf '"CONTINUING EDUCATION COURSE REPORT"\r\n"ON"\r\n0\r\n'
    for _ in $(seq 1 20); do printf '7\r\n0\r\n'; done
    printf '"NO"\r\n'
  } > "$data/korvanel.cfg"
}

# The data directory's file $2 must hold exactly the bytes of file $1.
expect_file() {
  cmp -s "$1" "$data/$2" ||
    fail "$2 differs: $(diff <(cat -A "$1") <(cat -A "$data/$2") | head -5)"
}

# Names and contents of the data directory.
listing() { (cd "$data" && for f in *; do echo "$f $(md5sum < "$f")"; done); }

# Types the set-up of a first start, up to the key that saves it.
set_up() {
  wait_for "Strike any key to continue"
  keys x
  wait_for "I N I T I A L   S E T U P"
  keys x
  wait_for "PERSONAL DATA"
  keys "Ann Smith"
  wait_for "Ann Smith"
  keys F10
}

# Runs the set-up of a first start up to the main menu.
set_up_to_menu() {
  set_up
  wait_for "M A I N   M E N U"
}

# Past the title screen of a started program to its main menu.
to_main_menu() {
  wait_for "Strike any key to continue"
  keys x
  wait_for "M A I N   M E N U"
}

# From the main menu, code filter M (twelve of the sample courses), back to the menu.
with_code_filter() {
  keys 2
  wait_for "F I L T E R S   M E N U"
  keys 4
  wait_for "SET CODE FILTER"
  keys M Enter
  wait_for "Code=M"
  keys 6
  wait_for "M A I N   M E N U"
}

leave_from_menu() {
  keys Escape
  wait_for "Confirm:  Exit KORVANEL"
  keys y
  wait_for_end
  expect_restored_exit
}

# The sample courses (64 of them, one remark with a code-page byte) kept with the tests.
samples="$(cd "$(dirname "${BASH_SOURCE[0]}")/../records/data" && pwd)"

# The sample courses in the data directory, the program started up to its main menu.
start_on_samples() {
  copy_companions
  write_options_file
  cp "$samples/korvanel.dat" "$data/korvanel.dat"
  start
  to_main_menu
}
