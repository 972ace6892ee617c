#!/usr/bin/env bash
# Fault injection for every operation that writes a file, end to end: the installed
# program in tmux on the sample data, one run per write-type system call of the operation
# and per fault (ENOSPC returned, or SIGKILL delivered, at that call), then one more
# normal start. After each: every file is its whole old or its whole new version, no
# temporary is left, the program that went on showed the error with the right number and
# never its success tune, and the terminal was given back.
#
# Usage: faults_e2e.sh <build directory> [operation...]        the whole suite, or some
#        faults_e2e.sh <build directory> --run OPERATION MODE [CALL N NUMBER]
#                                                        one run (MODE baseline, enospc, kill)
#
# The calls are found by tracing a plain run of the operation (strace -P, restricted to
# the files the operation may change, their temporaries and the data directory), so a
# new write call in the file service becomes a new point, and a call the classification
# does not know fails the count instead of being skipped.
set -euo pipefail

command -v strace >/dev/null || { echo "strace is needed for the fault-injection suite" >&2; exit 1; }
here="$(cd "$(dirname "$0")" && pwd)"
samples="$(cd "$here/../records/data" && pwd)"
build="$1"
shift

# ---------------------------------------------------------------------------------------
# The operations. Each line: name | set-up of the data directory | files it may change |
# what a failure shows (box: the error box of the running program; notice: the start-up
# notice, before the error trap is armed) | keys up to just before the operation (empty:
# the operation is part of the start, and the trace begins with the program) | keys that
# perform it | what a completed run waits for. A command-line verb's row shows "stderr"
# (its message on standard error), reaches nothing and names in the keys' place the
# function that prints the verb's arguments, one a line.
operations=(
  "startup.archive_created|setup_no_archive|korvanel.arc|notice||keys_title|done_main_menu"
  "startup.data_created|setup_no_data|korvanel.dat|notice||keys_title|done_main_menu"
  "startup.restore|setup_restore|korvanel.dat|notice||keys_restore|done_main_menu"
  "setup.options_file|setup_no_options|korvanel.cfg|notice||set_up|done_main_menu"
  "startup.backup|setup_old_backup|korvanel.bak|box||keys_title|done_main_menu"
  "options.factor|setup_samples|korvanel.cfg|box|reach_factor|keys_f10|done_options_menu"
  "options.sound|setup_samples|korvanel.cfg|box|reach_sound|keys_enter|done_options_menu"
  "options.scheme|setup_samples|korvanel.cfg|box|reach_colours_menu|keys_scheme|done_colours_saved"
  "options.custom_colours|setup_samples|korvanel.cfg|box|reach_custom_colours|keys_f10|done_colours_menu"
  "options.personal_data|setup_samples|korvanel.cfg|box|reach_personal_data|keys_f10|done_options_menu"
  "options.print|setup_samples|korvanel.cfg|box|reach_print_options|keys_f10|done_options_menu"
  "records.add|setup_samples|korvanel.dat|box|reach_add|keys_f10|done_ceu_menu"
  "records.add_after_end_mark|setup_end_mark|korvanel.dat|box|reach_add|keys_f10|done_ceu_menu"
  "records.edit|setup_samples|korvanel.dat|box|reach_edit|keys_save_edit|done_ceu_menu"
  "records.delete_one|setup_samples|korvanel.dat|box|reach_delete|keys_b|done_deleted"
  "records.delete_group|setup_samples|korvanel.dat|box|reach_delete_group|keys_y|done_deleted"
  "records.sort|setup_samples|korvanel.dat|box|reach_sort|keys_f10|done_ceu_menu"
  "records.undo|setup_samples|korvanel.dat|box|reach_undo|keys_y|done_undone"
  "archive.one|setup_samples|korvanel.dat korvanel.arc korvanel.jnl|box|reach_archive|keys_b|done_archived"
  "archive.group|setup_samples|korvanel.dat korvanel.arc korvanel.jnl|box|reach_archive_group|keys_y|done_archived"
  "archive.purge|setup_samples|korvanel.arc|box|reach_purge|keys_y|done_purged"
  "reports.text_file|setup_samples|KORVANEL.TXT|box|reach_text_file|keys_f10|done_text_file"
  "reports.text_file_overwrite|setup_old_text_file|KORVANEL.TXT|box|reach_text_file_overwrite|keys_y|done_text_file"
  "command.archive_before|setup_samples|korvanel.dat korvanel.arc korvanel.jnl|stderr||args_archive_before|"
  "command.archive_codes|setup_samples|korvanel.dat korvanel.arc korvanel.jnl|stderr||args_archive_before_codes|"
)

