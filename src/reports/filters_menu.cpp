/*
 * Shows the filters menu and carries out its choices: items 1 to 4 open the filter forms, 5
 * removes the filters and 6 leaves. The forms and the removal work on the same filter settings in
 * the program state.
 */
#include "reports/filters_menu.hpp"

#include "core/program_state.hpp"
#include "core/record_filters.hpp"
#include "core/sound_effects.hpp"
#include "ui/colours.hpp"
#include "ui/menu.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

MenuDefinition filtersMenuDefinition() {
  MenuDefinition menu;
  menu.title = " F I L T E R S   M E N U ";
  menu.items = {
      {"1  P", "rior to a Date", 'P'},    {"2  A", "fter a Date", 'A'},
      {"3  B", "etween Two Dates", 'B'},  {"4  M", "atching Code", 'M'},
      {"5  N", "one (Process All)", 'N'}, {"6  R", "eturn to Main Menu", 'R'},
  };
  menu.topRow = 11;
  menu.bottomRow = 15;
  menu.firstColumn = 12;
  menu.secondColumn = 48;
  menu.helpTopic = "FILTERS MENU";
  menu.statusKind = "Submenu";
  return menu;
}

// No filter set, and no mark left behind by one.
void clearFilters(UserState& user) {
  user.filters = FilterSettings{};
  // The marks sit with the records, not in the settings, so resetting the settings alone would
  // leave them behind.
  clearAllMarks(user.records);
}

}  // namespace

void removeAllFilters(ProgramState& state) {
  clearFilters(state);
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, " ***  All Filters Removed  *** ");
  soundCompleted(state);
  waitForKey(state, 18);
}

void runFiltersMenu(ProgramState& state) {
  MenuHandlers handlers;
  // The actions match the menu items by position, so the two lists must be reordered together.
  handlers.actions = {
      // Every action returns to a menu drawn afresh, so the status line shows the new
      // filters.
      thenRedraw(editDatePriorTo), thenRedraw(editDateAfter),    thenRedraw(editDateBetween),
      thenRedraw(editCodeFilter),  thenRedraw(removeAllFilters), leaveMenu,
  };
  runMenu(state, filtersMenuDefinition(), handlers);
}

}  // namespace korvanel
