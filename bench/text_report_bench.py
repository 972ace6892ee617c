#!/usr/bin/env python3
"""The text-file report over a large archive, as a user runs it, beside one-pass readers.

Generates an archive of COURSES courses, then times, in the same run:
  - the program on a pseudo-terminal: archive menu, reports, save as text file, F10; from
    the F10 until " Text File Created as " shows (both passes, the write, the sync);
  - one_pass_reader.c (built here with cc -O2): one read, the same record lines, fsync;
  - awk: one read, the same record lines;
and prints the ratios. It also prints the program's peak resident memory for that report
and for a screen report whose filter selects nothing (the whole archive read, nothing
kept), and how long that scan takes and how soon ESC ends it. With --check it fails when
a figure misses its mark (time within 2.0 x C and 1.2 x awk, memory within 2 MB).

    text_report_bench.py BUILD_DIR [--courses N] [--runs N] [--check]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from pty_program import F10, Session, data_directory

HERE = os.path.dirname(os.path.abspath(__file__))

AWK = r'''
BEGIN { FS = "\"" }
NF >= 18 {
  printf "%s/%s/%s   %-30s     %4.1f    %5.1f    %6.2f     %s\r\n", $2, $4, $6, $8, $10, $12, $14, $16
  r = $18; sub(/^ +/, "", r)
  if (r != "") printf "             %s\r\n", $18
}
'''


def write_archive(path, courses):
    with open(path, "wb") as f:
        for n in range(courses):
            remark = "a remark of some length" if n % 4 == 0 else ""
            codes = "AB" if n % 3 == 0 else "C"
            f.write(('"%02d","15","%d","Course number %d","1.5","15","123.45","%s","%s"\r\n'
                     % (n % 12 + 1, 1950 + n % 100, n, codes, remark)).encode())


def to_archive_reports(session, started=False):
    if not started:
        session.keys(b" ")
        session.wait_for(b"Exit")
    session.keys(b"5")
    session.wait_for(b"A R C H I V E")
    session.keys(b"3")
    session.wait_for(b"R E P O R T S")


def text_report(program, directory):
    session = Session(program, directory)
    to_archive_reports(session)
    session.keys(b"3")
    session.wait_for(b"SAVE TO TEXT FILE")
    if os.path.exists(os.path.join(directory, "KORVANEL.TXT")):
        os.remove(os.path.join(directory, "KORVANEL.TXT"))
    start = time.monotonic()
    session.keys(F10)
    end = session.wait_for(b"Text File Created")
    return end - start, session.end()


def no_match_screen_report(program, directory, escape_after=None):
    """The scan of a screen report whose code filter selects nothing: its time, or with
    `escape_after` seconds the time ESC then takes to end it; and the peak memory."""
    session = Session(program, directory)
    session.keys(b" ")
    session.wait_for(b"Exit")
    session.keys(b"2")
    session.wait_for(b"F I L T E R S")
    session.keys(b"4")
    session.wait_for(b"SET CODE FILTER")
    session.keys(b"Q\r")
    session.wait_for(b"F I L T E R S")
    session.keys(b"6")
    session.wait_for(b"M A I N")
    to_archive_reports(session, started=True)
    start = time.monotonic()
    session.keys(b"v")
    if escape_after is None:
        end = session.wait_for(b"No Records Match")
        return end - start, session.end()
    session.wait_for(b"Course Name/Remarks")
    time.sleep(escape_after)
    pressed = time.monotonic()
    session.keys(b"\x1b")
    end = session.wait_for(b"R E P O R T S")
    return end - pressed, session.end()


def timed(command):
    start = time.monotonic()
    subprocess.run(command, check=True)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--courses", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    program = os.path.abspath(os.path.join(args.build, "src", "korvanel"))
    with tempfile.TemporaryDirectory() as work:
        archive = os.path.join(work, "archive")
        write_archive(archive, args.courses)
        directory = data_directory(os.path.join(work, "data"), args.build, archive=archive)
        reader = os.path.join(work, "one_pass_reader")
        subprocess.run(["cc", "-O2", "-o", reader, os.path.join(HERE, "one_pass_reader.c")],
                       check=True)
        output = os.path.join(work, "out.txt")
        program_times, c_times, awk_times, memory = [], [], [], []
        for _ in range(args.runs):
            seconds, peak = text_report(program, directory)
            program_times.append(seconds)
            memory.append(peak)
            c_times.append(timed([reader, archive, output]))
            with open(output, "wb") as out, open(archive, "rb") as source:
                start = time.monotonic()
                subprocess.run(["awk", AWK], stdin=source, stdout=out, check=True)
                awk_times.append(time.monotonic() - start)
        scan, screen_peak = no_match_screen_report(program, directory)
        escape, _ = no_match_screen_report(program, directory, escape_after=min(scan / 2, 0.2))
        report_bytes = os.path.getsize(os.path.join(directory, "KORVANEL.TXT"))

    t, c, a = (statistics.median(x) for x in (program_times, c_times, awk_times))
    text_peak = max(memory)
    print("text-file report of %d courses (%.1f MB): %.3f s (median of %d)"
          % (args.courses, report_bytes / 1e6, t, args.runs))
    print("one-pass C reader with fsync:          %.3f s   ratio %.2f" % (c, t / c))
    print("awk:                                   %.3f s   ratio %.2f" % (a, t / a))
    print("peak RSS, text-file report:            %.1f MB" % text_peak)
    print("peak RSS, screen report (no match):    %.1f MB   difference %.1f MB"
          % (screen_peak, text_peak - screen_peak))
    print("screen report scan finding nothing:    %.3f s; ESC during it ends it in %.3f s"
          % (scan, escape))
    if args.check:
        missed = []
        if t / c > 2.0:
            missed.append("time above 2.0 x the C reader")
        if t / a > 1.2:
            missed.append("time above 1.2 x awk")
        if text_peak - screen_peak > 2.0:
            missed.append("memory more than 2 MB above the screen report's")
        if escape > 0.1:
            missed.append("ESC took longer than 0.1 s")
        for m in missed:
            print("MISSED: " + m)
        return 1 if missed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
