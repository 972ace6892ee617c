#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/colour_scheme.hpp"

namespace korvanel {

struct ProgramState;

// `piece` written `times` times: the rules, borders and bars of frames and boxes.
std::string repeatText(std::string_view piece, int times);

// First column of a centred text of `length` cells: floor(40 - length / 2).
int centreColumn(int length);

// A double-line box: upper border on topRow, lineCount inner rows, innerWidth columns
// between the borders; it spans columns left .. left + innerWidth + 3.
struct BoxGeometry {
  int topRow = 1;
  int innerWidth = 0;
  int lineCount = 1;
  int leftColumn() const;
};

// Draws the frame in the current colours, the inner rows filled with blanks.
void drawBox(ProgramState& state, const BoxGeometry& box);

// Blanks columns 4-77 of rows first..last in WorkSpace colours (nothing when first > last).
void clearWorkRows(ProgramState& state, int firstRow, int lastRow);

// The box of lines: frame in `frameRole`, line i (0-based) on row top + 1 + i centred
// in `textRole`. Callers then write highlighted words over their place.
void drawTextBox(ProgramState& state, const BoxGeometry& box, std::span<const std::string> lines,
                 ColourRole frameRole, ColourRole textRole);

}  // namespace korvanel
