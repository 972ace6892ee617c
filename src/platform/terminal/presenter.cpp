#include "platform/terminal/presenter.hpp"

#include <algorithm>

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

// A foreground colour no look has: the cells a clear left behind (terminals differ in
// what foreground they give them).
constexpr std::int8_t kUnknownColour = -2;

// The longest run of unchanged cells worth sending again instead of moving over it.
constexpr int kLongestGap = 12;

std::size_t utf8Length(wchar_t glyph) {
  auto cp = static_cast<std::uint32_t>(glyph);
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

bool blank(wchar_t glyph) {
  return glyph == L' ';
}

int rowOf(int index) {
  return index / ScreenModel::kColumns + 1;
}
int columnOf(int index) {
  return index % ScreenModel::kColumns + 1;
}

}  // namespace

wchar_t terminalGlyph(std::uint8_t byte, bool unicode) {
  char32_t cp = cp437::toUnicode(byte);
  if (unicode) return cp == 0 ? L' ' : static_cast<wchar_t>(cp);
  return asciiFallback(cp);
}

Presenter::Presenter(CursesTerminal& terminal, const ScreenModel& screen)
    : terminal_(terminal), codes_(terminal.codes()), screen_(screen) {
  int rows = 0;
  terminal_.querySize(rows, terminalColumns_);
  fits_ = rows >= ScreenModel::kRows && terminalColumns_ >= ScreenModel::kColumns;
  out_.reserve(8192);
}

void Presenter::presentIfDue() {
  if (std::chrono::steady_clock::now() - lastFlush_ >= kFlushInterval) present();
}

Presenter::Look Presenter::lookFor(const Cell& cell) const {
  Look look;
  look.blink = cell.blink;
  switch (terminal_.colourMode()) {
    case ColourMode::sixteen:
      look.foreground = static_cast<std::int8_t>(cursesColour(cell.foreground));
      look.background = static_cast<std::int8_t>(cursesColour(cell.background & 7));
      break;
    case ColourMode::eight:
      look.foreground = static_cast<std::int8_t>(cursesColour(cell.foreground & 7));
      look.background = static_cast<std::int8_t>(cursesColour(cell.background & 7));
      look.bold = cell.foreground >= 8;
      break;
    case ColourMode::none: {
      // Light backgrounds and dark text on colour read as reverse video; bright text as
      // bold; blue text as underline, as monochrome adapters showed it.
      const int fg = cell.foreground;
      const int bg = cell.background;
      look.reverse = bg == 7 || (bg != 0 && (fg & 7) == 0);
      look.bold = fg >= 8;
      look.underline = !look.reverse && (fg & 7) == 1;
      break;
    }
  }
  return look;
}

// What a blank shows: its background, and where the terminal marks them on blanks too,
// reverse video, underline and blink (some consoles show blink as a bright background).
// Its foreground and bold cannot be seen (reversed, bold can: it brightens the block),
// except under the cursor, which takes the cell's colours.
bool Presenter::sameBlank(const Look& a, const Look& b) {
  return a.background == b.background && a.blink == b.blink && a.reverse == b.reverse &&
         a.underline == b.underline && (!a.reverse || a.bold == b.bold);
}

bool Presenter::sameSight(const Shown& shown, const Shown& want, bool exactCell) const {
  if (shown.glyph != want.glyph) return false;
  if (shown.look == want.look) return true;
  return !exactCell && blank(want.glyph) && sameBlank(shown.look, want.look);
}

Presenter::Look Presenter::lookToWrite(int index, const Look& pen) const {
  const Shown& want = want_[static_cast<std::size_t>(index)];
  if (exact(index) || !blank(want.glyph)) return want.look;
  // A blank takes the pen as it is where only what it cannot show differs.
  if (sameBlank(pen, want.look)) return pen;
  if (want.look.reverse) return want.look;
  // Otherwise only what it shows changes, or, where that is cheaper in all, it takes what
  // the next glyph on the same background needs, so that glyph costs nothing more.
  Look kept = pen;
  kept.background = want.look.background;
  kept.blink = want.look.blink;
  kept.reverse = want.look.reverse;
  kept.underline = want.look.underline;
  if ((kept.background < 0 && pen.background >= 0) || (pen.blink && !kept.blink)) {
    // The reset is needed anyway: after it nothing but what the blank shows.
    kept = Look{};
    kept.background = want.look.background;
    kept.blink = want.look.blink;
    kept.reverse = want.look.reverse;
    kept.underline = want.look.underline;
  }
  const int rowEnd = rowOf(index) * ScreenModel::kColumns;
  for (int k = index + 1; k < rowEnd; ++k) {
    const Shown& next = want_[static_cast<std::size_t>(k)];
    if (!sameBlank(next.look, kept)) break;
    if (blank(next.glyph)) continue;
    // Only a glyph that is going to be sent now is worth preparing for.
    if (sameSight(term_.shown[static_cast<std::size_t>(k)], next, exact(k))) break;
    if (attributes(pen, next.look).size() <
        attributes(pen, kept).size() + attributes(kept, next.look).size())
      return next.look;
    break;
  }
  return kept;
}

