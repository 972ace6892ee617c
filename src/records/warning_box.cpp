/*
 * Draws message boxes sized to their text, with an optional blinking title laid over the first
 * line.
 */
#include "records/warning_box.hpp"

#include <algorithm>

#include "core/program_state.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"

namespace korvanel {

void drawFittedBox(ProgramState& state, int topRow, std::span<const std::string> lines) {
  std::size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, line.size());
  // Two columns are added to the longest line, so lines of 39 characters give a width of 41.
  const BoxGeometry box{topRow, static_cast<int>(width) + 2, static_cast<int>(lines.size())};
  drawTextBox(state, box, lines, ColourRole::MessageBox, ColourRole::MessageBoxText);
}

void drawWarningBox(ProgramState& state, int topRow, std::string_view title,
                    std::span<const std::string> lines) {
  drawFittedBox(state, topRow, lines);
  setColourBlinking(state, ColourRole::MessageBoxHighlight);
  // This overwrites the first line's row, so it must follow the box, and callers leave that line
  // blank.
  state.screen().write(topRow + 1, centreColumn(static_cast<int>(title.size())), title);
}

}  // namespace korvanel