# --- set-ups of the data directory ($data holds the companion files already) ------------
setup_samples() {
  write_options_file
  cp "$samples/korvanel.dat" "$data/korvanel.dat"
  cp "$samples/korvanel.dat" "$data/korvanel.bak"
  # An archive that already holds records, so an append keeps old lines.
  tail -n 3 "$samples/korvanel.dat" > "$data/korvanel.arc"
}
setup_no_archive() { setup_samples; rm "$data/korvanel.arc"; }
setup_no_data() { setup_samples; rm "$data/korvanel.dat" "$data/korvanel.bak"; }
setup_restore() { setup_samples; rm "$data/korvanel.dat"; }
setup_no_options() { setup_samples; rm "$data/korvanel.cfg"; }
# A data file that ends with an end-of-file mark: an append writes the file anew.
setup_end_mark() { setup_samples; printf '\032' >> "$data/korvanel.dat"; }
# A report file of an earlier run, to be overwritten.
setup_old_text_file() { setup_samples; printf 'AN EARLIER REPORT\r\n' > "$data/KORVANEL.TXT"; }
# A backup that differs from the data file, so its old and new versions can be told apart.
setup_old_backup() { setup_samples; head -n 10 "$samples/korvanel.dat" > "$data/korvanel.bak"; }

# --- keys up to the operation ---------------------------------------------------------
to_options_menu() { to_main_menu; keys 6; wait_for "O P T I O N S   M E N U"; }
to_ceu_menu() { to_main_menu; keys 1; wait_for "C E U   F I L E   M E N U"; }
to_archive_menu() { to_main_menu; keys 5; wait_for "A R C H I V E   M E N U"; }
reach_factor() { to_options_menu; keys 2; wait_for "Enter Conversion Factor"; keys 12; wait_for "Factor:  12"; }
reach_sound() {
  to_options_menu
  keys 3
  wait_for "Turn sound effects OFF (Yes/No)?  N"
  keys y
  wait_for "Turn sound effects OFF (Yes/No)?  y"
}
reach_colours_menu() { to_options_menu; keys 5; wait_for "C O L O R S   M E N U"; }
reach_custom_colours() { reach_colours_menu; keys 7; wait_for "CUSTOM COLORS"; keys 14; wait_for "[14 ]"; }
reach_personal_data() { to_options_menu; keys 1; wait_for "PERSONAL DATA"; keys Tab Nurse; wait_for "Nurse"; }
reach_print_options() {
  to_options_menu
  keys 4
  wait_for "PRINTOUT OPTIONS"
  keys Tab x
  wait_for "Your Position"
}
reach_add() {
  to_ceu_menu
  keys a
  wait_for "Record Number"
  keys 03071996 "Infection Control Update" Tab 1.5 Tab 15 Tab 45.00 Tab AB Tab "evening class"
  wait_for "evening class"
}
reach_edit() {
  to_ceu_menu
  keys e
  wait_for "Type Letter of Record to Edit"
  keys a
  wait_for "Editing Record Number 1 of"
  keys Tab Tab Tab "Changed Name"
  wait_for "Changed Name"
}
reach_delete() { to_ceu_menu; keys d; wait_for "Type Letter of Record to Delete"; }
reach_delete_group() {
  to_main_menu
  with_code_filter
  keys 1
  wait_for "C E U   F I L E   M E N U"
  keys d
  wait_for "Type Letter of Record to Delete"
  keys '*'
  wait_for "Continue with Group Deletion (Yes/No)?"
}
reach_sort() { to_ceu_menu; keys s; wait_for "SORT OPTIONS"; keys n; }
# A change to undo first: the second course deleted (before the trace begins).
reach_undo() {
  reach_delete
  keys b
  wait_for "record(s) have been deleted"
  keys x
  wait_for "C E U   F I L E   M E N U"
  keys u
  wait_for "Proceed with UNDO"
}
reach_archive() { to_archive_menu; keys a; wait_for "Type Letter of Record"; }
reach_archive_group() {
  to_main_menu
  with_code_filter
  keys 5
  wait_for "A R C H I V E   M E N U"
  keys a
  wait_for "Type Letter of Record"
  keys '*'
  wait_for "Continue with Group Archive (Yes/No)?"
}
reach_purge() { to_archive_menu; keys p; wait_for "Proceed with PURGE"; }
reach_text_file_overwrite() { reach_text_file; keys F10; wait_for "File Already Exists - Overwrite"; }
reach_text_file() { to_main_menu; keys 4; wait_for "R E P O R T S   M E N U"; keys 3; wait_for "SAVE TO TEXT FILE"; }

# --- keys that perform the operation ----------------------------------------------------
keys_title() { wait_for "Strike any key to continue"; keys x; }
keys_restore() { keys_title; wait_for "Restore the courses from the backup (Y/N)?"; keys y; }
keys_f10() { keys F10; }
keys_enter() { keys Enter; }
keys_b() { keys b; }
keys_y() { keys y; }
keys_scheme() { keys 2; }
keys_save_edit() { keys Escape; wait_for "Save to CEU data file"; keys y; }

