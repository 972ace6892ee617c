/*
 * Offers the settings screens as a menu and comes back to it after each one. optionsMenuDefinition
 * supplies texts and places, optionsMenuHandlers the actions, and runMenu pairs the two by
 * position.
 */
#include "options/options_menu.hpp"

#include "core/program_state.hpp"
#include "options/colours_menu.hpp"
#include "options/conversion_factor.hpp"
#include "options/personal_data.hpp"
#include "options/print_options.hpp"
#include "options/toggle_sound.hpp"

namespace korvanel {

namespace {

// The menu item takes a plain screen; the form's result and save hook are not its concern.
void updatePersonalData(ProgramState& state) {
  // No save hook is passed, so the form writes through saveOptions itself.
  editPersonalData(state);
}

MenuHandlers optionsMenuHandlers() {
  MenuHandlers handlers;
  // Keep this in the order of the items: the fourth action, editPrintOptions, belongs to "4  A".
  handlers.actions = {
      thenRedraw(updatePersonalData), thenRedraw(editConversionFactor), thenRedraw(toggleSound),
      thenRedraw(editPrintOptions),   thenRedraw(runColoursMenu),       leaveMenu,
  };
  return handlers;
}

}  // namespace

MenuDefinition optionsMenuDefinition() {
  MenuDefinition menu;
  menu.title = " O P T I O N S   M E N U ";
  // Each label is split after its hot letter: "1  U" and "pdate Personal Data" read as "1  Update
  // Personal Data".
  menu.items = {
      {"1  U", "pdate Personal Data", 'U'}, {"2  S", "et Units/Hours Factor", 'S'},
      {"3  T", "oggle Sound Effects", 'T'}, {"4  A", "djust Print Options", 'A'},
      {"5  C", "hange Screen Colors", 'C'}, {"6  R", "eturn to Main Menu", 'R'},
  };
  menu.topRow = 11;
  menu.bottomRow = 15;
  menu.firstColumn = 12;
  menu.secondColumn = 48;
  menu.helpTopic = "OPTIONS MENU";
  menu.statusKind = "Submenu";
  return menu;
}

void runOptionsMenu(ProgramState& state) {
  runMenu(state, optionsMenuDefinition(), optionsMenuHandlers());
}

}  // namespace korvanel
