#pragma once

namespace korvanel {

struct ProgramState;

// The units-to-hours factor screen: one field with the factor in its short form. ESC
// leaves it unchanged; ENTER or F10 stores the typed value, as a 32-bit float, and saves
// the options (also when nothing was changed).
void editConversionFactor(ProgramState& state);

}  // namespace korvanel
