/*
 * Keeps the screen as one row-major array of coloured cells, which drawing calls change and
 * readers fetch singly or as text. Writing and clearing stamp the colours set beforehand, so a
 * colour change leaves drawn cells alone. It also leaves the revision counter alone, unlike
 * drawing and cursor calls.
 */
#include "platform/screen_model.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace korvanel {
namespace {

int euclidMod(int value, int modulus) {
  int r = value % modulus;
  return r < 0 ? r + modulus : r;
}

}  // namespace

ScreenModel::ScreenModel() { clear(); }

void ScreenModel::setColours(int foreground, int background) {
  // A foreground of 20 gives colour 4 blinking; -1 folds to 31, colour 15 blinking.
  int fg = euclidMod(foreground, 32);
  blink_ = fg >= 16;
  foreground_ = static_cast<std::uint8_t>(fg & 15);
  background_ = static_cast<std::uint8_t>(euclidMod(background, 8));
}

void ScreenModel::write(int row, int column, std::string_view text) {
  if (row < 1 || row > kRows) return;
  Cell current{' ', foreground_, background_, blink_};
  for (std::size_t i = 0; i < text.size(); ++i) {
    long col = static_cast<long>(column) + static_cast<long>(i);
    if (col > kColumns) break;
    // Skips rather than stops: text written from column -1 still shows its third character in
    // column 1.
    if (col < 1) continue;
    current.glyph = static_cast<std::uint8_t>(text[i]);
    cells_[(row - 1) * kColumns + (col - 1)] = current;
  }
  ++revision_;
}

void ScreenModel::clear() {
  cells_.fill(Cell{' ', foreground_, background_, blink_});
  ++revision_;
}

void ScreenModel::setCursorPosition(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns);
  ++revision_;
}

void ScreenModel::setCursorShape(int firstScanLine, int lastScanLine) {
  cursorFirst_ = std::clamp(firstScanLine, 0, 7);
  cursorLast_ = std::clamp(lastScanLine, 0, 7);
  ++revision_;
}

const Cell& ScreenModel::cell(int row, int column) const {
  row = std::clamp(row, 1, kRows);
  column = std::clamp(column, 1, kColumns);
  return cells_[(row - 1) * kColumns + (column - 1)];
}

std::string ScreenModel::rowText(int row, int firstColumn, int lastColumn) const {
  std::string out;
  // Columns are clipped but cell() clamps the row, so row 0 reads as row 1; a reversed range gives
  // empty text.
  for (int c = std::max(firstColumn, 1); c <= std::min(lastColumn, kColumns); ++c)
    out.push_back(static_cast<char>(cell(row, c).glyph));
  return out;
}

std::string ScreenModel::dump() const {
  std::string out = "    ";
  for (int c = 1; c <= kColumns; ++c) out.push_back(static_cast<char>('0' + c % 10));
  out.push_back('\n');
  for (int r = 1; r <= kRows; ++r) {
    // Padding one-digit numbers keeps the text aligned under the column header's four leading
    // blanks.
    out += (r < 10 ? " " : "") + std::to_string(r) + "  " + cp437::toUtf8(rowText(r)) + "\n";
  }
  return out;
}

}  // namespace korvanel
