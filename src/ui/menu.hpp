#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvanel {

struct ProgramState;

// One item: prefix "1  U" (number, two blanks, hot letter) and the rest of its wording
// ("pdate Personal Data"). The item is chosen by its number or its hot key in either case.
struct MenuItem {
  std::string prefix;
  std::string text;
  char hotKey = 0;
};

// A menu screen: title box, items in one or two columns (second column equal to the first
// for one column), the hint box and the status line. Items stand on every second row.
struct MenuDefinition {
  std::string title;
  std::vector<MenuItem> items;
  int topRow = 10;
  int bottomRow = 16;
  int firstColumn = 12;
  int secondColumn = 48;
  std::string helpTopic;
  std::string statusKind = "Submenu";
};

// Draws the whole menu screen and resets the pointer to item 1.
void drawMenu(ProgramState& state, const MenuDefinition& menu);
// The hint box under the items.
void drawMenuHint(ProgramState& state, const MenuDefinition& menu);
// Hides the cursor and waits for one key (";" is refused with a beep); leaves it in
// state.keyText.
void readMenuKey(ProgramState& state);

// Pointer moves. The pointer's geometry (row step, rows, first column) is a parameter,
// so the record list can use row step 1 and its own rows too.
struct PointerGeometry {
  int topRow;
  int bottomRow;
  int firstColumn;
  int secondColumn;
  int rowStep = 2;
};
PointerGeometry pointerGeometry(const MenuDefinition& menu);
// Puts the pointer on item 1 (top row, five columns left of the first column) and draws it.
void drawPointer(ProgramState& state, const PointerGeometry& g);
void movePointerDown(ProgramState& state, const PointerGeometry& g);
void movePointerUp(ProgramState& state, const PointerGeometry& g);
void movePointerAcross(ProgramState& state, const PointerGeometry& g);

// Acts on a key the menu's dispatch did not take: F1 shows help (state.showHelp, for the
// topic already in state.helpTopic), arrows move the pointer, anything else beeps. Sets
// state.lastKey: the character code, or for an extended key its scan code (59 after help).
void handleMenuKey(ProgramState& state, const MenuDefinition& menu);
void handleMenuKey(ProgramState& state, const PointerGeometry& g);

// What the menu loop does after an action or ESC.
enum class MenuOutcome {
  Redraw,    // draw the whole menu again (pointer back on item 1)
  KeepHint,  // a question was declined: redraw only the hint box, pointer kept
  Leave,     // leave the menu
};

using MenuAction = std::function<MenuOutcome(ProgramState&)>;

// The action of every menu's "Return to ..." item.
MenuOutcome leaveMenu(ProgramState& state);

// The action of an item that runs a screen and comes back to its menu, drawn afresh (so
// the status line shows what the screen changed).
MenuAction thenRedraw(void (*screen)(ProgramState&));

struct MenuHandlers {
  std::vector<MenuAction> actions;                // one per item, in item order
  MenuAction onEscape;                            // empty: ESC leaves
  std::function<void(ProgramState&)> beforeDraw;  // context set at every draw
};

// The one menu loop every menu runs: draw, read a key, dispatch by number, hot key or
// ENTER on the pointer's item, ESC, or handleMenuKey (F1 help redraws the whole menu).
void runMenu(ProgramState& state, const MenuDefinition& menu, const MenuHandlers& handlers);

}  // namespace korvanel
