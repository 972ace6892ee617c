#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korvanel {

struct ProgramState;

// A message box at `topRow` whose inner width fits the longest line, `lines` centred on
// its inner rows.
void drawFittedBox(ProgramState& state, int topRow, std::span<const std::string> lines);

// The warning before an operation that cannot be taken back (undo, purge): a message box
// as drawFittedBox draws it, and the title blinking over the first of its lines.
void drawWarningBox(ProgramState& state, int topRow, std::string_view title,
                    std::span<const std::string> lines);

}  // namespace korvanel
