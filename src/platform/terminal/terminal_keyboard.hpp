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

 private:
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
};

}  // namespace korvanel::terminal
