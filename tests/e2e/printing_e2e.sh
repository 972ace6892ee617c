#!/usr/bin/env bash
# End-to-end journeys of the printed report through a real printing service: each journey
# runs a private scheduler of its own (configuration, spool and socket in its temporary
# directory) with one raw queue as the default destination, whose backend writes every
# job's bytes to a file. The program finds it through CUPS_SERVER.
# Usage: printing_e2e.sh <build directory> <journey>
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"

expected_dir="$(cd "$(dirname "$0")/data" && pwd)"

cupsd="$(sbin_tool cupsd cups-daemon)"
lpadmin="$(sbin_tool lpadmin cups-client)"
sbin_tool lpstat cups-client >/dev/null
cupsreject="$(sbin_tool cupsreject cups-client)"
cupsdisable="$(sbin_tool cupsdisable cups-client)"
cupsenable="$(sbin_tool cupsenable cups-client)"

cups="$work/cups"
scheduler_pid=""

stop_scheduler() {
  if [ -n "$scheduler_pid" ]; then
    kill "$scheduler_pid" 2>/dev/null || true
    wait "$scheduler_pid" 2>/dev/null || true
    scheduler_pid=""
  fi
}

# Starts the scheduler in the foreground of a background job and waits until it answers.
# $1, when given, is more configuration for the scheduler.
start_scheduler() {
  # Without a policy of its own, every operation is open to everyone: a scheduler that a
  # user other than root runs would otherwise refuse that user the queue's set-up.
  local extra="${1:-<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>}"
  mkdir -p "$cups"/{root,spool,cache,state,tmp,log,jobs,home,bin/backend}
  # The scheduler looks for its helpers and backends under ServerBin: the system's
  # helpers, and a backend folder holding only the capture backend.
  ln -s /usr/lib/cups/daemon "$cups/bin/daemon"
  ln -s /usr/lib/cups/notifier "$cups/bin/notifier"
  # The system's filters and its IPP backend serve the driverless queue.
  ln -s /usr/lib/cups/filter "$cups/bin/filter"
  ln -s /usr/lib/cups/backend/ipp "$cups/bin/backend/ipp"
  # A scheduler run by root runs the filters as user lp: they write temporary files and
  # read the spooled documents below the journey's directory.
  chmod 1777 "$cups/tmp"
  chmod o+x "$work" "$cups"
  cat > "$cups/bin/backend/capture" <<SCRIPT
#!/bin/sh
# Without arguments a backend names the devices it offers.
if [ \$# -eq 0 ]; then echo 'direct capture "Unknown" "Capture"'; exit 0; fi
# The job's bytes come on standard input (or in the file named by argument 6); the
# finished capture appears under the job's number in one rename.
if [ \$# -ge 6 ]; then cat "\$6"; else cat; fi > "$cups/jobs/\$1.part" || exit 1
mv "$cups/jobs/\$1.part" "$cups/jobs/\$1"
SCRIPT
  # A backend that fails as $cups/fault-mode says: "exitN" ends with the backend exit
  # code N, "media-empty" reports the printer out of paper and waits, "slow" takes a
  # minute; any other mode captures like the capture backend, with the paper back in.
  cat > "$cups/bin/backend/fault" <<SCRIPT
#!/bin/sh
if [ \$# -eq 0 ]; then echo 'direct fault "Unknown" "Fault"'; exit 0; fi
mode="\$(cat "$cups/fault-mode" 2>/dev/null)"
case "\$mode" in
  exit*) exit "\${mode#exit}" ;;
  media-empty) echo "STATE: +media-empty" >&2; exec sleep 60 ;;
  slow) echo "PAGE: 1 1" >&2; exec sleep 60 ;;
esac
echo "STATE: -media-empty" >&2
if [ \$# -ge 6 ]; then cat "\$6"; else cat; fi > "$cups/jobs/\$1.part" || exit 1
mv "$cups/jobs/\$1.part" "$cups/jobs/\$1"
SCRIPT
  # Mode 0700: the scheduler runs such a backend as root, so it can write here.
  chmod 0700 "$cups/bin/backend/capture" "$cups/bin/backend/fault"
  cat > "$cups/cups-files.conf" <<CONF
ServerRoot $cups/root
ServerBin $cups/bin
DataDir /usr/share/cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
CONF
  cat > "$cups/cupsd.conf" <<CONF
Listen $cups/socket
LogLevel warn
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
$extra
CONF
  # A copy of the scheduler runs it: where AppArmor is on, the system's profile for
  # /usr/sbin/cupsd would not let it run a backend out of a temporary directory.
  cp "$cupsd" "$cups/cupsd"
  "$cups/cupsd" -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" > "$cups/log/cupsd.out" 2>&1 &
  scheduler_pid=$!

  export CUPS_SERVER="$cups/socket"
  # The client's own defaults stay out of it: no user option files, no printer variables.
  export HOME="$cups/home"
  unset PRINTER LPDEST
  for _ in $(seq 1 200); do
    if lpstat -r 2>/dev/null | grep -q "scheduler is running"; then break; fi
    kill -0 "$scheduler_pid" 2>/dev/null ||
      fail "the scheduler ended: $(cat "$cups/log/cupsd.out" "$cups/log/error_log" 2>/dev/null)"
    sleep 0.1
  done
  lpstat -r 2>/dev/null | grep -q "scheduler is running" || fail "the scheduler never answered"
  "$lpadmin" -p capture -E -v capture:/ -m raw 2>/dev/null || fail "the raw queue could not be set up"
  if [ "${no_default:-}" != yes ]; then
    "$lpadmin" -d capture || fail "the queue could not be made the default"
  fi
}

dbus_pid=""
printer_pid=""
stop_driverless_printer() {
  for pid in "$printer_pid" "$dbus_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  printer_pid=""
  dbus_pid=""
}
trap 'stop_driverless_printer; stop_scheduler; cleanup' EXIT

# A current printer that takes PDF and raster images only, on a free port of this
# machine, added as a user adds one (a driverless queue, `lpadmin -m everywhere`) and
# made the default. It keeps what it prints in $work/printed. It needs a message bus of
# its own even with its announcements off.
start_driverless_printer() {
  local ippeveprinter dbus_daemon port
  ippeveprinter="$(sbin_tool ippeveprinter cups-ipp-utils)"
  sbin_tool ipptool cups-ipp-utils >/dev/null
  dbus_daemon="$(sbin_tool dbus-daemon dbus-daemon)"
  mkdir -p "$work/printed" "$work/bus"
  cat > "$work/bus/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus/socket</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  "$dbus_daemon" --config-file="$work/bus/session.conf" --nofork > "$work/bus/out" 2>&1 &
  dbus_pid=$!
  wait_until "the message bus did not start" test -S "$work/bus/socket"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus/socket"
  export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
  port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  # It prints through a command that ends at once (without one it takes 5 to 15 seconds
  # a job), keeping each job's document.
  "$ippeveprinter" -n localhost -p "$port" -r off -k -c /bin/true -d "$work/printed" \
    -f application/pdf,image/pwg-raster,image/urf,image/jpeg modern > "$work/printed.log" 2>&1 &
  printer_pid=$!
  printer_answers() {
    kill -0 "$printer_pid" 2>/dev/null || fail "the printer ended: $(cat "$work/printed.log")"
    ipptool -q "ipp://localhost:$port/ipp/print" get-printer-attributes.test 2>/dev/null
  }
  wait_until "the printer never answered" printer_answers
  # The queue's driver is made from what the printer says of itself.
  "$lpadmin" -p modern -E -v "ipp://localhost:$port/ipp/print" -m everywhere ||
    fail "the driverless queue could not be set up"
  # The scheduler makes the driver after lpadmin has returned.
  has_driver() { lpstat -l -p modern 2>/dev/null | grep -q "Interface: .*modern.ppd"; }
  wait_until "the driverless queue got no driver" has_driver
  "$lpadmin" -d modern || fail "the driverless queue could not be made the default"
}

# Waits for the printer's copy of its first job and prints its file name.
wait_for_printed() {
  wait_until "nothing came out of the printer" compgen -G "$work/printed/1-*.pdf" >/dev/null
  compgen -G "$work/printed/1-*.pdf" | head -1
}

# Waits for the capture of the first job and prints its file name.
wait_for_job() {
  wait_until "no job reached the printer" test -f "$cups/jobs/1"
  echo "$cups/jobs/1"
}

# How many jobs were captured so far.
captured_jobs() { ls "$cups/jobs" | grep -cv part || true; }
more_captured_than() { [ "$(captured_jobs)" -gt "$1" ]; }

# Waits for the capture of a job after the $1 captures there were, and prints its name.
wait_for_next_job() {
  wait_until "no job reached the printer" more_captured_than "$1"
  echo "$cups/jobs/$(ls "$cups/jobs" | grep -v part | sort -n | tail -1)"
}

# Nothing may wait in the queue: the job finished or was never made.
expect_no_pending_job() {
  local pending
  pending="$(lpstat -o 2>&1)" || fail "lpstat failed: $pending"
  [ -z "$pending" ] || fail "jobs left pending: $pending"
}

# Today's date as the program writes it: month name, day without a leading zero, year.
long_date() {
  local months=(January February March April May June July August September October
    November December)
  local month day year
  read -r month day year < <(date '+%m %d %Y')
  echo "${months[$((10#$month - 1))]} $((10#$day)), $year"
}

# The expected bytes of a job: the stored file with today's date put in. A line
# "@DATE-CENTRED@" is the date centred on the report line (columns 5-79); a line
# "@PAGE n@" is a later page's date at column 5 and "Page  n " at column 73.
expected_job() {
  LC_ALL=C awk -v date="$(long_date)" '
    function blanks(n,   s) { s = ""; while (n-- > 0) s = s " "; return s }
    $0 == "@DATE-CENTRED@\r" {
      printf "%s%s\r\n", blanks(4 + int((75 - length(date)) / 2)), date
      next
    }
    /^@PAGE [0-9]+@\r$/ {
      n = $0; sub(/^@PAGE /, "", n); sub(/@\r$/, "", n)
      line = "    " date
      printf "%s%sPage  %s \r\n", line, blanks(72 - length(line)), n
      next
    }
    { printf "%s\n", $0 }
  ' "$expected_dir/$1"
}

expect_job() {
  local captured="$1" name="$2"
  expected_job "$name" > "$work/expected.job"
  cmp -s "$work/expected.job" "$captured" ||
    fail "the printed bytes differ from $name: $(diff <(cat -A "$work/expected.job") <(cat -A "$captured") | head -8)"
}

# From the main menu to the printed report's confirmation screen.
open_printed_report() {
  keys 4
  wait_for "R E P O R T S   M E N U"
  keys 2
  wait_for "Current Print Options"
}

# Starts on the sample data, confirms printing and waits for the error box, which must
# read "(Report Error  $1 )" ("NUMBER  at  LOCATION").
print_until_error() {
  start_on_samples
  open_printed_report
  keys Enter
  wait_for "E R R O R"
  screen | grep -qF "(Report Error  $1 )" || fail "the error box does not show error $1"
}

# No job waits in the queue and none reached the printer.
expect_nothing_printed() {
  expect_no_pending_job
  [ -z "$(ls "$cups/jobs")" ] || fail "something was printed"
}

# ESC leaves the error box for the main menu, and the program is left from there.
leave_from_error_box() {
  keys Escape
  wait_for "M A I N   M E N U"
  leave_from_menu
}

case "$journey" in
  print_defaults)
    start_scheduler
    start_on_samples
    open_printed_report
    screen | grep -qF "Your Name               YES             CE Course Units         YES" ||
      fail "the confirmation screen does not show the default options"
    keys Enter
    job="$(wait_for_job)"
    wait_for "R E P O R T S   M E N U"
    expect_job "$job" printed_defaults.txt
    expect_no_pending_job
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  print_all_columns)
    start_scheduler
    start_on_samples
    # Tick every box on the print options screen and give a title of its own.
    cp "$data/korvanel.cfg" "$work/options.before"
    keys 6
    wait_for "O P T I O N S   M E N U"
    keys 4
    wait_for "PRINTOUT OPTIONS"
    keys X X X X X X X X X X X X C-d "ALL COLUMNS REPORT" F10
    wait_for "O P T I O N S   M E N U"
    # Byte for byte: lines 11-23 are the ticked flags and the title, every other line is
    # as it was.
    {
      sed -n 1,10p "$work/options.before"
      for _ in $(seq 1 12); do printf '"X"\r\n'; done
      printf '"ALL COLUMNS REPORT"\r\n'
      sed -n 24,66p "$work/options.before"
    } > "$work/options.expected"
    cmp -s "$work/options.expected" "$data/korvanel.cfg" ||
      fail "the options file differs: $(diff <(cat -A "$work/options.expected") <(cat -A "$data/korvanel.cfg"))"
    keys Escape
    wait_for "M A I N   M E N U"
    open_printed_report
    screen | grep -qF "TITLE:   ALL COLUMNS REPORT" || fail "the new title is not shown"
    keys Enter
    job="$(wait_for_job)"
    wait_for "R E P O R T S   M E N U"
    expect_job "$job" printed_all_columns.txt
    expect_no_pending_job
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  print_escape)
    start_scheduler
    start_on_samples
    open_printed_report
    # ESC typed ahead of the pass: the counting pass does not look for it, the printing
    # pass sees it before the first record.
    keys Enter Escape
    wait_for "Printing Aborted by User"
    job="$(wait_for_job)"
    expect_job "$job" printed_escape.txt
    expect_no_pending_job
    keys x
    wait_for "R E P O R T S   M E N U"
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  print_queue_refusing)
    # A queue that refuses jobs: the service says so when the job is created.
    start_scheduler
    "$cupsreject" capture
    print_until_error "68  at  702"
    expect_nothing_printed
    leave_from_error_box
    ;;
  print_document_refused)
    # The service creates the job but refuses its document: the job is cancelled, so it
    # does not wait in the queue for a document that never comes. Only a user no account
    # has may send one, so it is refused whoever runs the journey.
    start_scheduler '<Policy default>
  <Limit Send-Document>
    AuthType Default
    Require user no-such-korvanel-user
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>'
    print_until_error "25  at  705"
    expect_no_pending_job
    grep -q 'Job 1.*[Cc]anceled' "$cups/log/error_log" 2>/dev/null ||
      grep -q 'Cancel-Job' "$cups/log/access_log" || fail "the job was not cancelled"
    leave_from_error_box
    ;;
  print_queue_paused)
    # A paused queue would keep the job until someone resumes it: the report says so
    # before anything is sent, and once the queue is resumed the report prints.
    start_scheduler
    "$cupsdisable" capture
    print_until_error "68  at  711"
    expect_nothing_printed
    keys Escape
    wait_for "M A I N   M E N U"
    "$cupsenable" capture
    open_printed_report
    keys Enter
    job="$(wait_for_job)"
    wait_for "R E P O R T S   M E N U"
    expect_job "$job" printed_defaults.txt
    expect_no_pending_job
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  print_driverless)
    # One report, a course name with a code-page-437 "é" in it, to a queue without a
    # driver and then to the driverless printer: the first gets the bytes, the second a
    # PDF of the same pages, line for line where the report puts them (column 5 is
    # 28.8 pt, the fourth line 37.5 pt from the page's corner). Then on A4, the user's
    # own choice of paper for that printer.
    start_scheduler
    start_driverless_printer
    "$lpadmin" -d capture
    copy_companions
    write_options_file
    LC_ALL=C sed 's/"Patient Safety Culture"/"Caf\x82 Safety Culture"/' "$samples/korvanel.dat" \
      > "$data/korvanel.dat"
    start
    to_main_menu
    open_printed_report
    keys Enter
    job="$(wait_for_job)"
    wait_for "R E P O R T S   M E N U"
    LC_ALL=C grep -q $'Caf\x82 Safety' "$job" || fail "the raw queue did not get the code page's byte"
    "$lpadmin" -d modern
    keys 2
    wait_for "Current Print Options"
    keys Enter
    pdf="$(wait_for_printed)"
    wait_for "R E P O R T S   M E N U"
    expect_no_pending_job
    # The font the text filter embeds: fontconfig's monospaced one, as the filter asks.
    font="$(fc-match -f '%{file}' monospace)" || fail "fc-match is needed (package fontconfig)"
    /usr/bin/python3 "$(dirname "$0")/pdf_pages.py" "$pdf" "$job" "$font" 612 792 ||
      fail "the printed pages differ from the report"
    mkdir -p "$HOME/.cups"
    echo "Dest modern media=A4" > "$HOME/.cups/lpoptions"
    rm -f "$work"/printed/*.pdf
    keys 2
    wait_for "Current Print Options"
    keys Enter
    wait_until "nothing came out of the printer on A4" compgen -G "$work/printed/2-*.pdf" >/dev/null
    wait_for "R E P O R T S   M E N U"
    /usr/bin/python3 "$(dirname "$0")/pdf_pages.py" "$(compgen -G "$work/printed/2-*.pdf")" \
      "$job" "$font" 595 842 || fail "the pages on A4 differ from the report"
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  print_faults)
    # Faults after the job is accepted, one queue whose backend fails as each row says:
    # the error box names the fault, no job is left in the queue, and the next report
    # prints once the fault is mended.
    start_scheduler
    "$lpadmin" -p fault -E -v fault:/ -m raw 2>/dev/null || fail "the fault queue could not be set up"
    "$lpadmin" -d fault
    start_on_samples
    # mode | what the report must say | the row's mend
    while IFS='|' read -r mode report mend; do
      echo "$mode" > "$cups/fault-mode"
      open_printed_report
      keys Enter
      if [ "$mode" = slow ]; then
        # Cancelled at the printer while it prints.
        wait_for "Press ESC to Stop Waiting"
        wait_until "the job never reached the printer" sh -c "lpstat -o | grep -q fault"
        cancel -a fault
      fi
      wait_for "E R R O R"
      screen | grep -qF "(Report Error  $report )" || fail "$mode: the error box does not show $report"
      expect_no_pending_job
      keys Escape
      wait_for "M A I N   M E N U"
      echo capture > "$cups/fault-mode"
      [ "$mend" != enable ] || "$cupsenable" fault
      before="$(captured_jobs)"
      open_printed_report
      keys Enter
      job="$(wait_for_next_job "$before")"
      wait_for "R E P O R T S   M E N U"
      expect_job "$job" printed_defaults.txt
      expect_no_pending_job
      keys Escape
      wait_for "M A I N   M E N U"
    done <<'ROWS'
exit1|25  at  712|
exit3|25  at  712|
exit4|68  at  711|enable
exit5|25  at  713|
media-empty|27  at  707|
slow|25  at  713|
ROWS
    [ "$(captured_jobs)" = 6 ] || fail "not every row ran: $(captured_jobs) reports printed"
    # ESC while a slow printer prints: the wait ends, the job stays with the service.
    echo slow > "$cups/fault-mode"
    open_printed_report
    keys Enter
    wait_for "Printing: 1 page done"
    keys Escape
    wait_for "No Longer Waiting: the Report Stays in the Printer's Queue"
    [ -n "$(lpstat -o)" ] || fail "the job left to the service is not in the queue"
    keys x
    wait_for "R E P O R T S   M E N U"
    cancel -a fault
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  print_service_silent)
    # A service that takes the connection and never answers: the box says what the
    # program waits for within half a second, ESC ends the wait, and the error box then
    # stays until ESC is pressed after it.
    mkdir -p "$work/home"
    export HOME="$work/home" CUPS_SERVER="$work/silent.sock"
    unset PRINTER LPDEST
    /usr/bin/python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept())
' "$CUPS_SERVER" &
    silent_pid=$!
    trap 'kill "$silent_pid" 2>/dev/null || true; wait "$silent_pid" 2>/dev/null || true; stop_driverless_printer; stop_scheduler; cleanup' EXIT
    wait_until "the silent service did not start" test -S "$CUPS_SERVER"
    start_on_samples
    open_printed_report
    started="$(date +%s%N)"
    keys Enter
    wait_for "Looking for the printer"
    waited=$((($(date +%s%N) - started) / 1000000))
    [ "$waited" -le 500 ] || fail "the wait box took $waited ms to show"
    screen_shows "Press ESC to Stop Waiting" || fail "the wait box does not say how to stop"
    # A key other than ESC is dropped; ESC ends the wait.
    keys x
    sleep 0.3
    keys Escape
    wait_for "E R R O R"
    screen | grep -qF "(Report Error  24  at  706 )" || fail "the error box does not show 24 at 706"
    sleep 1
    screen_shows "E R R O R" || fail "the error box went away without a key"
    keys Escape
    wait_for "M A I N   M E N U"
    leave_from_menu
    ;;
  print_no_default)
    # A queue, but no default destination: nothing is sent anywhere.
    no_default=yes start_scheduler
    print_until_error "68  at  700"
    expect_nothing_printed
    leave_from_error_box
    ;;
  print_no_printer)
    # No scheduler at that socket: the service is not running.
    export CUPS_SERVER="$work/no-such-socket"
    export HOME="$work"
    unset PRINTER LPDEST
    print_until_error "68  at  701"
    leave_from_error_box
    ;;
  *)
    echo "unknown journey $journey" >&2
    exit 2
    ;;
esac
echo "PASS: $journey"
