#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_codes.hpp"
#include "platform/terminal/terminal_signals.hpp"

namespace korvanel::terminal {

// How the terminal can show the PC's sixteen foregrounds and eight backgrounds.
enum class ColourMode {
  sixteen,  // every colour directly
  eight,    // eight colours; bright foregrounds through bold
  none,     // no colour: reverse, bold and underline stand in
};

ColourMode colourModeFor(int colours, int pairs);

// The terminal's colour number for a PC colour 0-15 (it has red where the PC has blue).
int cursesColour(int pcColour);

// Why the program cannot take over these devices as a terminal of this type (empty type
// = $TERM), as one sentence for the user; nothing when it can. Looks only at the devices
// and the terminal type's description: the terminal itself is left untouched.
std::optional<std::string> terminalProblem(int inputFd, int outputFd,
                                           std::string terminalType = {});

// One terminal device taken over: curses reads the keys (raw input without flow control
// or signal keys, no echo, keypad decoding, a short escape delay), the terminfo codes are
// at hand for the presenter, which writes the screen itself, and the signal handlers
// restore the terminal on every way out. Only one may exist.
class CursesTerminal {
 public:
  // terminalType empty = $TERM. Throws TerminalUnavailable when the devices are not a
  // terminal or the type is unknown.
  CursesTerminal(int inputFd, int outputFd, std::string terminalType = {});
  ~CursesTerminal();

  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  int inputFd() const { return inputFd_; }
  int outputFd() const { return outputFd_; }
  ColourMode colourMode() const { return colourMode_; }
  bool unicode() const { return unicode_; }
  const TerminalCodes& codes() const { return codes_; }

  // The terminal's size in cells as the device reports it now.
  void querySize(int& rows, int& columns) const;
  // Tells curses the new size (it leaves the cursor on the bottom line at the end).
  void resize(int rows, int columns);

  // Writes bytes to the device now.
  void writeBytes(std::string_view bytes);
  // Writes a terminfo capability, padding removed.
  void sendCapability(const char* capability);
  void ringBell();

  // Lets the bytes of keys that curses would turn into the wrong thing reach the key
  // decoder raw: single control bytes some entries bind (Ctrl-Z as the suspend key) and
  // the mouse prefix (a report must be swallowed whole, not split after its prefix).
  void releaseKeysForRawInput();

  // Gives the terminal back for a suspension and takes it over again afterwards.
  void suspend();
  void resume();

  TerminalSignals& signals() { return *signals_; }

 private:
  // Default colours and attributes, the normal cursor and its normal shape.
  std::string attributesBack() const;
  void giveBackAttributes();
  std::string resetSequence() const;

  int inputFd_;
  int outputFd_;
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::unique_ptr<TerminalSignals> signals_;
  TerminalCodes codes_;
  ColourMode colourMode_ = ColourMode::none;
  bool unicode_ = false;
};

}  // namespace korvanel::terminal
