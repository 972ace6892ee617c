#pragma once

namespace korvanel {

struct ProgramState;

// Totals and averages of the records of the table that pass the filters, on one screen.
// The marks of the filters that are set are written on the way; no file is touched.
void showQuickTotals(ProgramState& state);

}  // namespace korvanel
