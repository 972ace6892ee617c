#pragma once

#include "ui/menu.hpp"

namespace korvanel {

struct ProgramState;

// The CEU file menu: two columns of three items, "Submenu" status line.
MenuDefinition ceuFileMenuDefinition();

// Runs the CEU file menu until Return to Main Menu or ESC; every action is followed by a
// fresh draw with the pointer on item 1.
void runCeuFileMenu(ProgramState& state);

}  // namespace korvanel
