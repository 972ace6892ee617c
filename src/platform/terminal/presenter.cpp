#include "platform/terminal/presenter.hpp"

#include <algorithm>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.hpp"

namespace korvanel::terminal {
namespace {

// Without a UTF-8 locale the glyphs are drawn with the nearest ASCII character.
wchar_t asciiFallback(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<wchar_t>(cp);
  if (cp == 0x2550 || cp == 0x2500) return cp == 0x2550 ? L'=' : L'-';
  if (cp == 0x2551 || cp == 0x2502) return L'|';
  if (cp >= 0x2500 && cp <= 0x257F) return L'+';
  if (cp >= 0x2580 && cp <= 0x259F) return L'#';
  switch (cp) {
    case 0x25BA:
    case 0x2192:
      return L'>';
    case 0x25C4:
    case 0x2190:
      return L'<';
    case 0x2191:
    case 0x25B2:
      return L'^';
    case 0x2193:
    case 0x25BC:
      return L'v';
    case 0x0192:
      return L'f';
    default:
      return cp == 0 ? L' ' : L'?';
  }
}

attr_t monochromeAttributes(const Cell& cell) {
  int fg = cell.foreground;
  int bg = cell.background;
  // Light backgrounds and dark text on colour read as reverse video; bright text as bold;
  // blue text as underline, as monochrome adapters showed it.
  bool reverse = bg == 7 || (bg != 0 && (fg & 7) == 0);
  attr_t a = A_NORMAL;
  if (reverse) a |= A_REVERSE;
  if (fg >= 8) a |= A_BOLD;
  if (!reverse && (fg & 7) == 1) a |= A_UNDERLINE;
  return a;
}

}  // namespace

wchar_t terminalGlyph(std::uint8_t byte, bool unicode) {
  char32_t cp = cp437::toUnicode(byte);
  if (unicode) return cp == 0 ? L' ' : static_cast<wchar_t>(cp);
  return asciiFallback(cp);
}

Presenter::Presenter(CursesTerminal& terminal, const ScreenModel& screen)
    : terminal_(terminal), screen_(screen) {
  int rows = 0;
  int columns = 0;
  terminal_.querySize(rows, columns);
  fits_ = rows >= ScreenModel::kRows && columns >= ScreenModel::kColumns;
}

void Presenter::presentIfDue() {
  if (std::chrono::steady_clock::now() - lastFlush_ >= kFlushInterval) present();
}

void Presenter::present() {
  lastFlush_ = std::chrono::steady_clock::now();
  if (!fits_) {
    if (!noticeShown_) drawTooSmallNotice();
    return;
  }
  // showCursor does not count as a revision, so visibility is compared on its own.
  bool cursorSame = (screen_.cursorVisible() ? 1 : 0) == shownCursorVisibility_;
  if (shownValid_ && presentedAny_ && screen_.revision() == presentedRevision_ && cursorSame)
    return;
  drawCells();
  drawCursor();
  ::wnoutrefresh(stdscr);
  ::doupdate();
  drawCursorShape();
  presentedRevision_ = screen_.revision();
  presentedAny_ = true;
  shownValid_ = true;
}

void Presenter::drawCells() {
  if (!shownValid_) ::werase(stdscr);
  const bool unicode = terminal_.unicode();
  const ColourMode mode = terminal_.colourMode();
  std::vector<cchar_t> run;
  run.reserve(ScreenModel::kColumns);
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    int column = 1;
    while (column <= ScreenModel::kColumns) {
      auto index = [&](int c) { return (row - 1) * ScreenModel::kColumns + (c - 1); };
      if (shownValid_ && shown_[index(column)] == screen_.cell(row, column)) {
        ++column;
        continue;
      }
      int first = column;
      run.clear();
      for (; column <= ScreenModel::kColumns; ++column) {
        const Cell& cell = screen_.cell(row, column);
        if (shownValid_ && shown_[index(column)] == cell) break;
        shown_[index(column)] = cell;
        wchar_t text[2] = {terminalGlyph(cell.glyph, unicode), L'\0'};
        attr_t attrs = cell.blink ? A_BLINK : A_NORMAL;
        short pair = 0;
        if (mode == ColourMode::none) {
          attrs |= monochromeAttributes(cell);
        } else {
          pair = terminal_.pairFor(cell.foreground, cell.background);
          if (mode == ColourMode::eight && cell.foreground >= 8) attrs |= A_BOLD;
        }
        cchar_t cc{};
        ::setcchar(&cc, text, attrs, pair, nullptr);
        run.push_back(cc);
      }
      // add_wchnstr neither moves the cursor nor wraps, so the last cell never scrolls.
      ::mvwadd_wchnstr(stdscr, row - 1, first - 1, run.data(), static_cast<int>(run.size()));
    }
  }
}

void Presenter::drawCursor() {
  int visibility = screen_.cursorVisible() ? 1 : 0;
  if (visibility != shownCursorVisibility_) {
    ::curs_set(visibility);
    shownCursorVisibility_ = visibility;
  }
  ::wmove(stdscr, screen_.cursorRow() - 1, screen_.cursorColumn() - 1);
}

void Presenter::drawCursorShape() {
  int first = screen_.cursorFirstScanLine();
  int last = screen_.cursorLastScanLine();
  int height = last >= first ? last - first + 1 : 8;
  // DECSCUSR: 1 blinking block, 3 blinking underline, like the PC's blinking cursor.
  int style = height >= 4 ? 1 : 3;
  if (screen_.cursorVisible() && style != shownCursorStyle_) {
    terminal_.setCursorStyle(style);
    shownCursorStyle_ = style;
  }
}

void Presenter::drawTooSmallNotice() {
  int rows = 0;
  int columns = 0;
  terminal_.querySize(rows, columns);
  ::wattrset(stdscr, A_NORMAL);
  ::werase(stdscr);
  std::string_view notice =
      kTooSmallNotice.substr(0, static_cast<std::size_t>(std::max(columns, 0)));
  int column = std::max(0, (columns - static_cast<int>(notice.size())) / 2);
  ::mvwaddnstr(stdscr, std::max(0, (rows - 1) / 2), column, notice.data(),
               static_cast<int>(notice.size()));
  ::curs_set(0);
  shownCursorVisibility_ = 0;
  ::wnoutrefresh(stdscr);
  ::doupdate();
  noticeShown_ = true;
  shownValid_ = false;
}

void Presenter::resize() {
  int rows = 0;
  int columns = 0;
  terminal_.querySize(rows, columns);
  ::resize_term(rows, columns);
  fits_ = rows >= ScreenModel::kRows && columns >= ScreenModel::kColumns;
  noticeShown_ = false;
  shownValid_ = false;
  ::clearok(curscr, TRUE);
  present();
}

void Presenter::redrawAll() {
  noticeShown_ = false;
  shownValid_ = false;
  shownCursorStyle_ = -1;
  shownCursorVisibility_ = -1;
  ::clearok(curscr, TRUE);
  present();
}

}  // namespace korvanel::terminal
