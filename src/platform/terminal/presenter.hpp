#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_model.hpp"
#include "platform/terminal/curses_terminal.hpp"

namespace korvanel::terminal {

// The character a terminal is sent for a CP437 byte: its Unicode glyph, or without a
// UTF-8 locale the nearest ASCII character (box lines as = - | +, arrows as > < ^ v).
wchar_t terminalGlyph(std::uint8_t byte, bool unicode);

// Shows a ScreenModel on a terminal. It keeps a copy of what the terminal shows, the
// colours it was left in and where its cursor stands, and sends only the cells that
// differ, in one write, each way of getting there priced in bytes: a pointer move costs
// two cursor moves, two colour changes and six glyphs. The colours stay set between
// updates; every way out (the terminal's own end, a suspension, the signal handlers)
// puts them back.
class Presenter {
 public:
  static constexpr std::chrono::milliseconds kFlushInterval{15};

  Presenter(CursesTerminal& terminal, const ScreenModel& screen);

  // Sends every change now (before a key wait or a tone).
  void present();
  // Sends changes only when the last flush is kFlushInterval old (during long passes).
  void presentIfDue();

  // The terminal changed size: take the new size from the device and draw everything.
  void resize();
  // The terminal's content is unknown (after a suspension): draw everything again.
  void redrawAll();

  // False while the terminal is smaller than the screen and shows the notice instead.
  bool fitsTerminal() const { return fits_; }

  // The notice a terminal of this size shows instead of the screen: the size needed, the
  // size now and how to leave, its words wrapped into the width.
  static std::vector<std::string> tooSmallNotice(int rows, int columns);

 private:
  // How a cell looks on the terminal: ANSI colours (-1 the terminal's own) and attributes.
  struct Look {
    std::int8_t foreground = -1;
    std::int8_t background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    friend bool operator==(const Look&, const Look&) = default;
  };
  struct Shown {
    wchar_t glyph = L' ';
    Look look;
  };

  static constexpr int kCells = ScreenModel::kRows * ScreenModel::kColumns;

  Look lookFor(const Cell& cell) const;
  static bool sameBlank(const Look& a, const Look& b);
  bool exact(int index) const { return index == exactIndex_; }
  bool sameSight(const Shown& shown, const Shown& want, bool exactCell) const;
  Look lookToWrite(int index, const Look& pen) const;
  std::string attributes(const Look& from, const Look& to) const;
  std::string cheapestMove(int row, int column) const;
  int continuationIndex() const;
  void reach(int index, bool thenWrite);
  void writeCell(int index, const Look& look);
  void clearForRedraw();
  void sendChanges();
  void takeWantedScreen();
  void sendChangesOrRedraw();
  void drawCursor();
  void drawTooSmallNotice();

  CursesTerminal& terminal_;
  const TerminalCodes& codes_;
  const ScreenModel& screen_;
  std::array<Shown, kCells> want_{};
  std::string out_;
  int exactIndex_ = -1;  // the cell under the visible cursor: its colours must be exact
  bool shownValid_ = false;
  bool fits_ = true;
  bool noticeShown_ = false;
  std::uint64_t presentedRevision_ = 0;
  int shownCursorStyle_ = -1;
  int shownCursorVisibility_ = -1;
  int terminalColumns_ = ScreenModel::kColumns;
  // What the terminal shows, the pen it was left with and where its cursor stands.
  struct TerminalState {
    std::array<Shown, kCells> shown{};
    Look pen;
    int row = 1;
    int column = 1;
    bool cursorKnown = false;
    bool wrapPending = false;  // the last column was written; the next glyph wraps
  };
  TerminalState term_;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace korvanel::terminal
