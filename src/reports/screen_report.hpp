#pragma once

namespace korvanel {

struct ProgramState;

// The selected records of the report file, page by page on the screen, with the totals
// line and the end-of-list banner; only ESC leaves that banner.
void showScreenReport(ProgramState& state);

}  // namespace korvanel
