#include "platform/terminal/terminal_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace korvanel::terminal {
namespace {

constexpr std::array kFatalSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                      SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::array kEventSignals = {SIGWINCH, SIGTSTP, SIGCONT};

// A signal handler can reach nothing but static storage, so the restore data lives here,
// written while no handler can run (before arming) and only read by the handlers.
struct RestoreData {
  int fd = -1;
  termios modes{};
  std::array<char, 512> reset{};
  std::size_t resetLength = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  struct sigaction previous[32]{};
};
RestoreData g;
volatile std::sig_atomic_t gArmed = 0;
volatile std::sig_atomic_t gInstalled = 0;
volatile std::sig_atomic_t gResize = 0;
volatile std::sig_atomic_t gSuspend = 0;
volatile std::sig_atomic_t gResumed = 0;
bool gAtExitRegistered = false;

void restoreTerminal() {
  if (!gArmed) return;
  gArmed = 0;
  std::size_t done = 0;
  while (done < g.resetLength) {
    ssize_t n = ::write(g.fd, g.reset.data() + done, g.resetLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::tcsetattr(g.fd, TCSANOW, &g.modes);
}

void onFatalSignal(int sig) {
  int savedErrno = errno;
  restoreTerminal();
  // SA_RESETHAND has put the default action back; it runs when the handler returns
  // (a crash re-faults, a raised signal is delivered once it is unblocked).
  ::raise(sig);
  errno = savedErrno;
}

void onEventSignal(int sig) {
  int savedErrno = errno;
  if (sig == SIGWINCH) gResize = 1;
  if (sig == SIGTSTP) gSuspend = 1;
  if (sig == SIGCONT) gResumed = 1;
  if (g.wakeWrite >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g.wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

void onExit() {
  restoreTerminal();
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(sig, &action, &g.previous[sig]);
}

}  // namespace

TerminalSignals::TerminalSignals(int terminalFd, const termios& savedModes) {
  if (gInstalled) throw std::logic_error("the terminal is already taken over");
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error("cannot create the signal pipe");
  g.fd = terminalFd;
  g.modes = savedModes;
  g.resetLength = 0;
  g.wakeRead = fds[0];
  g.wakeWrite = fds[1];
  gResize = 0;
  gSuspend = 0;
  gResumed = 0;
  for (int sig : kFatalSignals) install(sig, onFatalSignal, SA_RESETHAND);
  // SA_RESTART keeps ordinary reads and writes going; the key wait's poll still wakes.
  for (int sig : kEventSignals) install(sig, onEventSignal, SA_RESTART);
  if (!gAtExitRegistered) {
    std::atexit(onExit);
    gAtExitRegistered = true;
  }
  gInstalled = 1;
  gArmed = 1;
}

TerminalSignals::~TerminalSignals() {
  gArmed = 0;
  for (int sig : kFatalSignals) ::sigaction(sig, &g.previous[sig], nullptr);
  for (int sig : kEventSignals) ::sigaction(sig, &g.previous[sig], nullptr);
  ::close(g.wakeRead);
  ::close(g.wakeWrite);
  g.wakeRead = g.wakeWrite = -1;
  gInstalled = 0;
}

void TerminalSignals::setResetSequence(std::string_view bytes) {
  // Disarm while the buffer changes so a signal never sees half a sequence.
  std::sig_atomic_t wasArmed = gArmed;
  gArmed = 0;
  g.resetLength = std::min(bytes.size(), g.reset.size());
  std::memcpy(g.reset.data(), bytes.data(), g.resetLength);
  gArmed = wasArmed;
}

void TerminalSignals::restoreNow() {
  restoreTerminal();
}
void TerminalSignals::disarm() {
  gArmed = 0;
}
void TerminalSignals::arm() {
  gArmed = 1;
}

int TerminalSignals::wakeFd() const {
  return g.wakeRead;
}

TerminalSignals::Pending TerminalSignals::takePending() {
  char buffer[64];
  while (::read(g.wakeRead, buffer, sizeof buffer) > 0) {
  }
  Pending p;
  p.resize = gResize != 0;
  p.suspend = gSuspend != 0;
  p.resumed = gResumed != 0;
  gResize = 0;
  gSuspend = 0;
  gResumed = 0;
  return p;
}

void TerminalSignals::stopProcess() {
  ::raise(SIGSTOP);
}

}  // namespace korvanel::terminal
