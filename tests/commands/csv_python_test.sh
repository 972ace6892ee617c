#!/usr/bin/env bash
# The export and the import against an independent CSV parser and writer: Python's csv
# module reads what `korvanel export` writes and writes what `korvanel import` reads, in
# both dialects a spreadsheet saves (comma and semicolon).
# Usage: csv_python_test.sh <build directory>
set -euo pipefail
export LC_ALL=C.UTF-8
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
program="$build/src/korvanel"
[ -x "$program" ] || { echo "no $program" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
samples="$work/samples"
mkdir "$samples"
cp "$here/../records/data/korvanel.dat" "$here/../e2e/data/korvanel.arc" "$samples/"
chmod u+w "$samples"/*

python3 - "$program" "$samples" "$work" <<'PY'
import csv, io, os, re, subprocess, sys

program, samples, work = sys.argv[1:4]
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)

def run(*args):
    return subprocess.run([program, *args], capture_output=True)

def records(path):
    """The courses of a record file, read independently of the program's reader."""
    out = []
    with open(path, "rb") as f:
        for line in f.read().split(b"\r\n"):
            if line:
                out.append([v.decode("cp437") for v in re.findall(rb'"([^"]*)"', line)])
    return out

def selected(recs, lower="19010101", upper="20991231", codes=""):
    return [r for r in recs
            if lower <= r[2] + r[0] + r[1] <= upper and all(c in r[7] for c in codes)]

def as_rows(recs):
    return [[f"{r[2]}-{r[0]}-{r[1]}", r[3], r[4], r[5], r[6], r[7], r[8]] for r in recs]

data = records(os.path.join(samples, "korvanel.dat"))
archive = records(os.path.join(samples, "korvanel.arc"))
header = ["date", "course", "units", "hours", "cost", "codes", "remarks"]

# --- export, read back by Python's csv, field by field ---------------------------------
cases = [
    ("everything", [], data, {}),
    ("the archive", ["--archive"], archive, {}),
    ("codes", ["--codes", "MC"], data, {"codes": "MC"}),
    ("from", ["--from", "2023-03-15"], data, {"lower": "20230315"}),
    ("to", ["--to", "6/30/2021"], data, {"upper": "20210630"}),
    ("range and code", ["--from", "01/01/2020", "--to", "2024-12-31", "--codes", "L"], data,
     {"lower": "20200101", "upper": "20241231", "codes": "L"}),
    ("archive by code", ["--archive", "--codes", "E"], archive, {"codes": "E"}),
]
for what, options, source, test in cases:
    r = run("export", *options, samples)
    check(r.returncode == 0, f"export {what}: status {r.returncode} {r.stderr!r}")
    text = r.stdout.decode("utf-8")  # must be UTF-8
    check(all(line.endswith("\r") for line in text.split("\n")[:-1]), f"export {what}: CR LF")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    check(rows[0] == header, f"export {what}: header {rows[0]}")
    expected = as_rows(selected(source, **test))
    check(len(expected) > 0, f"export {what}: the case selects something")
    check(rows[1:] == expected, f"export {what}: rows differ:\n{rows[1:]}\n{expected}")

# The remark with the code page 437 e-acute comes out as UTF-8.
r = run("export", samples)
check("Café".encode() in r.stdout, "the CP437 é is exported as UTF-8")

# --- round trip: export, import into an empty directory, byte-identical --------------
for what, options, name in [("data", [], "korvanel.dat"), ("archive", ["--archive"], "korvanel.arc")]:
    target = os.path.join(work, "round-" + what)
    os.mkdir(target)
    out = os.path.join(work, what + ".csv")
    r = run("export", *options, "--output", out, samples)
    check(r.returncode == 0, f"round trip {what}: export {r.stderr!r}")
    r = run("import", out, target)
    check(r.returncode == 0, f"round trip {what}: import {r.stderr!r}")
    with open(os.path.join(samples, name), "rb") as a, open(os.path.join(target, "korvanel.dat"), "rb") as b:
        check(a.read() == b.read(), f"round trip {what}: the data file is not byte-identical")

# --- import of what Python's csv writes, in both dialects ----------------------------
courses = [
    ["2024-01-15", "Ethics, Law and You", "1.5", "15", "45.00", "E", 'a "good" one'],
    ["2024-02-01", "Café Lecture", "", "3", "", "LO", "Zürich, ½ day"],
    ["02/29/2024", "", "0.5", "", "10", "", ""],
]
expected = [
    ["01", "15", "2024", "Ethics, Law and You", "1.5", "15", "45.00", "E", None],
    ["02", "01", "2024", "Café Lecture", "", "3", "", "LO", "Zürich, ½ day"],
    ["02", "29", "2024", "<<< No Course Name Entered >>>", "0.5", "", "10", "", ""],
]
# A double quote cannot be stored: that row is refused, so the good file leaves it out.
good = [c[:6] + ["plain"] if '"' in c[6] else c for c in courses]
expected[0][8] = "plain"
dialects = [
    ("comma, CR LF", dict(delimiter=",", lineterminator="\r\n"), "utf-8"),
    ("semicolon, LF, byte-order mark", dict(delimiter=";", lineterminator="\n"), "utf-8-sig"),
    ("comma, LF, all quoted", dict(delimiter=",", lineterminator="\n", quoting=csv.QUOTE_ALL), "utf-8"),
    ("semicolon, CR LF, byte-order mark", dict(delimiter=";", lineterminator="\r\n"), "utf-8-sig"),
]
for what, dialect, encoding in dialects:
    target = os.path.join(work, "import-" + re.sub(r"\W+", "-", what))
    os.mkdir(target)
    path = os.path.join(work, "in.csv")
    # Columns in another order and case, as a spreadsheet may have them.
    with open(path, "w", encoding=encoding, newline="") as f:
        w = csv.writer(f, **dialect)
        w.writerow(["Remarks", "DATE", "course", "Units", "hours", "cost", "codes"])
        for c in good:
            w.writerow([c[6], c[0], c[1], c[2], c[3], c[4], c[5]])
    r = run("import", path, target)
    check(r.returncode == 0, f"import {what}: status {r.returncode} {r.stderr!r}")
    check(records(os.path.join(target, "korvanel.dat")) == expected,
          f"import {what}: {records(os.path.join(target, 'korvanel.dat'))}")

    # The same file with refused rows: a doubled quote and a line break inside a remark,
    # each reported on the line it starts on, and nothing written.
    with open(path, "w", encoding=encoding, newline="") as f:
        w = csv.writer(f, **dialect)
        w.writerow(["date", "course", "remarks"])
        w.writerow(["2024-01-01", "Fine", "ok"])                 # line 2
        w.writerow(["2024-01-02", "Quoted", 'say "hi"'])        # line 3
        w.writerow(["2024-01-03", "Broken", "first\nsecond"])   # lines 4-5
        w.writerow(["2024-01-04", "Fine; and, more", "ok"])     # line 6
        w.writerow(["2024-13-01", "Bad date", ""])              # line 7
    before = open(os.path.join(target, "korvanel.dat"), "rb").read()
    r = run("import", path, target)
    err = r.stderr.decode()
    check(r.returncode == 1, f"refused rows {what}: status {r.returncode}")
    for line, reason in [(3, "remarks: holds a double quote"), (4, "remarks: holds a line break"),
                         (7, "date 2024-13-01: the month must be 1 to 12")]:
        check(f"in.csv: line {line}: {reason}" in err, f"refused rows {what}: line {line} in {err!r}")
    check("nothing imported: 3 of 5 rows refused" in err, f"refused rows {what}: {err!r}")
    check(open(os.path.join(target, "korvanel.dat"), "rb").read() == before,
          f"refused rows {what}: the data file changed")

sys.exit(1 if failures else 0)
PY
