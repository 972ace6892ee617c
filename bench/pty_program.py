"""The program on a pseudo-terminal of 80 x 25, for the benchmarks that time it as a user
sees it: keys in, the bytes it shows searched for a text, its peak memory at the end."""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import termios
import time

F10 = b"\x1b[21~"


class Session:
    def __init__(self, program, directory):
        self.seen = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(directory)
            env = {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "LC_ALL": "C",
                   "HOME": directory}
            os.execve(program, [program], env)

    def keys(self, data):
        os.write(self.fd, data)

    def wait_for(self, text, timeout=float(os.environ.get("BENCH_WAIT", "600"))):
        """Reads what the program shows until `text` appears after the last wait; the
        time it appeared."""
        start = len(self.seen)
        deadline = time.monotonic() + timeout
        while text not in self.seen[max(start - len(text), 0):]:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.fd], [], [], max(left, 0))
            if not ready:
                self.kill()
                raise SystemExit("waited in vain for %r; the program showed:\n%r"
                                 % (text, self.seen[-400:]))
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise SystemExit("the program ended before %r; it showed:\n%r"
                                 % (text, self.seen[-400:]))
            self.seen += chunk
        return time.monotonic()

    def drain(self):
        while True:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                return
            try:
                if not os.read(self.fd, 65536):
                    return
            except OSError:
                return

    def end(self):
        """Ends the program (it restores the terminal on SIGTERM) and gives its peak
        resident memory in MB."""
        os.kill(self.pid, signal.SIGTERM)
        self.drain()
        _, _, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return usage.ru_maxrss / 1024.0

    def wait_end(self):
        """Reads until the program ends by itself; its peak resident memory in MB."""
        while True:
            try:
                if not os.read(self.fd, 65536):
                    break
            except OSError:
                break
        _, _, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return usage.ru_maxrss / 1024.0

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass


def options_file():
    """Personal data, print flags, title, sound off, factor, colours: a complete file."""
    lines = ['"Ann Smith"'] + ['""'] * 9
    lines += ['"%s"' % f for f in "X  XX X     "]
    lines += ['"CONTINUING EDUCATION COURSE REPORT"', '"OFF"', "0"]
    lines += ["7", "0"] * 20 + ['"NO"']
    return ("\r\n".join(lines) + "\r\n").encode()


HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "tests", "records", "data", "korvanel.dat")


def data_directory(root, build, others=0, archive=None):
    """A data directory as a user's: the companion files of the build, the sample courses,
    an options file, the archive (a path to copy, else empty) and `others` unrelated
    files, all settled an hour ago."""
    os.makedirs(root)
    for name in ("korvanel.err", "korvanel.hlp", "korvanel.idx"):
        shutil.copy(os.path.join(build, "share", "korvanel", name), root)
    shutil.copy(SAMPLES, root)
    with open(os.path.join(root, "korvanel.cfg"), "wb") as f:
        f.write(options_file())
    if archive:
        shutil.copy(archive, os.path.join(root, "korvanel.arc"))
    else:
        open(os.path.join(root, "korvanel.arc"), "wb").close()
    for i in range(others):
        open(os.path.join(root, "other%06d.txt" % i), "wb").close()
    past = time.time() - 3600
    os.utime(root, (past, past))
    return root
