#pragma once

#include <termios.h>

#include <string_view>

namespace korvanel::terminal {

// Gives the terminal back on every way out that skips the destructors, and turns the
// signals the program must react to into events its key wait can see.
//
// Fatal signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT sent from outside, and the crash
// signals SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) and std::exit write the prepared
// reset sequence, restore the saved terminal modes and then end the process with the
// signal's default action. SIGWINCH, SIGTSTP and SIGCONT only set a flag and make
// wakeFd() readable, so a blocked key wait wakes up and handles them outside the handler.
class TerminalSignals {
 public:
  // Only one terminal is taken over at a time; a second instance throws std::logic_error.
  TerminalSignals(int terminalFd, const termios& savedModes);
  ~TerminalSignals();  // puts the previous handlers back and disarms the restore

  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes that put the terminal back (leave the alternate screen, plain attributes,
  // normal cursor). Longer sequences are cut; set before the terminal is changed.
  void setResetSequence(std::string_view bytes);

  // Restores the terminal now with the same async-signal-safe steps a fatal signal uses.
  void restoreNow();
  // The normal end restored the terminal itself; nothing is left to do on exit.
  void disarm();
  // Re-arms after a suspension resumed.
  void arm();

  // Readable while a resize, suspend or continue is pending; takePending drains it.
  int wakeFd() const;
  struct Pending {
    bool resize = false;
    bool suspend = false;
    bool resumed = false;
  };
  Pending takePending();

  // Stops the process as SIGTSTP's default action would, returning once it continues.
  static void stopProcess();
};

}  // namespace korvanel::terminal
