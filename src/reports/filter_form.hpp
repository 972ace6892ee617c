#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/form.hpp"

namespace korvanel {

struct ProgramState;

// One line of a filter form's text, written from column 6.
struct FormLine {
  int row;
  std::string text;
};

// The frame the four filter forms share: the screen cleared, the title centred on its
// row, the text lines, the edit-keys line. `setUpFields` builds the field table.
FormScreen filterFormScreen(std::string title, int titleRow, std::vector<FormLine> lines,
                            std::string helpTopic,
                            std::function<void(ProgramState&, FieldEditor&)> setUpFields);

// Runs a filter form that never asks: ESC leaves with nothing changed; any other end
// calls `accept`, which returns false to resume editing (its error box in view) or sets
// the filter. Afterwards the completed sound plays.
void runFilterForm(ProgramState& state, const FormScreen& screen,
                   std::function<bool(ProgramState&, FieldEditor&)> accept);

}  // namespace korvanel
