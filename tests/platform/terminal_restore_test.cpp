/*
 * Checks that a terminal taken over by a session is given back however the program ends or pauses,
 * and that an unusable terminal is refused without being changed. The first tests fork a child
 * that runs a real session on a pseudo-terminal, then signal it or let it end itself. The parent
 * compares the terminal modes before and after, and replays the child's output in an emulator to
 * see which colours and cursor it leaves. These tests create the pty without its reader, fork, and
 * only then start the reader. The later tests need no child and try the set-up in the test
 * process.
 */
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/screen_model.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "pseudo_terminal.hpp"

namespace korvanel {
namespace {

using namespace std::chrono_literals;
using testing::PseudoTerminal;

// xterm's sequences for leaving the alternate screen and showing the cursor again.
constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
constexpr std::string_view kCursorNormal = "\x1b[?25h";

// Fed everything up to the alternate screen's end (which on xterm also restores the
// saved attributes by itself): the terminal must already be plain with a visible cursor.
void expectGivenBackBeforeLeaving(const std::string& output, const std::string& what) {
  // Starts from a fresh emulator, so `output` must hold the child's output from its beginning;
  // with the restore part alone the pen would be plain anyway and the check would prove nothing.
  testing::Emulator emulator;
  const std::size_t leave = output.rfind(kLeaveAlternateScreen);
  // A fatal assertion returns from this helper only, and the calling test carries on.
  ASSERT_NE(leave, std::string::npos) << what;
  emulator.feed(std::string_view(output).substr(0, leave));
  EXPECT_TRUE(emulator.penIsPlain()) << what << ": colours or attributes left on";
  EXPECT_TRUE(emulator.cursorVisible()) << what << ": the cursor left hidden";
}

// Compares the four flag words, where raw mode shows; control characters and line speeds are not
// looked at.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag;
}

// Modes belong to the terminal and not to the descriptor, so the parent sees through its own slave
// descriptor what the child has set.
termios modesOf(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

// A child process that takes over the pseudo-terminal with a real session, draws, says
// it is ready, then runs `then` (by default waiting for keys for ever). The pty must
// not have its reader running yet.
class SessionChild {
 public:
  // The pipe tells the parent when the child has drawn: one byte is written after the first
  // `present`, and the parent waits up to 5 seconds for it.
  SessionChild(PseudoTerminal& pty, std::function<void(TerminalSession&)> then = {}) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The crash signals would otherwise leave core files behind.
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // A new session has no controlling terminal, which is what lets the next call make the pty
      // the child's own.
      setsid();
      ioctl(pty.slave(), TIOCSCTTY, 0);
      setenv("TERM", "xterm-256color", 1);
      // Blinking colours and no cursor, as on a menu: what the terminal is left with
      // between updates, so the restore has something to undo.
      ScreenModel model;
      model.setColours(26, 1);
      model.write(1, 1, "CHILD SCREEN");
      model.showCursor(false);
      TerminalSession session(model, pty.slave(), pty.slave());
      session.present();
      [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
      if (then) then(session);
      // The child must never return from this constructor, or it would go on running the test as a
      // second copy of the test program.
      for (;;) session.keyboard().waitKey();
    }
    close(ready[1]);
    // The child may be drawing already; its output waits in the pty until the reader takes it.
    pty.startReader();
    pollfd fd{ready[0], POLLIN, 0};
    ready_ = poll(&fd, 1, 5000) == 1;
    close(ready[0]);
  }
  // SIGKILL also ends a stopped child. A child already reaped is left alone, because its process
  // number may belong to another process by now.
  ~SessionChild() {
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }

  // The wait status once the child ended (or stopped, with `stopped`), -1 on timeout.
  int wait(bool stopped = false) {
    // 500 tries 10 ms apart give the child about 5 seconds.
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG | (stopped ? WUNTRACED : 0));
      if (r == pid_) {
        // A stopped child still exists, so it stays marked as not reaped and a later `wait` or the
        // destructor collects it.
        reaped_ = !stopped || !WIFSTOPPED(status);
        return status;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
  bool reaped_ = false;
};

TEST(TerminalRestore, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    PseudoTerminal pty(25, 80, false);
    termios original = modesOf(pty.slave());
    SessionChild child(pty);
    ASSERT_TRUE(child.ready()) << strsignal(sig);
    EXPECT_FALSE(sameModes(modesOf(pty.slave()), original)) << "raw mode was not set";
    // Kept for the end of the round, since `takeOutput` empties the buffer and the final check
    // needs the drawing and the restore joined together.
    std::string drawn = pty.takeOutput();
    testing::Emulator emulator;
    emulator.feed(drawn);
    // Makes sure there is something to undo: had the child left a plain pen and a visible cursor,
    // the checks after the signal would pass without any restore.
    EXPECT_FALSE(emulator.penIsPlain()) << "the screen's colours are not left on";
    EXPECT_FALSE(emulator.cursorVisible());

    kill(child.pid(), sig);
    int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << " status " << status;
    // The restore must not swallow the signal or turn it into an exit code, as the parent process
    // judges the ending by it.
    EXPECT_EQ(WTERMSIG(status), sig) << "ended by its own signal";
    EXPECT_TRUE(sameModes(modesOf(pty.slave()), original)) << strsignal(sig);
    std::string output = pty.takeOutput();
    EXPECT_NE(output.find(kLeaveAlternateScreen), std::string::npos) << strsignal(sig);
    EXPECT_NE(output.find(kCursorNormal), std::string::npos) << strsignal(sig);
    expectGivenBackBeforeLeaving(drawn + output, strsignal(sig));
  }
}

TEST(TerminalRestore, EndingFromInsideGivesTheTerminalBack) {
  struct Case {
    const char* what;
    std::function<void(TerminalSession&)> then;
    int exitCode;  // -1: killed by `signal`
    int signal;
  };
  // `std::exit` does not destroy local objects, so in that case the session's destructor never
  // runs and the terminal must be given back another way.
  const Case cases[] = {
      {"crash", [](TerminalSession&) { raise(SIGSEGV); }, -1, SIGSEGV},
      {"abort", [](TerminalSession&) { std::abort(); }, -1, SIGABRT},
      {"exit without unwinding", [](TerminalSession&) { std::exit(3); }, 3, 0},
      {"normal end",
       [](TerminalSession& s) {
         // Destroys the session by hand to play a normal end. `_exit` has to follow at once: it
         // keeps the session from being destroyed a second time and skips the exit handlers
         // inherited from the test program.
         s.~TerminalSession();
         _exit(0);
       },
       0, 0},
  };
  for (const Case& c : cases) {
    PseudoTerminal pty(25, 80, false);
    termios original = modesOf(pty.slave());
    SessionChild child(pty, c.then);
    ASSERT_TRUE(child.ready()) << c.what;
    int status = child.wait();
    if (c.exitCode < 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.what;
      EXPECT_EQ(WTERMSIG(status), c.signal) << c.what;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << c.what;
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.what;
    }
    EXPECT_TRUE(sameModes(modesOf(pty.slave()), original)) << c.what;
    // Taken only once, after the end, so it already holds both drawing and restore.
    std::string output = pty.takeOutput();
    EXPECT_NE(output.find(kLeaveAlternateScreen), std::string::npos) << c.what;
    expectGivenBackBeforeLeaving(output, c.what);
  }
}

TEST(TerminalRestore, SuspendGivesTheTerminalBackAndResumeRedrawsEverything) {
  PseudoTerminal pty(25, 80, false);
  termios original = modesOf(pty.slave());
  SessionChild child(pty);
  ASSERT_TRUE(child.ready());
  termios raw = modesOf(pty.slave());
  std::string drawn = pty.takeOutput();

  kill(child.pid(), SIGTSTP);
  // Returns at the stop, with the child still alive to be resumed.
  int status = child.wait(true);
  // Accepts whichever signal did the stopping. The child leads a session of its own, so its
  // process group is orphaned, and there the default action of SIGTSTP does not stop a process.
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(sameModes(modesOf(pty.slave()), original));
  expectGivenBackBeforeLeaving(drawn + pty.takeOutput(), "suspend");

  kill(child.pid(), SIGCONT);
  std::string redraw;
  // The text may arrive split over several reads, so the pieces are collected and searched as a
  // whole, for at most 50 rounds.
  for (int i = 0; i < 50 && redraw.find("CHILD SCREEN") == std::string::npos; ++i)
    redraw += pty.takeOutput(20ms);
  EXPECT_NE(redraw.find("CHILD SCREEN"), std::string::npos) << "no full redraw after resuming";
  // Looked at only after the redraw was seen, because the child resumes in its own time.
  EXPECT_TRUE(sameModes(modesOf(pty.slave()), raw)) << "raw mode not taken up again";

  // The ending after a suspend and resume must still restore the first modes, not the raw ones.
  kill(child.pid(), SIGTERM);
  status = child.wait();
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(sameModes(modesOf(pty.slave()), original));
}

TEST(TerminalRestore, NoTerminalIsAClearError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ScreenModel model;
  // Caught by hand instead of with `EXPECT_THROW`, so that the message can be checked too.
  try {
    TerminalSession session(model, fds[0], fds[1]);
    ADD_FAILURE() << "a pipe was taken for a terminal";
  } catch (const TerminalUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("terminal"), std::string::npos) << e.what();
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalRestore, TerminalThatCannotPlaceTheCursorIsRefused) {
  PseudoTerminal pty;
  termios original = modesOf(pty.slave());
  try {
    terminal::CursesTerminal terminal(pty.slave(), pty.slave(), "dumb");
    ADD_FAILURE() << "a dumb terminal was taken";
  } catch (const TerminalUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("TERM=dumb"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(sameModes(modesOf(pty.slave()), original));
  // The refusal must not spoil the pty for a later take-over. The temporary terminal is destroyed
  // at the end of the statement.
  EXPECT_NO_THROW(terminal::CursesTerminal(pty.slave(), pty.slave(), "xterm"));
}

// The check the launcher asks for before it makes anything: the take-over's own answers,
// and the terminal left as it was, so a take-over still works after it.
TEST(TerminalRestore, TheCheckAloneGivesTheTakeOversAnswerAndTouchesNothing) {
  PseudoTerminal pty;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct Case {
    int input;
    int output;
    const char* type;
    const char* problem;  // nullptr: none
  };
  // Each pipe case replaces one side only, so a check that looked at just the input or just the
  // output would fail one of them.
  const Case cases[] = {
      {pty.slave(), pty.slave(), "xterm-256color", nullptr},
      {pty.slave(), pty.slave(), "linux", nullptr},
      {fds[0], pty.slave(), "xterm", "its standard input and output must be a terminal"},
      {pty.slave(), fds[1], "xterm", "its standard input and output must be a terminal"},
      {pty.slave(), pty.slave(), "dumb", "TERM=dumb cannot place the cursor"},
      {pty.slave(), pty.slave(), "no-such-terminal-type", "(TERM=no-such-terminal-type)"},
  };
  const termios original = modesOf(pty.slave());
  for (const Case& c : cases) {
    const auto problem = terminal::terminalProblem(c.input, c.output, c.type);
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem) << c.type << ": " << *problem;
    } else {
      // Fatal, because the next line reads the text through `problem`.
      ASSERT_TRUE(problem) << c.type;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
    EXPECT_TRUE(sameModes(modesOf(pty.slave()), original)) << c.type;
    // `takeWritten` puts its own mark behind any earlier output, so an empty result is certain and
    // does not rest on a quiet moment.
    EXPECT_EQ(pty.takeWritten(), "") << c.type << ": the check wrote to the terminal";
  }
  EXPECT_NO_THROW(terminal::CursesTerminal(pty.slave(), pty.slave(), "xterm"));
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalRestore, UnknownTerminalTypeIsAClearError) {
  PseudoTerminal pty;
  const char* old = getenv("TERM");
  // Copied before `setenv`, which may make the pointer from `getenv` invalid; afterwards `old`
  // only tells whether TERM was set at all.
  std::string saved = old != nullptr ? old : "";
  setenv("TERM", "no-such-terminal-type", 1);
  ScreenModel model;
  // The session gets no type argument here, so the name has to reach it through TERM.
  EXPECT_THROW(TerminalSession(model, pty.slave(), pty.slave()), TerminalUnavailable);
  if (old != nullptr)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
  // The failed attempt left nothing behind: a session can be set up afterwards.
  setenv("TERM", "xterm-256color", 1);
  EXPECT_NO_THROW(TerminalSession(model, pty.slave(), pty.slave()));
  if (old != nullptr)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
}

}  // namespace
}  // namespace korvanel
