#pragma once

#include <functional>

#include "ui/menu.hpp"

namespace korvanel {

struct ProgramState;

// The main menu's definition: title, the eight items, geometry, status kind, help topic.
MenuDefinition mainMenuDefinition();

// The exit question on rows 19-21; "YES" ends the program, "NO" keeps the pointer.
MenuOutcome confirmExit(ProgramState& state);

// Runs one pass of the menu and is the recovery point of the running program: any
// failure an action raises is reported in the error box and the menu is drawn afresh.
// Never returns; the program ends only through a confirmed exit.
[[noreturn]] void runMainMenu(ProgramState& state);

}  // namespace korvanel
