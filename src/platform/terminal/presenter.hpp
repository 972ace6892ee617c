#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/screen_model.hpp"
#include "platform/terminal/curses_terminal.hpp"

namespace korvanel::terminal {

// The character a terminal is sent for a CP437 byte: its Unicode glyph, or without a
// UTF-8 locale the nearest ASCII character (box lines as = - | +, arrows as > < ^ v).
wchar_t terminalGlyph(std::uint8_t byte, bool unicode);

// Shows a ScreenModel on a curses terminal. It keeps a copy of what the terminal shows
// and sends only the cells that differ, so a loop redrawing a counter stays cheap.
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

  static constexpr std::string_view kTooSmallNotice = "Please enlarge the window to 80 x 25";

 private:
  void drawCells();
  void drawCursor();
  void drawCursorShape();
  void drawTooSmallNotice();

  CursesTerminal& terminal_;
  const ScreenModel& screen_;
  std::array<Cell, ScreenModel::kRows * ScreenModel::kColumns> shown_{};
  bool shownValid_ = false;
  bool fits_ = true;
  bool noticeShown_ = false;
  std::uint64_t presentedRevision_ = 0;
  bool presentedAny_ = false;
  int shownCursorStyle_ = -1;
  int shownCursorVisibility_ = -1;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace korvanel::terminal
