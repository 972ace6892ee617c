#pragma once

namespace korvanel {

struct ProgramState;

// The filters menu of the main menu: the three date filters, the code filter and the
// removal of both. Returns when the user leaves it.
void runFiltersMenu(ProgramState& state);

// Item 5: both filters and every record mark cleared, with a box that says so.
void removeAllFilters(ProgramState& state);

// The filter forms. Each returns to the filters menu; ESC changes nothing, an accepted
// form sets its filter and plays the completed sound.
void editCodeFilter(ProgramState& state);
void editDatePriorTo(ProgramState& state);
void editDateAfter(ProgramState& state);
void editDateBetween(ProgramState& state);

}  // namespace korvanel
