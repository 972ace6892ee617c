#pragma once

namespace korvanel {

struct ProgramState;

// The three reports for one source file. The caller sets state.reportFile (data or
// archive file), state.reportFileEmpty and state.returnMenuName ("Main" or "Archive")
// first. An empty source file gets the file-empty box instead of the menu.
void runReportsMenu(ProgramState& state);

}  // namespace korvanel
