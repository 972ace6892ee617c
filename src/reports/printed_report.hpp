#pragma once

namespace korvanel {

struct ProgramState;

// The printed report of the reports menu: the confirmation screen with the print options
// in force, the counting pass, then the selected records of the report file laid out in
// pages and sent to the default printer as one job. Returns to the reports menu; a
// printer failure goes to the error trap.
void printReport(ProgramState& state);

}  // namespace korvanel
