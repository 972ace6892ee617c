#pragma once

namespace korvanel {

struct ProgramState;

// The CUSTOM COLORS screen: the palette of the 128 attribute numbers in their own
// colours and one field per colour role holding 16 x background + foreground. A saved
// screen (F10, or yes to the question) with every number in 0-127 makes them the scheme,
// marks the colours as custom and saves; a number out of range is named in an error box
// and editing resumes with the texts as typed.
void editCustomColours(ProgramState& state);

}  // namespace korvanel
