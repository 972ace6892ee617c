#pragma once

#include "core/colour_scheme.hpp"

namespace korvanel {

struct ProgramState;

// Makes a role's pair (foreground and background) the screen's current colours.
void setColour(ProgramState& state, ColourRole role);
// The same with the foreground + 16 (blinking).
void setColourBlinking(ProgramState& state, ColourRole role);

// The six built-in schemes, in the colours menu's order; Default is the standard scheme
// start-up and the initial set-up use.
enum class SchemeChoice { Default, Monochrome, Spring, Summer, Autumn, Winter };
// Sets all twenty roles of the chosen scheme and customColours "NO".
void applyColourScheme(ProgramOptions& options, SchemeChoice choice);

}  // namespace korvanel
