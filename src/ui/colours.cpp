/*
 * Turns a colour role into screen colours, looked up in the options at each call, so a changed
 * scheme counts from the next call.
 */
#include "ui/colours.hpp"

#include "core/program_state.hpp"

namespace korvanel {

void setColour(ProgramState& state, ColourRole role) {
  const ColourPair& pair = state.options.colours[role];
  state.screen().setColours(pair.foreground, pair.background);
}

void setColourBlinking(ProgramState& state, ColourRole role) {
  const ColourPair& pair = state.options.colours[role];
  state.screen().setColours(pair.foreground + 16, pair.background);
}

}  // namespace korvanel