# --- the arguments of the command-line verbs ------------------------------------------
args_archive_before() { printf '%s\n' archive --before 2022-01-01 "$data"; }
args_archive_before_codes() { printf '%s\n' archive --before 01/01/2025 --codes C "$data"; }

# --- what a completed operation shows ---------------------------------------------------
done_main_menu() { wait_for "M A I N   M E N U"; }
done_options_menu() { wait_for "O P T I O N S   M E N U"; }
done_colours_menu() { wait_for "C O L O R S   M E N U"; }
done_ceu_menu() { wait_for "C E U   F I L E   M E N U"; }
done_deleted() { wait_for "record(s) have been deleted"; }
done_archived() { wait_for "record(s) have been archived"; }
done_purged() { wait_for "Archive File Successfully Purged"; }
done_undone() { wait_for "Changes Successfully Undone"; }
done_text_file() { wait_for "Text File Created as"; }
# The colours menu stays on the screen: the completed tune says the save is over.
done_colours_saved() { wait_until "the scheme was never saved" success_tune_since "$sound_mark"; }

# ---------------------------------------------------------------------------------------
# The system calls traced: every call on a file or a descriptor, so that the points are
# counted from what the program really does.
trace_set='%file,%desc'

# Prints the write-type calls of a trace, one a line: call, its ordinal among the traced
# calls of that name (strace's when=N), the error number a full disk there must show, the
# file it belongs to. A call on the directory belongs to the file written last (its
# rename or creation is what the directory's sync confirms). Exits 3 naming a call it
# does not know.
classify_trace() {
  awk -v dir="$1" -v prefix=".korvanel-tmp-" '
    function target(path,   name) {
      name = path
      sub(/.*\//, "", name)
      if (index(name, prefix) == 1) name = substr(name, length(prefix) + 1)
      return name
    }
    function fdpath(args,   m) {
      if (match(args, /^[0-9]+<[^>]*>/)) {
        m = substr(args, RSTART, RLENGTH)
        fd = substr(m, 1, index(m, "<") - 1)
        return substr(m, index(m, "<") + 1, length(m) - index(m, "<") - 1)
      }
      return ""
    }
    function point(call, number, file) {
      if (file == "") file = last
      print call, count[call], number, file
    }
    {
      line = $0
      sub(/^[0-9]+ +/, "", line)
    }
    line ~ /resumed>/ || line ~ /^\+\+\+/ || line ~ /^---/ { next }
    {
      call = line
      sub(/\(.*/, "", call)
      args = line
      sub(/^[a-z0-9_]+\(/, "", args)
      count[call]++
    }
    call == "openat" {
      split(args, quoted, "\"")
      path = quoted[2]
      result = line
      sub(/.*\) = /, "", result)
      newfd = result
      sub(/<.*/, "", newfd)
      if (args ~ /O_WRONLY|O_RDWR|O_CREAT/) {
        # Its close counts once something was written through it or it made the file.
        writing[newfd] = args ~ /O_CREAT/
        if (path != dir) last = target(path)
        point(call, 61, target(path))
      } else {
        writing[newfd] = 0
      }
      next
    }
    call == "close" {
      path = fdpath(args)
      # A file itself (not a temporary) already synced holds its change: the failed close
      # comes after the change is in place, which says 57.
      tail = path
      sub(/.*\//, "", tail)
      inPlace = synced[fd] && index(tail, prefix) != 1
      if (writing[fd]) point(call, inPlace ? 57 : 61, target(path))
      writing[fd] = 0
      synced[fd] = 0
      next
    }
    call ~ /^(write|pwrite64|writev|pwritev|pwritev2|ftruncate|fchmod|fallocate)$/ {
      path = fdpath(args)
      writing[fd] = 1
      point(call, 61, target(path))
      next
    }
    call ~ /^(fsync|fdatasync|sync_file_range)$/ {
      path = fdpath(args)
      # The directory is synced once its change is in place: that failure says 57.
      if (path == dir) point(call, 57, last)
      else point(call, 61, target(path))
      synced[fd] = 1
      next
    }
    call ~ /^(rename|renameat|renameat2|link|linkat|symlink|symlinkat)$/ {
      # The last quoted path is where the file ends up.
      n = split(args, quoted, "\"")
      last = target(quoted[n - 1])
      point(call, 61, last)
      next
    }
    call ~ /^(unlink|unlinkat|truncate|chmod|fchmodat|mkdir|mkdirat|rmdir)$/ {
      split(args, quoted, "\"")
      point(call, 61, target(quoted[2]))
      next
    }
    # What only reads, looks or waits.
    call ~ /^(read|pread64|readv|lseek|fstat|newfstatat|statx|getdents64|fcntl|flock|ioctl|poll|ppoll|select|pselect6|mmap|fstatfs|fadvise64|readlink|readlinkat|access|faccessat|faccessat2|stat|lstat|getcwd|chdir|fchdir|dup|dup2|dup3|statfs)$/ { next }
    { print "unknown call in the trace: " line > "/dev/stderr"; bad = 1 }
    END { exit bad ? 3 : 0 }
  ' "$2"
}

# True when a tone of 900 Hz or more (the completed tune, or the undo tune) sounds in the
# captured samples after byte $1: a run of 50 or more half periods that short.
success_tune_since() {
  [ -f "$sound" ] || return 1
  tail -c +"$(($1 + 1))" "$sound" | od -An -v -td2 -w2 | awk '
    { s = ($1 > 0) }
    NR > 1 && s != p { if (run <= 30) short++; run = 0 }
    { p = s; run++ }
    END { exit short >= 50 ? 0 : 1 }'
}

# True when the error sound (its 50 Hz tone, which nothing else plays) sounds after byte $1.
error_sound_since() {
  [ -f "$sound" ] || return 1
  tail -c +"$(($1 + 1))" "$sound" | od -An -v -td2 -w2 | awk '
    { s = ($1 > 0) }
    NR > 1 && s != p { if (run >= 400) long++; run = 0 }
    { p = s; run++ }
    END { exit long >= 10 ? 0 : 1 }'
}

sound_size() { if [ -f "$sound" ]; then stat -c %s "$sound"; else echo 0; fi; }

# Goes to the main menu and out from wherever the program stands, answering what a
# start can ask on the way; returns when the program has ended. A key is sent once the
# screen has stood still for a moment, and sent again when nothing changed for two
# seconds. Menus are left by their item numbers.
leave() {
  local shown previous="" acted="" same=0
  for _ in $(seq 1 400); do
    [ -s "$status" ] && return 0
    shown="$(screen)"
    if [ "$shown" != "$previous" ]; then
      previous="$shown"
      same=0
      sleep 0.1
      continue
    fi
    same=$((same + 1))
    if [ "$shown" = "$acted" ] && [ "$same" -lt 20 ]; then
      sleep 0.1
      continue
    fi
    acted="$shown"
    same=0
    case "$shown" in
      *"(Report Error"*) keys Escape ;;
      *"Try again"*) keys n ;;
      *"Restore the courses from the backup (Y/N)?"*) keys y ;;
      *"Confirm:  Exit KORVANEL"*) keys y ;;
      *"I N I T I A L   S E T U P"*) keys x ;;
      *"PERSONAL DATA"*"(Required)"*) keys "Ann Smith" F10 ;;
      *"Strike any key to continue"*) keys x ;;
      *"M A I N   M E N U"*) keys 8 ;;
      *"C E U   F I L E   M E N U"* | *"O P T I O N S   M E N U"*) keys 6 ;;
      *"F I L T E R S   M E N U"*) keys 6 ;;
      *"A R C H I V E   M E N U"* | *"R E P O R T S   M E N U"*) keys 4 ;;
      *"C O L O R S   M E N U"*) keys 8 ;;
      *) acted="" ;;
    esac
    sleep 0.1
  done
  fail "could not leave the program"
}


