#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvanel {

// One character cell: a CP437 glyph, a foreground 0-15, a background 0-7 and blink.
struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80 x 25 text screen the program draws on. It is plain data: the terminal backend
// only presents it, and tests read it cell by cell. Rows and columns are 1-based.
class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  ScreenModel();

  // Sets the current colours. A foreground of 16-31 means foreground - 16 blinking.
  // Numbers outside the PC ranges (an options file may hold anything) are folded in:
  // the foreground is taken modulo 32 and the background modulo 8, both non-negative.
  void setColours(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  bool blinking() const { return blink_; }

  // Writes CP437 text from (row, column) in the current colours. Never scrolls, never
  // wraps: what would fall right of column 80 or outside rows 1-25 is dropped.
  void write(int row, int column, std::string_view text);

  // Fills every cell with blanks in the current colours.
  void clear();

  // The text cursor: position, visibility and shape as first and last scan line (0-7).
  void setCursorPosition(int row, int column);
  void showCursor(bool visible) {
    cursorVisible_ = visible;
    ++revision_;
  }
  void setCursorShape(int firstScanLine, int lastScanLine);
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorFirstScanLine() const { return cursorFirst_; }
  int cursorLastScanLine() const { return cursorLast_; }

  const Cell& cell(int row, int column) const;

  // Text of a row (columns first..last inclusive) as CP437 bytes.
  std::string rowText(int row, int firstColumn = 1, int lastColumn = kColumns) const;

  // The whole screen as UTF-8 lines with row numbers, for failure messages.
  std::string dump() const;

  // Bumped on every change, so a presenter can skip a flush when nothing changed.
  std::uint64_t revision() const { return revision_; }

 private:
  std::array<Cell, kRows * kColumns> cells_{};
  std::uint8_t foreground_ = 7;
  std::uint8_t background_ = 0;
  bool blink_ = false;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = true;
  int cursorFirst_ = 6;
  int cursorLast_ = 7;
  std::uint64_t revision_ = 0;
};

}  // namespace korvanel