std::string Presenter::attributes(const Look& from, const Look& to) const {
  if (from == to) return {};
  // Switching an attribute off, or going back to the terminal's own colours, needs the
  // reset; then everything wanted is set again.
  const bool off = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                   (from.reverse && !to.reverse) || (from.underline && !to.underline) ||
                   (to.foreground < 0 && from.foreground >= 0) ||
                   (to.background < 0 && from.background >= 0);
  const Look base = off ? Look{} : from;
  const bool fg = to.foreground >= 0 && to.foreground != base.foreground;
  const bool bg = to.background >= 0 && to.background != base.background;
  const auto fgIndex = static_cast<std::size_t>(std::max<int>(to.foreground, 0));
  const auto bgIndex = static_cast<std::size_t>(std::max<int>(to.background, 0));
  if (codes_.ansiAttributes) {
    std::string out = "\x1b[";
    auto add = [&out](const std::string& parameter) {
      if (out.size() > 2) out += ';';
      out += parameter;
    };
    if (off) add(codes_.resetParameter);
    if (to.bold && !base.bold) add(codes_.boldParameter);
    if (to.blink && !base.blink) add(codes_.blinkParameter);
    if (to.reverse && !base.reverse) add(codes_.reverseParameter);
    if (to.underline && !base.underline) add(codes_.underlineParameter);
    if (fg) add(codes_.foregroundParameter[fgIndex]);
    if (bg) add(codes_.backgroundParameter[bgIndex]);
    if (out.size() == 2) return {};
    out += 'm';
    return out;
  }
  std::string out = off ? codes_.attributesOff : std::string();
  if (to.bold && !base.bold) out += codes_.bold;
  if (to.blink && !base.blink) out += codes_.blink;
  if (to.reverse && !base.reverse) out += codes_.reverse;
  if (to.underline && !base.underline) out += codes_.underline;
  if (fg) out += codes_.foreground[fgIndex];
  if (bg) out += codes_.background[bgIndex];
  return out;
}

int Presenter::continuationIndex() const {
  // Where the next glyph written would land, as a cell index; -1 when not on the grid.
  if (!term_.cursorKnown) return -1;
  if (term_.wrapPending)
    return term_.row < ScreenModel::kRows ? term_.row * ScreenModel::kColumns : -1;
  if (term_.column > ScreenModel::kColumns || term_.row > ScreenModel::kRows) return -1;
  return (term_.row - 1) * ScreenModel::kColumns + (term_.column - 1);
}

std::string Presenter::cheapestMove(int row, int column) const {
  std::string best = codes_.moveTo(row, column);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row == 1 && column == 1) consider(codes_.home);
  // Relative moves count from a known place; after the last column the terminal's
  // column is its own business until an absolute move.
  if (term_.cursorKnown && !term_.wrapPending) {
    if (row == term_.row) {
      consider(codes_.toColumn(column));
      if (column > term_.column) consider(codes_.right(column - term_.column));
      if (column == 1) consider(codes_.carriageReturn);
    } else if (column == term_.column) {
      consider(codes_.toRow(row));
    }
  }
  return best;
}

void Presenter::reach(int index, bool thenWrite) {
  const int from = continuationIndex();
  // After the last column the next glyph lands on the next row, but the cursor itself is
  // still shown on the last column: placing the cursor there needs a real move.
  if (from == index && (thenWrite || !term_.wrapPending)) return;
  const int row = rowOf(index);
  const int column = columnOf(index);
  std::string move = cheapestMove(row, column);
  std::size_t moveCost = move.size();
  if (thenWrite) moveCost += attributes(term_.pen, lookToWrite(index, term_.pen)).size();

  // Sending the unchanged cells in between again may be cheaper than any move.
  const bool wraps = codes_.autoMargins && terminalColumns_ == ScreenModel::kColumns;
  if (from >= 0 && from < index && index - from <= kLongestGap && (wraps || rowOf(from) == row) &&
      (thenWrite || column > 1)) {
    Look pen = term_.pen;
    std::size_t gapCost = 0;
    for (int k = from; k < index; ++k) {
      Look look = lookToWrite(k, pen);
      gapCost +=
          attributes(pen, look).size() + utf8Length(want_[static_cast<std::size_t>(k)].glyph);
      pen = look;
    }
    if (thenWrite) gapCost += attributes(pen, lookToWrite(index, pen)).size();
    if (gapCost <= moveCost) {
      for (int k = from; k < index; ++k) writeCell(k, lookToWrite(k, term_.pen));
      return;
    }
  }
  const bool penHasAttributes =
      term_.pen.bold || term_.pen.blink || term_.pen.reverse || term_.pen.underline;
  if (!codes_.movesInAttributes && penHasAttributes) {
    // This terminal must not move the cursor with attributes on.
    out_ += codes_.attributesOff;
    term_.pen = Look{};
  }
  out_ += move;
  term_.row = row;
  term_.column = column;
  term_.cursorKnown = true;
  term_.wrapPending = false;
}