# ---------------------------------------------------------------------------------------
# The cases beside the points: the data file changed behind the program's back before
# each operation that writes it (no write, the box, the next start keeps every course of
# the data file and the backup), a read-only data file and an append-only archive under
# a move to the archive, and a data file kept behind a symbolic link.
outside_changes=(deleted appended_to cut_short junk)
outside_operations=(records.add records.edit records.delete_one archive.one records.sort records.undo)
cases=()
for change in "${outside_changes[@]}"; do
  for operation in "${outside_operations[@]}"; do cases+=("outside.$change.$operation"); done
done
cases+=(read_only_data.archive.one append_only_archive.archive.one)
cases+=(symlink.records.add symlink.records.edit symlink.records.sort)

# What another program does to the data file (the program waits at its operation).
change_deleted() { rm "$data/korvanel.dat"; }
change_appended_to() {
  local n
  for n in 1 2 3 4 5; do
    printf '"0%d","01","2024","Added by another program %d","1","10","","",""\r\n' "$n" "$n"
  done >> "$data/korvanel.dat"
}
change_cut_short() {
  head -n 10 "$data/korvanel.dat" > "$work/cut"
  cat "$work/cut" > "$data/korvanel.dat"
}
change_junk() {
  printf '\001\002 not courses \377\r\n%.0s' $(seq 1 40) > "$work/junk"
  mv "$work/junk" "$data/korvanel.dat"
}

# The record lines of the files named, one a line.
course_lines() { cat "$@" 2>/dev/null | grep -a '^"' || true; }

# Every course line of $1 (a file of lines) is in the data file or the backup.
expect_courses_kept() {
  local course
  while IFS= read -r course; do
    grep -qaxF -- "$course" "$data/korvanel.dat" "$data/korvanel.bak" ||
      fail "a course is in neither the data file nor the backup: $course"
  done < "$1"
}

