/*
 * Offers the reports as a menu and runs the chosen one, after turning an empty source file away.
 */
#include "reports/reports_menu.hpp"

#include "core/program_state.hpp"
#include "reports/printed_report.hpp"
#include "reports/screen_report.hpp"
#include "reports/text_file_report.hpp"
#include "ui/menu.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// The first string of an item ends with its hot letter and the second carries on the word: with
// "Main" as return name, the last item reads "4  Return to Main Menu".
MenuDefinition reportsMenuDefinition(const ScreenState& screen) {
  MenuDefinition menu;
  menu.title = " R E P O R T S   M E N U ";
  menu.items = {
      {"1  V", "iew on Screen", 'V'},
      {"2  D", "irect to Printer", 'D'},
      {"3  S", "ave as Text File", 'S'},
      {"4  R", "eturn to " + screen.returnMenuName + " Menu", 'R'},
  };
  menu.topRow = 10;
  menu.bottomRow = 16;
  menu.firstColumn = 29;
  menu.secondColumn = 29;
  menu.helpTopic = "REPORTS MENU";
  menu.statusKind = "Submenu";
  return menu;
}

}  // namespace

void runReportsMenu(ProgramState& state) {
  if (state.reportFileEmpty) {
    showFileEmpty(state, "produce REPORTS");
    return;
  }
  MenuHandlers handlers;
  // Kept in the order of the menu items: view, print, save, return.
  handlers.actions = {
      thenRedraw(showScreenReport),
      thenRedraw(printReport),
      thenRedraw(saveReportAsText),
      leaveMenu,
  };
  runMenu(state, reportsMenuDefinition(state), handlers);
}

}  // namespace korvanel
