#pragma once

#include "ui/menu.hpp"

namespace korvanel {

struct ProgramState;

// The colours menu's definition: title, the eight items, geometry, status kind, help topic.
MenuDefinition coloursMenuDefinition();

// The colours menu loop: items 1-6 apply a built-in scheme and save it, 7 opens the
// custom colours, 8 and ESC return to the options menu. After a scheme or the custom
// colours the whole menu is drawn again, in the colours now in effect.
void runColoursMenu(ProgramState& state);

// "Confirm:  Overwrite Custom Colors" on rows 19-21, after clearing the hint box; true
// for yes.
bool confirmOverwriteCustom(ProgramState& state);

}  // namespace korvanel