operation_keys() {
  local entry
  for entry in "${operations[@]}"; do
    if [ "${entry%%|*}" = "$1" ]; then
      IFS='|' read -r _ _ _ _ reach perform completed <<< "$entry"
      return 0
    fi
  done
  fail "no operation $1"
}

start_program() { start_command "$data" env HOME="$home" "$program"; }

run_case() {
  local kind rest op path file
  kind="${1%%.*}"
  rest="${1#*.}"
  case "$kind" in
    outside)
      op="${rest#*.}"
      operation_keys "$op"
      course_lines "$data/korvanel.dat" "$data/korvanel.bak" > "$work/courses"
      start_program
      "$reach"
      "change_${rest%%.*}"
      course_lines "$data/korvanel.dat" >> "$work/courses"
      snapshot "$old"
      sound_mark="$(sound_size)"
      "$perform"
      wait_for "since KORVANEL last used it."
      wait_for "Nothing was written, and changes are refused for the rest of this run."
      success_tune_since "$sound_mark" && fail "the completed tune sounded"
      leave
      expect_restored_exit
      # Nothing but the note for the next start was written.
      for path in "$old"/* "$data"/*; do
        file="${path##*/}"
        [ "$file" = korvanel.jnl ] && continue
        cmp -s "$old/$file" "$data/$file" || fail "$file was written"
      done
      [ "$(cat "$data/korvanel.jnl")" = $'KORVANEL KEEP BACKUP\r' ] || fail "no note for the next start"
      fresh_terminal
      start_program
      keys_title
      wait_for "In the last run another program changed or removed KORVANEL.DAT,"
      leave
      expect_restored_exit
      [ ! -e "$data/korvanel.jnl" ] || fail "the note was left behind"
      expect_courses_kept "$work/courses"
      ;;
    read_only_data | append_only_archive)
      operation_keys "$rest"
      if [ "$kind" = read_only_data ]; then
        chmod a-w "$data/korvanel.dat"
      else
        chattr +a "$data/korvanel.arc" 2>/dev/null || {
          echo "skipped: this file system or user cannot mark a file append-only"
          return 0
        }
        trap 'chattr -a "$data/korvanel.arc" 2>/dev/null; cleanup' EXIT
      fi
      snapshot "$old"
      start_program
      "$reach"
      sound_mark="$(sound_size)"
      "$perform"
      if [ "$kind" = read_only_data ]; then
        wait_for "(Report Error  70  at"
        leave
        expect_restored_exit
        for path in "$old"/*; do
          cmp -s "$path" "$data/${path##*/}" || fail "${path##*/} was written"
        done
        [ ! -e "$data/korvanel.jnl" ] || fail "a journal was left behind"
      else
        "$completed"
        leave
        expect_restored_exit
        [ "$(($(wc -l < "$data/korvanel.arc") - $(wc -l < "$old/korvanel.arc")))" = 1 ] ||
          fail "the append-only archive did not take the course"
        [ "$(($(wc -l < "$old/korvanel.dat") - $(wc -l < "$data/korvanel.dat")))" = 1 ] ||
          fail "the course was not taken out of the data file"
      fi
      ;;
    symlink)
      operation_keys "$rest"
      mkdir -p "$work/synced"
      mv "$data/korvanel.dat" "$work/synced/courses.dat"
      ln -s "$work/synced/courses.dat" "$data/korvanel.dat"
      snapshot "$old"
      start_program
      "$reach"
      "$perform"
      "$completed"
      leave
      expect_restored_exit
      [ -L "$data/korvanel.dat" ] && [ "$(readlink "$data/korvanel.dat")" = "$work/synced/courses.dat" ] ||
        fail "the link was not kept"
      [ "$(ls -A "$work/synced")" = courses.dat ] || fail "the target's directory holds: $(ls -A "$work/synced")"
      cmp -s "$old/korvanel.bak" "$work/synced/courses.dat" && fail "the target does not hold the change"
      # The next start reads the changed courses through the link.
      fresh_terminal
      start_program
      leave
      expect_restored_exit
      cmp -s "$data/korvanel.bak" "$work/synced/courses.dat" ||
        fail "the backup of the next start is not the target's courses"
      ;;
    *) fail "no case $1" ;;
  esac
}

if [ "${1:-}" = --case ]; then
  case_name="$2"
  set -- "$build" "case.$case_name"
  source "$here/e2e_lib.sh"
  home="$work/home"
  mkdir -p "$home"
  sound="$home/sound.raw"
  printf 'pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n' \
    "$sound" > "$home/.asoundrc"
  copy_companions
  setup_samples
  old="$work/old"
  snapshot() { rm -rf "$1"; mkdir -p "$1"; cp -a "$data/." "$1/"; }
  run_case "$case_name"
  exit 0
fi

