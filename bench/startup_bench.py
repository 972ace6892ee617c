#!/usr/bin/env python3
"""Start-up time with many other files in the data directory, beside an empty one.

Runs the program on a pseudo-terminal in two data directories holding the same
program files, one of them also OTHER unrelated files, with the keys typed ahead that
pass the title screen and leave at the main menu; times each whole run and prints the
medians and their ratio. With --check RATIO it fails when the ratio is above RATIO.

    startup_bench.py BUILD_DIR [--others N] [--runs N] [--check RATIO]
"""
import argparse
import os
import statistics
import sys
import tempfile
import time

from pty_program import Session, data_directory

def one_run(program, directory):
    start = time.perf_counter()
    session = Session(program, directory)
    # Past the title screen, ESC at the main menu and yes to leaving.
    session.keys(b" ")
    session.wait_for(b"Exit")
    session.keys(b"\x1b")
    session.wait_for(b"Confirm:")
    session.keys(b"y")
    session.wait_end()
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--others", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--check", type=float)
    args = parser.parse_args()
    program = os.path.abspath(os.path.join(args.build, "src", "korvanel"))
    with tempfile.TemporaryDirectory() as work:
        empty = data_directory(os.path.join(work, "empty"), args.build)
        full = data_directory(os.path.join(work, "full"), args.build, others=args.others)
        times = {empty: [], full: []}
        one_run(program, empty)  # warms the caches
        for _ in range(args.runs):
            for d in (empty, full):
                times[d].append(one_run(program, d))
        a = statistics.median(times[empty]) * 1000
        b = statistics.median(times[full]) * 1000
        ratio = b / a
        print("start-up, program files only:          %.1f ms (median of %d)" % (a, args.runs))
        print("start-up, with %7d other files:      %.1f ms" % (args.others, b))
        print("ratio: %.2f" % ratio)
        if args.check is not None and ratio > args.check:
            print("FAILED: above %.2f" % args.check)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
