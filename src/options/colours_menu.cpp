/*
 * Offers the built-in colour schemes, the custom colours and the way back as one menu.
 * runColoursMenu gives runMenu two lists that must agree by position: the definition with the item
 * texts and the handlers with their actions. A scheme item goes through chooseScheme, which may
 * ask first, then applies the scheme to a copy of the options and saves it.
 */
#include "options/colours_menu.hpp"

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "options/custom_colours.hpp"
#include "platform/error_locations.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// A declined question keeps the custom colours and the pointer where it was.
MenuOutcome chooseScheme(ProgramState& state, SchemeChoice choice) {
  // The setting must be exactly "YES" for the question to appear; with any other text the && skips
  // it.
  if (state.options.customColours == "YES" && !confirmOverwriteCustom(state)) {
    return MenuOutcome::KeepHint;
  }
  // Working on a copy leaves the options in effect alone until saveOptions takes over the finished
  // set.
  ProgramOptions candidate = state.options;
  applyColourScheme(candidate, choice);
  saveOptions(state, candidate, loc::coloursMenu);
  return MenuOutcome::Redraw;
}

// The choice is captured by value because the action is called after this function has returned.
MenuAction scheme(SchemeChoice choice) {
  return [choice](ProgramState& state) { return chooseScheme(state, choice); };
}

MenuHandlers coloursMenuHandlers() {
  MenuHandlers handlers;
  // The order is that of the items in coloursMenuDefinition: the sixth action, Default, belongs to
  // "6  D". Moving an item means moving its action too.
  handlers.actions = {
      scheme(SchemeChoice::FirstAlternate), scheme(SchemeChoice::SecondAlternate),
      scheme(SchemeChoice::ThirdAlternate), scheme(SchemeChoice::FourthAlternate),
      scheme(SchemeChoice::Monochrome),     scheme(SchemeChoice::Default),
      thenRedraw(editCustomColours),        leaveMenu,
  };
  return handlers;
}

}  // namespace

MenuDefinition coloursMenuDefinition() {
  MenuDefinition menu;
  menu.title = " C O L O R S   M E N U ";
  // Items 1-4 have their digit as the "hot letter": only the number chooses them.
  menu.items = {
      {"1  1", "st Color Alternate", 0},    {"2  2", "nd Color Alternate", 0},
      {"3  3", "rd Color Alternate", 0},    {"4  4", "th Color Alternate", 0},
      {"5  M", "onochrome (for LCD)", 'M'}, {"6  D", "efault Colors", 'D'},
      {"7  C", "ustom Colors", 'C'},        {"8  R", "eturn to Options Menu", 'R'},
  };
  menu.topRow = 10;
  menu.bottomRow = 16;
  menu.firstColumn = 12;
  menu.secondColumn = 48;
  menu.helpTopic = "COLORS MENU";
  menu.statusKind = "Submenu";
  return menu;
}

void runColoursMenu(ProgramState& state) {
  runMenu(state, coloursMenuDefinition(), coloursMenuHandlers());
}

bool confirmOverwriteCustom(ProgramState& state) {
  clearWorkRows(state, 19, 22);
  return askYesNo(state, 19, "Confirm:  Overwrite Custom Colors");
}

}  // namespace korvanel
