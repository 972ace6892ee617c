#pragma once

#include "ui/menu.hpp"

namespace korvanel {

struct ProgramState;

// The options menu's definition: title, the six items, geometry, status kind, help topic.
MenuDefinition optionsMenuDefinition();

// The options menu loop: personal data, the factor, sound, print options and colours.
// After each item the whole menu is drawn again (a changed name shows in the title band
// at once); item 6 and ESC return to the caller.
void runOptionsMenu(ProgramState& state);

}  // namespace korvanel
