#include "records/ceu_file_menu.hpp"

#include "core/program_state.hpp"
#include "records/delete_archive.hpp"
#include "records/record_form.hpp"
#include "records/sort_list.hpp"
#include "records/undo_changes.hpp"

namespace korvanel {

MenuDefinition ceuFileMenuDefinition() {
  MenuDefinition menu;
  menu.title = " C E U   F I L E   M E N U ";
  menu.items = {
      {"1  A", "dd Records", 'A'},    {"2  E", "dit Records", 'E'},
      {"3  D", "elete Records", 'D'}, {"4  S", "ort List", 'S'},
      {"5  U", "ndo Changes", 'U'},   {"6  R", "eturn to Main Menu", 'R'},
  };
  menu.topRow = 11;
  menu.bottomRow = 15;
  menu.firstColumn = 12;
  menu.secondColumn = 48;
  menu.helpTopic = "CEU FILE MENU";
  menu.statusKind = "Submenu";
  return menu;
}

void runCeuFileMenu(ProgramState& state) {
  MenuHandlers handlers;
  // One line per item, each on its own so that it can change without touching the others.
  handlers.actions = {
      thenRedraw(addRecord),   // 1 Add Records
      thenRedraw(editRecord),  // 2 Edit Records

      thenRedraw(deleteRecords),  // 3 Delete Records

      thenRedraw(sortList),  // 4 Sort List

      thenRedraw(undoChanges),  // 5 Undo Changes

      leaveMenu,  // 6 Return to Main Menu
  };
  runMenu(state, ceuFileMenuDefinition(), handlers);
}

}  // namespace korvanel