# ---------------------------------------------------------------------------------------
if [ "${1:-}" = --run ]; then
  op="$2"
  mode="$3"
  call="${4:-}"
  nth="${5:-}"
  number="${6:-}"
  set -- "$build" "$op.$mode"
  source "$here/e2e_lib.sh"

  line=""
  for entry in "${operations[@]}"; do
    [ "${entry%%|*}" = "$op" ] && line="$entry"
  done
  [ -n "$line" ] || fail "no operation $op"
  IFS='|' read -r _ set_up changed shows reach perform completed <<< "$line"

  home="$work/home"
  mkdir -p "$home"
  sound="$home/sound.raw"
  # The default sound device is a file of samples, so the tones played can be told.
  printf 'pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n' \
    "$sound" > "$home/.asoundrc"
  copy_companions
  "$set_up"

  # Every file the program writes is traced, whatever the operation, so that a call on
  # the directory is told by the file written before it.
  strace_options=(-f -y -o "$work/trace" -e trace="$trace_set")
  for name in korvanel.cfg korvanel.dat korvanel.bak korvanel.arc korvanel.jnl KORVANEL.TXT; do
    strace_options+=(-P "$data/$name" -P "$data/.korvanel-tmp-$name")
  done
  strace_options+=(-P "$data")
  case "$mode" in
    baseline) ;;
    enospc) strace_options+=(-e inject="$call":error=ENOSPC:when="$nth") ;;
    kill) strace_options+=(-e inject="$call":signal=SIGKILL:when="$nth") ;;
    *) fail "no mode $mode" ;;
  esac

  old="$work/old"
  new="$work/new"
  snapshot() { rm -rf "$1"; mkdir -p "$1"; cp -a "$data/." "$1/"; }

  # A verb runs once under strace, outside the terminal; what follows checks its files
  # as for any other operation.
  run_command() {
    local -a words
    mapfile -t words < <("$perform")
    set +e
    (cd "$data" && HOME="$home" strace "${strace_options[@]}" "$program" "${words[@]}" \
      > "$work/command.out" 2> "$work/command.err")
    echo $? > "$work/command.status"
    set -e
    rc="$(cat "$work/command.status")"
    case "$mode" in
      baseline) [ "$rc" = 0 ] || fail "the verb failed: $(cat "$work/command.err")" ;;
      enospc)
        [ "$rc" = 1 ] || fail "exit status $rc after the failure, not 1: $(cat "$work/command.err")"
        grep -qF "(error $number)" "$work/command.err" ||
          fail "standard error does not name error $number: $(cat "$work/command.err")"
        if grep -q "moved" "$work/command.out"; then
          fail "success was reported: $(cat "$work/command.out")"
        fi
        ;;
      kill) [ "$rc" = 137 ] || fail "exit status $rc, not that of SIGKILL" ;;
    esac
  }

  sound_mark=0
  if [ "$shows" = stderr ]; then
    snapshot "$old"
    run_command
    if [ "$mode" = baseline ]; then
      snapshot "$new"
      classify_trace "$data" "$work/trace" > "$work/points" || fail "the trace could not be classified"
      awk -v files=" $changed " 'index(files, " " $4 " ") { print $1, $2, $3 }' "$work/points"
      rm -rf "${KORVANEL_FAULTS_NEW:?}"
      cp -a "$new" "$KORVANEL_FAULTS_NEW"
      cp "$work/trace" "$KORVANEL_FAULTS_NEW.trace"
      exit 0
    fi
  elif [ -z "$reach" ]; then
    snapshot "$old"
    start_command "$data" env HOME="$home" sh -c 'exec 2>"$0"; exec "$@"' "$work/strace.err" \
      strace "${strace_options[@]}" "$program"
  else
    start_command "$data" env HOME="$home" sh -c 'echo $$ > "$0"; exec "$1"' "$work/pid" "$program"
    "$reach"
    snapshot "$old"
    pid="$(cat "$work/pid")"
    strace "${strace_options[@]}" -p "$pid" 2> "$work/strace.err" &
    wait_until "strace did not attach" grep -q "Process $pid attached" "$work/strace.err"
    sound_mark="$(sound_size)"
  fi
  [ "$shows" = stderr ] || "$perform"

  # Every file is its old or its new version; $1 is "after" (the faulty run) or "restart"
  # (after one more normal start, which writes the backup anew from the data file).
  check_files() {
    local phase="$1" name
    for path in "$data"/* "$data"/.[!.]*; do
      [ -e "$path" ] || continue
      name="${path##*/}"
      case "$name" in
        .korvanel-tmp-*)
          [ "$phase" = after ] && [ "$mode" = kill ] && continue
          fail "the temporary $name was left behind ($phase)"
          ;;
        # A move killed, or whose journal could not be removed, leaves the journal for
        # the next start, which must remove it.
        korvanel.jnl)
          [ "$phase" = after ] && continue
          fail "the journal was left behind ($phase)"
          ;;
      esac
      if [ "$phase" = restart ] && [ "$name" = korvanel.bak ]; then
        # The records of the data file, written again: an end-of-file mark is not copied.
        tr -d '\032' < "$data/korvanel.dat" | cmp -s "$path" - ||
          fail "the backup of the restart is not the data file"
        continue
      fi
      [ -f "$old/$name" ] && cmp -s "$old/$name" "$path" && continue
      [ -f "$new/$name" ] && cmp -s "$new/$name" "$path" && continue
      fail "$name is neither its old nor its new version ($phase)"
    done
    for path in "$old"/*; do
      name="${path##*/}"
      [ -e "$data/$name" ] || [ ! -e "$new/$name" ] || fail "$name is gone ($phase)"
    done
    # A course moved between two files is in exactly one of them: the lines of both
    # together are those before the move or those after it. Only a move whose journal
    # the next start reads may be caught half-way.
    if [[ " $changed " == *" korvanel.arc "* ]] && [[ " $changed " == *" korvanel.dat "* ]] &&
      ! { [ "$phase" = after ] && [ -e "$data/korvanel.jnl" ]; }; then
      local now
      now="$(cat "$data/korvanel.dat" "$data/korvanel.arc" | sort)"
      [ "$now" = "$(cat "$old/korvanel.dat" "$old/korvanel.arc" | sort)" ] ||
        [ "$now" = "$(cat "$new/korvanel.dat" "$new/korvanel.arc" | sort)" ] ||
        fail "the courses of the data file and the archive are not each in one of them ($phase)"
    fi
  }

  if [ "$shows" != stderr ]; then
  case "$mode" in
    baseline)
      "$completed"
      success_tune_since "$sound_mark" || [ "$op" = options.sound ] ||
        fail "the operation played no completed tune"
      leave
      expect_restored_exit
      snapshot "$new"
      classify_trace "$data" "$work/trace" > "$work/points" || fail "the trace could not be classified"
      # Only the calls on the operation's own files are its points.
      awk -v files=" $changed " 'index(files, " " $4 " ") { print $1, $2, $3 }' "$work/points"
      # The versions after a completed run, for the fault runs to compare with.
      rm -rf "${KORVANEL_FAULTS_NEW:?}"
      cp -a "$new" "$KORVANEL_FAULTS_NEW"
      cp "$work/trace" "$KORVANEL_FAULTS_NEW.trace"
      exit 0
      ;;
    enospc)
      if [ "$shows" = box ]; then
        expected="(Report Error  $number  at"
      else
        expected="Error $number:"
      fi
      for _ in $(seq 1 200); do
        screen | grep -qF -- "$expected" && break
        screen | grep -qE -- "have been (deleted|archived)|Successfully|Text File Created" &&
          fail "a success box was shown"
        screen | grep -qE -- "Error  ?[0-9]+[ :]" && ! screen | grep -qF -- "$expected" &&
          fail "an error other than $number was shown"
        [ -s "$status" ] && fail "the program ended without showing $expected"
        sleep 0.1
      done
      screen | grep -qF -- "$expected" || fail "the screen never showed: $expected"
      if [ "$shows" = box ]; then
        error_sound_since "$sound_mark" || fail "the error box came without the error sound"
      fi
      success_tune_since "$sound_mark" && fail "the completed tune sounded after the failure"
      leave
      expect_restored_exit
      success_tune_since "$sound_mark" && fail "the completed tune sounded later"
      ;;
    kill)
      wait_for_end
      [ "$(cat "$status")" = 137 ] || fail "exit status $(cat "$status"), not that of SIGKILL"
      ;;
  esac
  fi
  # The fault fell on the call it was meant for: strace marks a returned error, and a
  # killed process's last call is the one it died in.
  wait
  case "$mode" in
    enospc)
      [ "$(grep -c '(INJECTED)' "$work/trace")" = 1 ] || fail "not exactly one call failed"
      hit="$(grep '(INJECTED)' "$work/trace")"
      ;;
    kill) hit="$(grep -B1 -F '+++ killed by SIGKILL +++' "$work/trace" | head -n 1)" ;;
  esac
  [[ "$(sed -E 's/^[0-9]+ +//' <<< "$hit")" == "$call("* ]] ||
    fail "the fault did not fall on $call #$nth but on: $hit"
  new="$KORVANEL_FAULTS_NEW"
  check_files after

  # One more normal start, without strace, in a terminal of its own. A journal left
  # behind is read before anything else, and the start says what it did.
  fresh_terminal
  start_command "$data" env HOME="$home" "$program"
  if [ -e "$data/korvanel.jnl" ]; then
    keys_title
    wait_for "The last move to the archive was interrupted"
  fi
  leave
  expect_restored_exit
  check_files restart
  exit 0
