#include "records/archive_menu.hpp"

#include "core/program_state.hpp"
#include "records/delete_archive.hpp"
#include "records/purge_archive.hpp"
#include "records/record_file.hpp"

namespace korvanel {

MenuDefinition archiveMenuDefinition() {
  MenuDefinition menu;
  menu.title = " A R C H I V E   M E N U ";
  menu.items = {
      {"1  A", "rchive CEU Records", 'A'},
      {"2  P", "urge Archive File", 'P'},
      {"3  G", "enerate Reports", 'G'},
      {"4  R", "eturn to Main Menu", 'R'},
  };
  menu.topRow = 10;
  menu.bottomRow = 16;
  menu.firstColumn = 29;
  menu.secondColumn = 29;
  menu.helpTopic = "ARCHIVE MENU";
  menu.statusKind = "Submenu";
  return menu;
}

void runArchiveMenu(ProgramState& state, const ArchiveMenuActions& actions) {
  const MenuAction generateReports = [&actions](ProgramState& s) {
    s.reportFileEmpty = s.archiveFileEmpty;
    s.returnMenuName = "Archive";
    if (actions.generateReports) actions.generateReports(s);
    return MenuOutcome::Redraw;
  };
  MenuHandlers handlers;
  // One line per item, each on its own so that it can change without touching the others.
  handlers.actions = {
      thenRedraw(archiveRecords),  // 1 Archive CEU Records

      thenRedraw(purgeArchive),  // 2 Purge Archive File

      generateReports,  // 3 Generate Reports

      leaveMenu,  // 4 Return to Main Menu
  };
  handlers.beforeDraw = [](ProgramState& s) { s.reportFile = kArchiveFileName; };
  runMenu(state, archiveMenuDefinition(), handlers);
}

}  // namespace korvanel
