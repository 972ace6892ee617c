#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/key_decoder.hpp"
#include "platform/keyboard.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/terminal/presenter.hpp"

namespace korvanel::terminal {

// Keys from the terminal. Waiting blocks in poll() on the terminal and the signal pipe;
// it never spins. Resizes, suspensions and resumptions are handled here, where the
// program waits, so the screen is redrawn at once.
class TerminalKeyboard : public Keyboard {
 public:
  // How long input may pause inside an escape sequence before it counts as ended.
  static constexpr std::chrono::milliseconds kEscapeDelay{25};

  TerminalKeyboard(CursesTerminal& terminal, Presenter& presenter);

  // While the terminal is too small, a timeout waits until it is large enough again.
  std::string waitKey(std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;
  std::string pollKey() override;
  void present() override;
  bool takeWaitingEscape() override;
  void presentIfDue() override;

  // How often a pass that asks after every step really looks at the terminal: a key
  // typed meanwhile is only seen up to this much later, never lost.
  static constexpr std::chrono::microseconds kLookInterval{1000};

 private:
  // One look at the terminal and the signal pipe, at most once per kLookInterval: a single
  // poll() over both, reading only what it says is there.
  void lookWithoutWaiting();
  // Reads what curses has without waiting and feeds it to the decoder; false when none.
  bool readAvailable();
  void handleSignals();
  // One decoded key, dropped while the terminal is too small to show what it does; ESC
  // and Ctrl-C then throw LeaveRequested.
  std::optional<std::string> nextKey();
  void bindRawSequences();

  CursesTerminal& terminal_;
  Presenter& presenter_;
  KeyDecoder decoder_;
  std::unordered_map<int, std::string_view> boundNames_;  // codes we bound ourselves
  std::optional<std::string> heldKey_;                    // seen by takeWaitingEscape, not yet read
  std::chrono::steady_clock::time_point nextLook_{};
};

}  // namespace korvanel::terminal