fi

# ---------------------------------------------------------------------------------------
# The suite: every operation (or those named) counted, then all its points run in
# parallel, then the table.
selected=("$@")
# A name that is not in the table would otherwise be a run that tries nothing.
for name in "${selected[@]}"; do
  printf '%s\n' "${operations[@]%%|*}" "${cases[@]}" | grep -qxF -- "$name" ||
    { echo "faults_e2e.sh: no operation or case $name in the tables" >&2; exit 2; }
done
top="$(mktemp -d)"
trap 'rm -rf "$top"' EXIT
export KORVANEL_E2E_PREFIX="$top/prefix"
cmake --install "$build" --prefix "$KORVANEL_E2E_PREFIX" >/dev/null
jobs="${KORVANEL_FAULT_JOBS:-$(($(nproc) * 3))}"

names=()
for entry in "${operations[@]}"; do
  name="${entry%%|*}"
  if [ ${#selected[@]} -gt 0 ] && ! printf '%s\n' "${selected[@]}" | grep -qxF -- "$name"; then
    continue
  fi
  names+=("$name")
done
chosen_cases=()
for name in "${cases[@]}"; do
  if [ ${#selected[@]} -gt 0 ] && ! printf '%s\n' "${selected[@]}" | grep -qxF -- "$name"; then
    continue
  fi
  chosen_cases+=("$name")
done

# Counting: a plain traced run of each operation, also in parallel.
count_one() {
  mkdir -p "$top/$1"
  KORVANEL_FAULTS_NEW="$top/$1/new" bash "$self" "$build" --run "$1" baseline \
    > "$top/$1/points" 2> "$top/$1/count.log"
}
export -f count_one
self="$here/faults_e2e.sh"
export top build self
printf '%s\n' "${names[@]}" | xargs -r -P "$jobs" -I{} bash -c 'count_one "$@"' _ {} || true

: > "$top/runs"
for name in "${names[@]}"; do
  if [ ! -s "$top/$name/points" ]; then
    echo "COUNT FAILED: $name" >&2
    sed 's/^/    /' "$top/$name/count.log" >&2
    continue
  fi
  while read -r call nth number; do
    for mode in enospc kill; do
      echo "$name $mode $call $nth $number" >> "$top/runs"
    done
  done < "$top/$name/points"
done

run_one() {
  local log="$top/$1/$2.$3.$4.log"
  if KORVANEL_FAULTS_NEW="$top/$1/new" bash "$self" "$build" --run "$@" > "$log" 2>&1; then
    echo "$1 $2 $3 $4 pass" >> "$top/results"
  else
    echo "$1 $2 $3 $4 FAIL" >> "$top/results"
  fi
}
case_one() {
  mkdir -p "$top/cases"
  if bash "$self" "$build" --case "$1" > "$top/cases/$1.log" 2>&1; then
    echo "$1 pass" >> "$top/case_results"
  else
    echo "$1 FAIL" >> "$top/case_results"
  fi
}
export -f run_one case_one
: > "$top/results"
: > "$top/case_results"
{
  sed 's/^/P /' "$top/runs"
  printf 'C %s\n' "${chosen_cases[@]}"
} | grep -v '^C $' |
  xargs -r -P "$jobs" -L 1 bash -c 'if [ "$1" = P ]; then shift; run_one "$@"; else case_one "$2"; fi' _ || true

status=0
printf '\n%-26s %7s %7s\n' "operation" "tried" "passed"
for name in "${names[@]}"; do
  tried=$(awk -v n="$name" '$1 == n' "$top/results" | wc -l)
  passed=$(awk -v n="$name" '$1 == n && $5 == "pass"' "$top/results" | wc -l)
  if [ ! -s "$top/$name/points" ]; then
    printf '%-26s %7s %7s  (count failed)\n' "$name" "-" "-"
    status=1
    continue
  fi
  # Each point is run twice; a run that never reported is as bad as one that failed.
  planned=$(($(wc -l < "$top/$name/points") * 2))
  printf '%-26s %7d %7d' "$name" "$tried" "$passed"
  if [ "$tried" != "$planned" ]; then
    printf '  (%d planned)' "$planned"
    status=1
  fi
  printf '\n'
  [ "$tried" -gt 0 ] && [ "$tried" = "$passed" ] || status=1
done
if [ ${#chosen_cases[@]} -gt 0 ]; then
  printf '\n%-44s %s\n' "case" "result"
  for name in "${chosen_cases[@]}"; do
    result="$(awk -v n="$name" '$1 == n { print $2 }' "$top/case_results")"
    printf '%-44s %s\n' "$name" "${result:-never ran}"
    [ "$result" = pass ] || status=1
  done
fi
echo
while read -r name result; do
  [ "$result" = pass ] && continue
  echo "FAIL: $name:"
  sed 's/^/    /' "$top/cases/$name.log" | head -40
done < "$top/case_results"
while read -r name mode call nth result; do
  [ "$result" = pass ] && continue
  echo "FAIL: $name, $call #$nth, $mode:"
  sed 's/^/    /' "$top/$name/$mode.$call.$nth.log" | head -40
done < "$top/results"
exit "$status"