void Presenter::writeCell(int index, const Look& look) {
  const Shown& want = want_[static_cast<std::size_t>(index)];
  out_ += attributes(term_.pen, look);
  term_.pen = look;
  if (want.glyph < 0x80)
    out_ += static_cast<char>(want.glyph);
  else
    cp437::appendUtf8(out_, static_cast<char32_t>(want.glyph));
  term_.shown[static_cast<std::size_t>(index)] = Shown{want.glyph, look};

  const int row = rowOf(index);
  const int column = columnOf(index);
  term_.row = row;
  term_.column = column + 1;
  term_.wrapPending = false;
  if (column < ScreenModel::kColumns || terminalColumns_ > ScreenModel::kColumns) return;
  // The last column of the terminal: without automatic margins the cursor stays on it.
  // With them the next glyph lands at the start of the next row, whether the terminal
  // moves there at once or only with that glyph (xenl); where the cursor stands meanwhile
  // differs, so only an absolute move counts from here.
  term_.column = column;
  term_.wrapPending = codes_.autoMargins;
}

void Presenter::clearForRedraw() {
  out_ += codes_.attributesOff;
  term_.pen = Look{};
  Look cleared;
  if (codes_.erasesInColour && terminal_.colourMode() != ColourMode::none) {
    // The clear fills with the current background: take the one most blanks have.
    std::array<int, 8> count{};
    for (const Shown& cell : want_)
      if (blank(cell.glyph) && cell.look.background >= 0)
        ++count[static_cast<std::size_t>(cell.look.background)];
    cleared.background =
        static_cast<std::int8_t>(std::max_element(count.begin(), count.end()) - count.begin());
    out_ += attributes(term_.pen, cleared);
    term_.pen = cleared;
  }
  Shown after{L' ', cleared};
  after.look.foreground = kUnknownColour;
  if (codes_.clearScreen.empty()) after.glyph = static_cast<wchar_t>(-1);  // nothing known
  out_ += codes_.clearScreen;
  term_.shown.fill(after);
  term_.row = 1;
  term_.column = 1;
  term_.cursorKnown = !codes_.clearScreen.empty();
  term_.wrapPending = false;
}

// The model's cells as this terminal shows them, and the cell the cursor must stand on.
void Presenter::takeWantedScreen() {
  const bool unicode = terminal_.unicode();
  for (int row = 1; row <= ScreenModel::kRows; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const Cell& cell = screen_.cell(row, column);
      want_[static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + column - 1)] =
          Shown{terminalGlyph(cell.glyph, unicode), lookFor(cell)};
    }
  const int cursorRow = std::clamp(screen_.cursorRow(), 1, ScreenModel::kRows);
  const int cursorColumn = std::clamp(screen_.cursorColumn(), 1, ScreenModel::kColumns);
  exactIndex_ =
      screen_.cursorVisible() ? (cursorRow - 1) * ScreenModel::kColumns + cursorColumn - 1 : -1;
}

// Where most of the screen changes, clearing it first may cost less than changing it
// cell by cell: both are priced and the cheaper one is sent.
void Presenter::sendChangesOrRedraw() {
  int changed = 0;
  for (int i = 0; i < kCells; ++i)
    if (!sameSight(term_.shown[static_cast<std::size_t>(i)], want_[static_cast<std::size_t>(i)],
                   exact(i)))
      ++changed;
  if (changed < kCells / 4) {
    sendChanges();
    return;
  }
  const TerminalState before = term_;
  const std::size_t start = out_.size();
  sendChanges();
  const std::size_t cellByCell = out_.size() - start;
  const TerminalState afterChanges = term_;
  const std::string changes = out_.substr(start);
  term_ = before;
  out_.resize(start);
  clearForRedraw();
  sendChanges();
  if (out_.size() - start >= cellByCell) {
    term_ = afterChanges;
    out_.resize(start);
    out_ += changes;
  }
}

