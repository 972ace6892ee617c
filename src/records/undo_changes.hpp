#pragma once

namespace korvanel {

struct ProgramState;

// Puts the data file and the table back to the backup made at start-up, after a warning
// and a question. The whole backup is read and checked before anything changes; the
// table is filled only once the data file holds it. Works on an empty data file too.
void undoChanges(ProgramState& state);

}  // namespace korvanel
