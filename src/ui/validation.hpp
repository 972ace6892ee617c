#pragma once

#include <string_view>

namespace korvanel {

struct ProgramState;

// Checks a date typed as month, day and year texts (blanks allowed). Erases rows
// titleRow + 14 .. + 16 first, so an earlier error box goes; on an error shows it there.
// Sets state.invalidFlag; returns true when the date is valid.
bool validateDate(ProgramState& state, std::string_view month, std::string_view day,
                  std::string_view year, int titleRow);

// Checks the units, hours and cost texts of the record form against their limits and
// shows the first excess in the error box at titleRow + 14. Call it after validateDate
// for the same title row, which erased those rows. Sets state.invalidFlag; returns true
// when all three are within their limits.
bool checkValueLimits(ProgramState& state, std::string_view units, std::string_view hours,
                      std::string_view cost, int titleRow);

// The one-line error box at topRow with the message centred; sets state.invalidFlag and
// beeps. The box stays until the form erases it.
void showInvalidValue(ProgramState& state, std::string_view message, int topRow);

}  // namespace korvanel
