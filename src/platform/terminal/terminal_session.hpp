#pragma once

#include <memory>
#include <stdexcept>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen_model.hpp"
#include "platform/speaker.hpp"

namespace korvanel {

// Thrown when the program cannot take over a terminal (no terminal on stdin/stdout, an
// unknown terminal type); what() is a sentence for the user.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The real terminal for one run: raw keyboard, the presenter of the screen model, the
// speaker and the clock. Construct it once in main(); the destructor (and every signal
// that ends the process) gives the terminal back as it was found.
class TerminalSession {
 public:
  // Takes over the terminal on stdin/stdout. Throws TerminalUnavailable when they are
  // not a terminal.
  explicit TerminalSession(ScreenModel& screen);
  // The same on a given terminal device pair (tests run it on a pseudo-terminal).
  TerminalSession(ScreenModel& screen, int inputFd, int outputFd);
  ~TerminalSession();

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  Keyboard& keyboard();
  Speaker& speaker();
  Clock& clock();

  // Sends what changed in the screen model to the terminal now.
  void present();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace korvanel
