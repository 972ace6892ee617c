#pragma once

namespace korvanel {

struct ProgramState;

// The first-run set-up: explains what is needed, gives every option its starting value
// and runs the personal-data form in set-up mode. Returns with the options complete and
// written, or ends the program when the user declines to save.
void runInitialSetup(ProgramState& state);

}  // namespace korvanel
