#!/usr/bin/env bash
# The printed report's peak memory over a large archive, beside a screen report's, through
# a private printing scheduler whose raw queue discards the job. By hand only (it starts a
# scheduler, which CTest does not):
#
#     bench/printed_report_bench.sh BUILD_DIR [COURSES]
set -euo pipefail
build="$(cd "$1" && pwd)"
courses="${2:-1000000}"
here="$(cd "$(dirname "$0")" && pwd)"
sbin() { command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; }; }
cupsd="$(sbin cupsd)" || { echo "cupsd is needed (cups-daemon)" >&2; exit 1; }
lpadmin="$(sbin lpadmin)" || { echo "lpadmin is needed (cups-client)" >&2; exit 1; }

work="$(mktemp -d)"
cups="$work/cups"
scheduler=""
trap '[ -n "$scheduler" ] && kill "$scheduler" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$cups"/{root,spool,cache,state,tmp,log,home,bin/backend}
ln -s /usr/lib/cups/daemon "$cups/bin/daemon"
ln -s /usr/lib/cups/notifier "$cups/bin/notifier"
ln -s /usr/lib/cups/filter "$cups/bin/filter"
chmod 1777 "$cups/tmp"
cat > "$cups/bin/backend/discard" <<'SCRIPT'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct discard "Unknown" "Discard"'; exit 0; fi
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > /dev/null
SCRIPT
chmod 0700 "$cups/bin/backend/discard"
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
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cp "$cupsd" "$cups/cupsd"
"$cups/cupsd" -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" > "$cups/log/out" 2>&1 &
scheduler=$!
export CUPS_SERVER="$cups/socket" HOME="$cups/home"
for _ in $(seq 1 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
"$lpadmin" -p discard -E -v discard:/ -m raw 2>/dev/null
"$lpadmin" -d discard

# The program sees the scheduler through a wrapper, since the pseudo-terminal driver gives
# it a fixed environment.
mkdir -p "$work/build/src"
ln -s "$build/share" "$work/build/share"
printf '#!/bin/sh\nCUPS_SERVER=%s exec %s "$@"\n' "$CUPS_SERVER" "$build/src/korvanel" \
  > "$work/build/src/korvanel"
chmod +x "$work/build/src/korvanel"
python3 - "$here" "$work" "$courses" <<'PY'
import os, sys, time
here, work, courses = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, here)
from pty_program import Session, data_directory
import text_report_bench as t
build = os.path.join(work, "build")
program = os.path.join(build, "src", "korvanel")
directory = data_directory(os.path.join(work, "data"), build)
t.write_archive(os.path.join(directory, "korvanel.arc"), courses)
session = Session(program, directory)
t.to_archive_reports(session)
session.keys(b"2")
session.wait_for(b"Current Print Options")
start = time.monotonic()
session.keys(b"\r")
session.wait_for(b"R E P O R T S")
took = time.monotonic() - start
printed = session.end()
_, screen = t.no_match_screen_report(program, directory)
print("printed report of %d courses: %.2f s to the completed job" % (courses, took))
print("peak RSS, printed report:            %.1f MB" % printed)
print("peak RSS, screen report (no match):  %.1f MB   difference %.1f MB" % (screen, printed - screen))
PY
