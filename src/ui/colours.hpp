#pragma once

#include "core/colour_scheme.hpp"
#include "core/program_options.hpp"

namespace korvanel {

struct ProgramState;

// Makes a role's pair (foreground and background) the screen's current colours.
void setColour(ProgramState& state, ColourRole role);
// The same with the foreground + 16 (blinking).
void setColourBlinking(ProgramState& state, ColourRole role);

// The six built-in schemes. Default is the standard scheme start-up and the initial
// set-up use; the alternates are the colours menu's items 1-4.
enum class SchemeChoice {
  Default,
  FirstAlternate,
  SecondAlternate,
  ThirdAlternate,
  FourthAlternate,
  Monochrome,
};
// The twenty roles of a built-in scheme.
ColourScheme builtInScheme(SchemeChoice choice);
// Sets all twenty roles of the chosen scheme and customColours "NO". Does not save.
void applyColourScheme(ProgramOptions& options, SchemeChoice choice);

}  // namespace korvanel
