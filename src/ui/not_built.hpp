#pragma once

#include "ui/menu.hpp"

namespace korvanel {

struct ProgramState;

// " This part of KORVANEL is not built yet " under a menu's items; waits for a key. The
// stand-in action of a menu item whose screen does not exist yet.
MenuOutcome showNotBuiltYet(ProgramState& state);

}  // namespace korvanel
