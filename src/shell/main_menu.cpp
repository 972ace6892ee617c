/*
 * Offers the program's top-level choices and keeps it running around them. A menu definition and a
 * list of handlers, matched by position, go to runMenu, and failures from the actions come back to
 * the loop here to be reported. Leaving works by exception: endProgram throws ProgramExit, which
 * passes through the loop to startProgram.
 */
#include "shell/main_menu.hpp"

#include <new>

#include "core/program_state.hpp"
#include "options/options_menu.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "records/archive_menu.hpp"
#include "records/ceu_file_menu.hpp"
#include "records/record_file.hpp"
#include "reports/filters_menu.hpp"
#include "reports/quick_totals.hpp"
#include "reports/reports_menu.hpp"
#include "shell/error_report.hpp"
#include "shell/product_info.hpp"
#include "shell/startup.hpp"
#include "ui/box.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

MenuDefinition mainMenuDefinition() {
  MenuDefinition menu;
  menu.title = " M A I N   M E N U ";
  menu.items = {
      {"1  C", "EU Data File", 'C'},         {"2  S", "election Filters", 'S'},
      {"3  Q", "uick Totals", 'Q'},          {"4  G", "enerate Reports", 'G'},
      {"5  A", "rchive Data", 'A'},          {"6  P", "rogram Options", 'P'},
      {"7  O", "rdering/Product Info", 'O'}, {"8  E", "xit Program", 'E'},
  };
  menu.topRow = 10;
  menu.bottomRow = 16;
  menu.firstColumn = 12;
  menu.secondColumn = 48;
  menu.helpTopic = "MAIN MENU";
  menu.statusKind = "Mainmenu";
  return menu;
}

// Serves both item 8 and ESC. endProgram throws, so the return is reached only when the answer is
// no.
MenuOutcome confirmExit(ProgramState& state) {
  clearWorkRows(state, 19, 22);
  if (askYesNo(state, 19, "Confirm:  Exit KORVANEL")) endProgram(state);
  return MenuOutcome::KeepHint;
}

namespace {

void openReportsMenu(ProgramState& state) {
  // The reports menu reads the data file from here and returns to the main menu.
  state.reportFileEmpty = state.dataFileEmpty;
  state.returnMenuName = "Main";
  runReportsMenu(state);
}

void openArchiveMenu(ProgramState& state) {
  // The action is runReportsMenu itself, not openReportsMenu, which would replace the archive's
  // report context with that of the data file.
  ArchiveMenuActions actions;
  // The archive menu has pointed the reports at the archive file and set their context.
  actions.generateReports = thenRedraw(runReportsMenu);
  runArchiveMenu(state, actions);
}

MenuHandlers mainMenuHandlers() {
  MenuHandlers handlers;
  // Items 1 to 8 in order.
  handlers.actions = {
      thenRedraw(runCeuFileMenu),  thenRedraw(runFiltersMenu),
      thenRedraw(showQuickTotals), thenRedraw(openReportsMenu),
      thenRedraw(openArchiveMenu), thenRedraw(runOptionsMenu),
      thenRedraw(showProductInfo), confirmExit,
  };
  handlers.onEscape = confirmExit;
  // openReportsMenu does not set the file name itself, so without this the reports could still
  // point at the archive file after a visit to the archive menu.
  handlers.beforeDraw = [](ProgramState& s) { s.reportFile = kDataFileName; };
  return handlers;
}

}  // namespace

void runMainMenu(ProgramState& state) {
  const MenuDefinition menu = mainMenuDefinition();
  const MenuHandlers handlers = mainMenuHandlers();
  for (;;) {
    try {
      runMenu(state, menu, handlers);
    } catch (const KorvanelError& e) {
      // The string from adviceFor is a temporary that lasts until reportError returns, so the view
      // of it stays valid.
      reportError(state, e.number(), e.location(), adviceFor(e));
    } catch (const std::bad_alloc&) {
      // std::bad_alloc carries no error number or location, so both are supplied here.
      reportError(state, errnum::outOfMemory, loc::mainMenu);
    }
    // The menu is drawn afresh on the next pass, whatever happened.
  }
}

}  // namespace korvanel
