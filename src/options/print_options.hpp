#pragma once

namespace korvanel {

struct ProgramState;

// The PRINTOUT OPTIONS screen: the twelve check boxes of the printed report and its
// title. The form cannot be left by any key while the title is empty. A changed form
// asks before it stores (F10 stores at once); the options file is written before the
// new options take effect.
void editPrintOptions(ProgramState& state);

}  // namespace korvanel
