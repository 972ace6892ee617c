#pragma once

#include "ui/menu.hpp"

namespace korvanel {

struct ProgramState;

// What the archive menu runs but does not own: the reports menu lives in a layer above
// the records, so the shell passes it in (empty: Generate Reports only redraws the menu).
struct ArchiveMenuActions {
  MenuAction generateReports;
};

// The archive menu: one column of four items, "Submenu" status line.
MenuDefinition archiveMenuDefinition();

// Runs the archive menu until Return to Main Menu or ESC. Every draw points the reports
// at the archive file; Generate Reports tells them whether it is empty and that they
// return to the "Archive" menu.
void runArchiveMenu(ProgramState& state, const ArchiveMenuActions& actions = {});

}  // namespace korvanel
