#pragma once

namespace korvanel {

struct ProgramState;

// The sound effects screen: says whether sound is ON or OFF and asks whether to turn it
// the other way. Y (either case) with ENTER or F10 stores the opposite setting and saves;
// anything else, and ESC, leaves without writing.
void toggleSound(ProgramState& state);

}  // namespace korvanel