void Presenter::present() {
  lastFlush_ = std::chrono::steady_clock::now();
  if (!fits_) {
    if (!noticeShown_) drawTooSmallNotice();
    return;
  }
  // Every change of the model, the cursor's included, bumps its revision.
  if (shownValid_ && screen_.revision() == presentedRevision_) return;
  const int visibility = screen_.cursorVisible() ? 1 : 0;

  takeWantedScreen();

  out_.clear();
  // The cursor is hidden before drawing, shown only after it.
  if (visibility == 0 && shownCursorVisibility_ != 0) {
    out_ += codes_.cursorInvisible;
    shownCursorVisibility_ = 0;
  }
  if (!shownValid_) {
    clearForRedraw();
    sendChanges();
  } else {
    sendChangesOrRedraw();
  }
  if (visibility == 1) {
    reach(exactIndex_, false);
    drawCursor();
  }
  terminal_.writeBytes(out_);
  presentedRevision_ = screen_.revision();
  shownValid_ = true;
}

void Presenter::sendChanges() {
  // A terminal that wraps at once cannot take the last cell without scrolling.
  const bool lastCellScrolls =
      codes_.autoMargins && !codes_.eatsNewline && terminalColumns_ == ScreenModel::kColumns;
  for (int index = 0; index < kCells; ++index) {
    auto i = static_cast<std::size_t>(index);
    if (sameSight(term_.shown[i], want_[i], exact(index))) continue;
    if (lastCellScrolls && index == kCells - 1) {
      term_.shown[i] = want_[i];
      continue;
    }
    reach(index, true);
    writeCell(index, lookToWrite(index, term_.pen));
  }
}

void Presenter::drawCursor() {
  if (shownCursorVisibility_ != 1) {
    out_ += codes_.cursorNormal;
    shownCursorVisibility_ = 1;
    shownCursorStyle_ = -1;  // the normal cursor may have reset the blinking too
  }
  int first = screen_.cursorFirstScanLine();
  int last = screen_.cursorLastScanLine();
  int height = last >= first ? last - first + 1 : 8;
  // DECSCUSR: 1 blinking block, 3 blinking underline, like the PC's blinking cursor.
  int style = height >= 4 ? 1 : 3;
  if (style != shownCursorStyle_) {
    out_ += codes_.style(style);
    shownCursorStyle_ = style;
  }
}

std::vector<std::string> Presenter::tooSmallNotice(int rows, int columns) {
  // A size is one word, never split over two lines; each sentence starts a line of its
  // own where the width allows it.
  auto size = [](int across, int down) {
    return std::to_string(across) + " x " + std::to_string(down);
  };
  std::vector<std::string> words;
  auto add = [&words](std::string_view text) {
    for (std::size_t from = 0; from < text.size();) {
      std::size_t end = std::min(text.find(' ', from), text.size());
      words.emplace_back(text.substr(from, end - from));
      from = end + 1;
    }
  };
  add("KORVANEL needs a window of");
  words.push_back(size(ScreenModel::kColumns, ScreenModel::kRows) + ";");
  add("this one is");
  words.push_back(size(columns, rows) + ".");
  add("Please enlarge the window, or press ESC or Ctrl-C to leave KORVANEL.");

  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::string line;
  for (std::string& word : words) {
    const bool sentenceEnded = !line.empty() && line.back() == '.';
    if (!line.empty() &&
        (line.size() + 1 + word.size() > width || (sentenceEnded && width >= 40))) {
      lines.push_back(line);
      line.clear();
    }
    while (word.size() > width) {  // only a window narrower than a word cuts it
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void Presenter::drawTooSmallNotice() {
  int rows = 0;
  int columns = 0;
  terminal_.querySize(rows, columns);
  std::vector<std::string> lines = tooSmallNotice(rows, columns);
  if (static_cast<int>(lines.size()) > rows)
    lines.resize(static_cast<std::size_t>(std::max(rows, 0)));
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  out_.clear();
  out_ += codes_.attributesOff;
  out_ += codes_.clearScreen;
  out_ += codes_.cursorInvisible;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int column = std::max(0, (columns - static_cast<int>(lines[i].size())) / 2);
    out_ += codes_.moveTo(top + static_cast<int>(i) + 1, column + 1);
    out_ += lines[i];
  }
  terminal_.writeBytes(out_);
  term_.pen = Look{};
  term_.cursorKnown = false;
  term_.wrapPending = false;
  shownCursorVisibility_ = 0;
  noticeShown_ = true;
  shownValid_ = false;
}

void Presenter::resize() {
  int rows = 0;
  int columns = 0;
  terminal_.querySize(rows, columns);
  terminal_.resize(rows, columns);
  terminalColumns_ = columns;
  fits_ = rows >= ScreenModel::kRows && columns >= ScreenModel::kColumns;
  noticeShown_ = false;
  shownValid_ = false;
  present();
}

void Presenter::redrawAll() {
  noticeShown_ = false;
  shownValid_ = false;
  shownCursorStyle_ = -1;
  shownCursorVisibility_ = -1;
  present();
}

}  // namespace korvanel::terminal
