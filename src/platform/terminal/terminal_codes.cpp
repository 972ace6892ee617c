/*
 * Copies what curses' terminfo entry says about the terminal into a TerminalCodes value, so that
 * later cursor moves need only string formatting. Loading first fetches the raw capabilities, then
 * expands the colour patterns once per colour number, and last tests whether the attribute
 * sequences can be merged into one. Text from terminfo passes through withoutPadding on its way
 * in, and again after parameters are filled in. A missing capability stays an empty string
 * throughout, and the formatting methods hand that emptiness on to their callers.
 */
#include "platform/terminal/terminal_codes.hpp"

#include <cstring>

// Last: term.h defines capability names (bell, columns, lines, ...) as macros.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace korvanel::terminal {
namespace {

std::string capability(const char* name) {
  char* s = tigetstr(name);
  // tigetstr returns null for an absent capability and -1 cast to a pointer for a name that is not
  // a string capability; both become empty.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return withoutPadding(s);
}

bool flag(const char* name) {
  // tigetflag gives -1 for a name that is not a boolean capability, so a plain truth test would
  // count that as set.
  return tigetflag(name) > 0;
}

std::string formatted(const std::string& pattern, int a) {
  if (pattern.empty()) return {};
  // tiparm's result lives in a buffer that curses reuses, so it is copied into a string at once.
  return withoutPadding(::tiparm(pattern.c_str(), a));
}

std::string formatted(const std::string& pattern, int a, int b) {
  if (pattern.empty()) return {};
  return withoutPadding(::tiparm(pattern.c_str(), a, b));
}

// The reset must be "ESC [ m" or "ESC [0m", perhaps beside a character set choice
// ("ESC (B", SI) that the program never changes.
bool plainReset(const std::string& sgr0) {
  return sgr0.find("\x1b[m") != std::string::npos || sgr0.find("\x1b[0m") != std::string::npos;
}

}  // namespace

std::string withoutPadding(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        // The loop's ++p then steps past the '>', so "a$<5>b" gives "ab"; a "$<" that is never
        // closed is copied as ordinary text.
        p = close;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

bool ansiParameters(std::string_view s, std::string& parameters) {
  // Four characters is the shortest match: "ESC [1m" yields "1", while "ESC [m" has no parameters
  // and is refused. On this return the output argument is left untouched.
  if (s.size() < 4 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return false;
  std::string_view middle = s.substr(2, s.size() - 3);
  for (char c : middle)
    if ((c < '0' || c > '9') && c != ';') return false;
  parameters = std::string(middle);
  return !parameters.empty();
}

TerminalCodes loadTerminalCodes() {
  TerminalCodes c;
  c.cursorAddress = capability("cup");
  c.home = capability("home");
  c.columnAddress = capability("hpa");
  c.rowAddress = capability("vpa");
  c.cursorRight = capability("cuf");
  c.cursorRightOne = capability("cuf1");
  c.carriageReturn = capability("cr");
  c.clearScreen = capability("clear");
  c.attributesOff = capability("sgr0");
  c.bold = capability("bold");
  c.blink = capability("blink");
  c.reverse = capability("rev");
  c.underline = capability("smul");
  c.cursorInvisible = capability("civis");
  c.cursorNormal = capability("cnorm");
  c.ring = capability("bel");
  c.cursorStyle = capability("Ss");
  c.cursorStyleReset = capability("Se");
  c.colours = tigetnum("colors");
  c.pairs = tigetnum("pairs");
  c.autoMargins = flag("am");
  c.eatsNewline = flag("xenl");
  const char* name = ::termname();
  c.erasesInColour = clearsInCurrentBackground(name != nullptr ? name : "", flag("bce"));
  c.movesInAttributes = flag("msgr");

  const std::string setaf = capability("setaf");
  const std::string setab = capability("setab");
  if (!setaf.empty() && !setab.empty()) {
    // A terminal without colours reports a negative count, so neither loop runs and the entries
    // stay empty.
    for (int i = 0; i < 16 && i < c.colours; ++i) c.foreground[i] = formatted(setaf, i);
    for (int i = 0; i < 8 && i < c.colours; ++i) c.background[i] = formatted(setab, i);
  }

  bool ansi = plainReset(c.attributesOff);
  // One present sequence that is not plain turns merging off for the whole terminal; an absent one
  // is skipped and has no say.
  auto parameter = [&ansi](const std::string& sequence, std::string& into) {
    if (sequence.empty()) return;
    if (!ansiParameters(sequence, into)) ansi = false;
  };
  parameter(c.bold, c.boldParameter);
  parameter(c.blink, c.blinkParameter);
  parameter(c.reverse, c.reverseParameter);
  parameter(c.underline, c.underlineParameter);
  for (int i = 0; i < 16; ++i) parameter(c.foreground[i], c.foregroundParameter[i]);
  for (int i = 0; i < 8; ++i) parameter(c.background[i], c.backgroundParameter[i]);
  c.ansiAttributes = ansi;
  c.resetParameter = "0";
  return c;
}

bool clearsInCurrentBackground(std::string_view name, bool bce) {
  return bce || name == "tmux" || name.starts_with("tmux-");
}

std::string TerminalCodes::moveTo(int row, int column) const {
  // Terminfo counts rows and columns from 0, so the top left cell (1, 1) is passed as 0, 0.
  return formatted(cursorAddress, row - 1, column - 1);
}

std::string TerminalCodes::toColumn(int column) const {
  return formatted(columnAddress, column - 1);
}

std::string TerminalCodes::toRow(int row) const {
  return formatted(rowAddress, row - 1);
}

std::string TerminalCodes::right(int count) const {
  if (count == 1 && !cursorRightOne.empty()) return cursorRightOne;
  return formatted(cursorRight, count);
}

std::string TerminalCodes::style(int number) const {
  return formatted(cursorStyle, number);
}

}  // namespace korvanel::terminal
