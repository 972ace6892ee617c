/*
 * Lays out centred double-line boxes and text for an 80-column screen. One rule, centreColumn,
 * places both frames and lines, which keeps them aligned. drawTextBox has drawBox paint the frame
 * and its blank interior first and then writes the lines over it; the other order would erase
 * them.
 */
#include "ui/box.hpp"

#include <string>

#include "core/program_state.hpp"
#include "platform/cp437.hpp"
#include "ui/colours.hpp"

namespace korvanel {
namespace {

// Floor division, so that the centring rule holds for any length.
int floorDiv(int a, int b) {
  int q = a / b;
  // Integer division truncates toward zero, so an 83-cell text gives -3 / 2 = -1, which is
  // corrected here to -2.
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

std::string repeatText(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

int centreColumn(int length) {
  return floorDiv(80 - length, 2);
}

int BoxGeometry::leftColumn() const {
  // The 2 covers the outer blank and the border: for width 40 the interior starts at 20, the
  // border stands at 19 and the box begins at 18.
  return centreColumn(innerWidth) - 2;
}

void drawBox(ProgramState& state, const BoxGeometry& box) {
  ScreenModel& screen = state.screen();
  const int left = box.leftColumn();
  // A negative width would make no box at all rather than a huge string.
  const int width = box.innerWidth < 0 ? 0 : box.innerWidth;
  screen.write(box.topRow, left, " ╔"_cp + repeatText("═"_cp, width) + "╗ "_cp);
  const std::string inner = " ║"_cp + std::string(static_cast<std::size_t>(width), ' ') + "║ "_cp;
  for (int r = box.topRow + 1; r <= box.topRow + box.lineCount; ++r) screen.write(r, left, inner);
  screen.write(box.topRow + box.lineCount + 1, left, " ╚"_cp + repeatText("═"_cp, width) + "╝ "_cp);
}

void clearWorkRows(ProgramState& state, int firstRow, int lastRow) {
  setColour(state, ColourRole::WorkSpace);
  const std::string blanks(74, ' ');
  for (int r = firstRow; r <= lastRow; ++r) state.screen().write(r, 4, blanks);
}

void drawTextBox(ProgramState& state, const BoxGeometry& box, std::span<const std::string> lines,
                 ColourRole frameRole, ColourRole textRole) {
  setColour(state, frameRole);
  drawBox(state, box);
  setColour(state, textRole);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int length = static_cast<int>(lines[i].size());
    state.screen().write(box.topRow + 1 + static_cast<int>(i), centreColumn(length), lines[i]);
  }
}

}  // namespace korvanel
