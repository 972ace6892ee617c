#!/usr/bin/env python3
"""Start-up time with many other files in the data directory, beside an empty one.

Runs the program on a pseudo-terminal in two data directories holding the same
program files, one of them also OTHER unrelated files, with the keys typed ahead that
pass the title screen and leave at the main menu; times each whole run and prints the
medians and their ratio. With --check RATIO it fails when the ratio is above RATIO.

    startup_bench.py BUILD_DIR [--others N] [--runs N] [--check RATIO]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "tests", "records", "data", "korvanel.dat")


def options_file():
    lines = ['"Ann Smith"'] + ['""'] * 9
    lines += ['"%s"' % f for f in "X  XX X     X"[:12]]
    lines += ['"CONTINUING EDUCATION COURSE REPORT"', '"ON"', "0"]
    lines += ["7", "0"] * 20 + ['"NO"']
    return ("\r\n".join(lines) + "\r\n").encode()


def data_directory(root, build, others):
    os.makedirs(root)
    for name in ("korvanel.err", "korvanel.hlp", "korvanel.idx"):
        shutil.copy(os.path.join(build, "share", "korvanel", name), root)
    shutil.copy(SAMPLES, root)
    with open(os.path.join(root, "korvanel.cfg"), "wb") as f:
        f.write(options_file())
    with open(os.path.join(root, "korvanel.arc"), "wb"):
        pass
    for i in range(others):
        with open(os.path.join(root, "other%06d.txt" % i), "wb"):
            pass
    # The files settle, as a user's directory has long before a start.
    past = time.time() - 3600
    os.utime(root, (past, past))
    return root


def one_run(program, directory):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(directory)
        env = {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "LC_ALL": "C.UTF-8",
               "HOME": directory}
        os.execve(program, [program], env)
    # Past the title screen, ESC at the main menu and yes to leaving.
    os.write(fd, b" ")
    seen = b""
    step = 0
    while True:
        ready, _, _ = select.select([fd], [], [], 10)
        if not ready:
            os.kill(pid, 9)
            raise SystemExit("the program did not answer; it showed:\n%r" % seen[-400:])
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if step == 0 and b"Exit" in seen:
            os.write(fd, b"\x1b")
            step = 1
        elif step == 1 and b"Confirm:" in seen:
            os.write(fd, b"y")
            step = 2
    if step != 2:
        raise SystemExit("the program ended early; it showed:\n%r" % seen[-400:])
    os.waitpid(pid, 0)
    os.close(fd)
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
        empty = data_directory(os.path.join(work, "empty"), args.build, 0)
        full = data_directory(os.path.join(work, "full"), args.build, args.others)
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
