/*
 * Builds the terminal's parts as one unit and hands them out through the general keyboard, speaker
 * and clock interfaces, so users of the session need no curses types.
 */
#include "platform/terminal/terminal_session.hpp"

#include <unistd.h>

#include "platform/terminal/alsa_speaker.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/terminal/presenter.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_keyboard.hpp"

namespace korvanel {

struct TerminalSession::Parts {
  Parts(ScreenModel& screen, int inputFd, int outputFd)
      : terminal(inputFd, outputFd),
        presenter(terminal, screen),
        keyboard(terminal, presenter),
        speaker([this] { presenter.present(); }, [this] { terminal.ringBell(); }) {}

  // Members are built in this order and destroyed in reverse: the presenter and keyboard hold
  // references to the terminal, so it must come first and go last.
  terminal::CursesTerminal terminal;
  terminal::Presenter presenter;
  terminal::TerminalKeyboard keyboard;
  terminal::AlsaSpeaker speaker;
  terminal::SystemClock clock;
};

TerminalSession::TerminalSession(ScreenModel& screen)
    : TerminalSession(screen, STDIN_FILENO, STDOUT_FILENO) {}

TerminalSession::TerminalSession(ScreenModel& screen, int inputFd, int outputFd)
    : parts_(std::make_unique<Parts>(screen, inputFd, outputFd)) {
  parts_->presenter.redrawAll();
}

// Defaulted here because unique_ptr can delete Parts only where its full definition is known.
TerminalSession::~TerminalSession() = default;

Keyboard& TerminalSession::keyboard() {
  return parts_->keyboard;
}
Speaker& TerminalSession::speaker() {
  return parts_->speaker;
}
Clock& TerminalSession::clock() {
  return parts_->clock;
}
void TerminalSession::present() {
  parts_->presenter.present();
}

}  // namespace korvanel
