#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvanel::terminal {

// The escape sequences of one terminal type, taken from its terminfo entry once, with
// padding removed (the presenter writes to a pseudo-terminal or a fast device, never to
// a slow serial line). An empty text means the terminal lacks the capability.
struct TerminalCodes {
  std::string cursorAddress;   // cup, with two parameters
  std::string home;            // home: row 1, column 1
  std::string columnAddress;   // hpa
  std::string rowAddress;      // vpa
  std::string cursorRight;     // cuf, with a count
  std::string cursorRightOne;  // cuf1
  std::string carriageReturn;  // cr
  std::string clearScreen;     // clear: also homes the cursor
  std::string attributesOff;   // sgr0
  std::string bold, blink, reverse, underline;
  std::string cursorInvisible, cursorNormal;
  std::string ring;                        // bel
  std::string cursorStyle;                 // Ss (DECSCUSR), with a style number
  std::string cursorStyleReset;            // Se
  std::array<std::string, 16> foreground;  // setaf for ANSI colours 0-15 (empty above `colours`)
  std::array<std::string, 8> background;   // setab for 0-7
  int colours = 0;
  int pairs = 0;
  bool autoMargins = false;        // am: writing the last column moves to the next row
  bool eatsNewline = false;        // xenl: ... only when the next character comes
  bool erasesInColour = false;     // bce: clearing fills with the current background
  bool movesInAttributes = false;  // msgr: the cursor may move with attributes on

  // Set when every attribute, colour and the reset are plain "ESC [ params m" sequences,
  // so one sequence can carry several of them ("ESC [0;5;92;40m").
  bool ansiAttributes = false;
  std::string resetParameter;  // "0" in such a merged sequence
  std::string boldParameter, blinkParameter, reverseParameter, underlineParameter;
  std::array<std::string, 16> foregroundParameter;
  std::array<std::string, 8> backgroundParameter;

  // Formatted capabilities (1-based rows and columns, as the screen model counts).
  std::string moveTo(int row, int column) const;
  std::string toColumn(int column) const;  // empty when not available
  std::string toRow(int row) const;        // empty when not available
  std::string right(int count) const;      // empty when not available
  std::string style(int number) const;     // empty when not available
};

// The codes of the terminal entry curses has set up (newterm or setupterm first).
TerminalCodes loadTerminalCodes();

// Whether clearing fills with the current background on the terminal type `name` whose
// entry has the bce flag or not. The tmux entries lack the flag, but tmux has cleared in
// the current background since its 2.x versions; "screen" entries keep the flag's word,
// as GNU screen does so only when told to.
bool clearsInCurrentBackground(std::string_view name, bool bce);

// The parameters of a plain "ESC [ params m" sequence, or false.
bool ansiParameters(std::string_view sequence, std::string& parameters);

// Terminfo padding ("$<5>") removed.
std::string withoutPadding(const char* capability);

}  // namespace korvanel::terminal
