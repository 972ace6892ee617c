/*
 * Runs a full-screen menu whose items stand in one or two columns beside a pointer moved with the
 * arrow keys. runMenu draws the screen, reads a key and looks for the item it names; that item's
 * action decides whether the menu ends, is drawn again or carries on. Keys that name no item,
 * apart from ESC, go to handleMenuKey, which moves the pointer or calls help. The pointer's place
 * is kept in state.menuPointer, so a move must erase the old pointer before a new place is stored.
 */
#include "ui/menu.hpp"

#include <cctype>
#include <string>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/frame.hpp"

namespace korvanel {
namespace {

constexpr int kPointerOffset = 5;  // pointer (3 cells) + gap (2) left of a prefix

const std::string& pointerText() {
  static const std::string text = "══►"_cp;
  return text;
}

// A step of zero or less counts as 1, which avoids a division by zero. Rows 10 to 16 in steps of 2
// give 6 / 2 + 1 = 4.
int rowsPerColumn(const PointerGeometry& g) {
  const int step = g.rowStep > 0 ? g.rowStep : 1;
  return (g.bottomRow - g.topRow) / step + 1;
}

bool twoColumns(const PointerGeometry& g) {
  return g.secondColumn != g.firstColumn;
}

// Blanks the three cells at the stored place, so it has to run before placePointer overwrites that
// place.
void erasePointer(ProgramState& state) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().write(state.menuPointer.row, state.menuPointer.column, "   ");
}

// Sets the pointer's place and derives the item number from it, so the number always
// names the item the pointer shows.
void setPointerPlace(ScreenState& screen, const PointerGeometry& g, int row, int column) {
  const int step = g.rowStep > 0 ? g.rowStep : 1;
  MenuPointer& p = screen.menuPointer;
  p.row = row;
  p.column = column;
  // With top row 10 and step 2, row 14 is item 3; in the second column of a menu with four rows it
  // is item 7.
  p.item = (row - g.topRow) / step + 1;
  if (twoColumns(g) && column == g.secondColumn - kPointerOffset) p.item += rowsPerColumn(g);
}

void placePointer(ProgramState& state, const PointerGeometry& g, int row, int column) {
  setPointerPlace(state, g, row, column);
  setColourBlinking(state, ColourRole::Other);
  state.screen().write(row, column, pointerText());
}

// A pointer left of firstColumn belongs to the first column. With columns 10 and 45 it switches
// between 5 and 40; with a single column both results are the same place.
int otherPointerColumn(const ScreenState& screen, const PointerGeometry& g) {
  return screen.menuPointer.column < g.firstColumn ? g.secondColumn - kPointerOffset
                                                   : g.firstColumn - kPointerOffset;
}

// The item a key text names (0-based), or -1: its number or its hot key in either case.
// The number is compared as a whole text because ENTER on item 10 gives "10".
int itemForKey(const MenuDefinition& menu, const std::string& keyText) {
  // Items are tried in order, so the first of two items with the same hot key wins. The unsigned
  // casts matter because toupper is undefined for negative characters.
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    if (keyText == std::to_string(i + 1)) return static_cast<int>(i);
    const auto hot = static_cast<unsigned char>(menu.items[i].hotKey);
    if (keyText.size() == 1 && hot != 0 &&
        std::toupper(static_cast<unsigned char>(keyText[0])) == std::toupper(hot)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const MenuItem* itemAt(const MenuDefinition& menu, int number) {
  if (number < 1 || number > static_cast<int>(menu.items.size())) return nullptr;
  return &menu.items[static_cast<std::size_t>(number - 1)];
}

}  // namespace

// The step of 2 must match the row spacing in drawMenu, or the pointer would stop between items.
PointerGeometry pointerGeometry(const MenuDefinition& menu) {
  return PointerGeometry{menu.topRow, menu.bottomRow, menu.firstColumn, menu.secondColumn, 2};
}

void drawMenu(ProgramState& state, const MenuDefinition& menu) {
  ScreenModel& screen = state.screen();
  // An empty kind keeps the one already set, which drawStatusLine uses below.
  if (!menu.statusKind.empty()) state.statusKind = menu.statusKind;
  drawMainFrame(state);

  const int titleLength = static_cast<int>(menu.title.size());
  setColour(state, ColourRole::PromptBox);
  drawBox(state, BoxGeometry{menu.topRow - 5, titleLength + 2, 1});
  setColour(state, ColourRole::PromptBoxHighlight);
  screen.write(menu.topRow - 4, centreColumn(titleLength), menu.title);

  drawMenuHint(state, menu);
  drawStatusLine(state);
  drawPointer(state, pointerGeometry(menu));

  const bool two = menu.secondColumn > menu.firstColumn;
  // Must agree with rowsPerColumn, or the pointer would name another item than the one beside it:
  // rows 10 to 16 hold four items, so the right column starts with item 5.
  const int perColumn = (menu.bottomRow - menu.topRow + 2) / 2;
  for (int r = menu.topRow; r <= menu.bottomRow; r += 2) {
    const int k = (r - menu.topRow) / 2 + 1;
    const MenuItem* left = itemAt(menu, k);
    const MenuItem* right = two ? itemAt(menu, k + perColumn) : nullptr;
    setColour(state, ColourRole::TextHighlight);
    if (left) screen.write(r, menu.firstColumn, left->prefix);
    if (right) screen.write(r, menu.secondColumn, right->prefix);
    setColour(state, ColourRole::Text);
    if (left) screen.write(r, menu.firstColumn + 4, left->text);
    if (right) screen.write(r, menu.secondColumn + 4, right->text);
  }
}

void drawMenuHint(ProgramState& state, const MenuDefinition& menu) {
  ScreenModel& screen = state.screen();
  const int top = menu.bottomRow + 3;
  setColour(state, ColourRole::PromptBox);
  drawBox(state, BoxGeometry{top, 39, 2});
  setColour(state, ColourRole::PromptBoxText);
  screen.write(top + 1, 21, " Enter Letter or Number of Selection ");
  screen.write(top + 2, 21, " or Position Pointer and Press ENTER ");
  setColour(state, ColourRole::PromptBoxHighlight);
  // Recolours the word in the line just written: 31 characters precede it from column 21, hence
  // column 52.
  screen.write(top + 2, 52, "ENTER");
}

// Waits until a non-empty key text arrives and leaves it in state.keyText. A typed ";" is refused
// here because its code, 59, is also that of F1: handleMenuKey would leave it in lastKey and
// runMenu would take it for a return from help.
void readMenuKey(ProgramState& state) {
  state.screen().showCursor(false);
  for (;;) {
    state.keyText = state.platform.keyboard.waitKey();
    if (state.keyText == ";") {
      errorBeep(state);
      continue;
    }
    if (!state.keyText.empty()) return;
  }
}

void drawPointer(ProgramState& state, const PointerGeometry& g) {
  placePointer(state, g, g.topRow, g.firstColumn - kPointerOffset);
}

// Moving down past the last row goes to the top of the other column, so with two columns of four,
// item 4 leads to 5 and item 8 back to 1. The pointer is copied first because placePointer changes
// the original.
void movePointerDown(ProgramState& state, const PointerGeometry& g) {
  erasePointer(state);
  const MenuPointer p = state.menuPointer;
  // On (or, after a shorter list screen, below) the bottom row: wrap to the other column.
  if (p.row >= g.bottomRow) {
    placePointer(state, g, g.topRow, otherPointerColumn(state, g));
  } else {
    placePointer(state, g, p.row + g.rowStep, p.column);
  }
}

void movePointerUp(ProgramState& state, const PointerGeometry& g) {
  erasePointer(state);
  const MenuPointer p = state.menuPointer;
  // Below the bottom row (after a shorter list screen) it climbs back a row at a time.
  if (p.row <= g.topRow) {
    placePointer(state, g, g.bottomRow, otherPointerColumn(state, g));
  } else {
    placePointer(state, g, p.row - g.rowStep, p.column);
  }
}

void movePointerAcross(ProgramState& state, const PointerGeometry& g) {
  erasePointer(state);
  placePointer(state, g, state.menuPointer.row, otherPointerColumn(state, g));
}

void handleMenuKey(ProgramState& state, const MenuDefinition& menu) {
  handleMenuKey(state, pointerGeometry(menu));
}

// A key text starting with a zero byte is an extended key with its code in the second byte; any
// other non-empty text is a plain key and only beeps. state.lastKey ends up with whichever code
// applied, and runMenu reads it afterwards to learn whether F1 was pressed.
void handleMenuKey(ProgramState& state, const PointerGeometry& g) {
  const std::string& k = state.keyText;
  state.lastKey = k.empty() ? 0 : static_cast<unsigned char>(k[0]);
  if (state.lastKey != 0) {
    errorBeep(state);
    return;
  }
  state.lastKey = k.size() > 1 ? static_cast<unsigned char>(k[1]) : 0;
  switch (state.lastKey) {
    case key::f1:
      if (state.showHelp) state.showHelp(state);
      break;
    case key::up:
      movePointerUp(state, g);
      break;
    case key::left:
    case key::right:
      movePointerAcross(state, g);
      break;
    case key::down:
      movePointerDown(state, g);
      break;
    default:
      errorBeep(state);
      break;
  }
}

MenuOutcome leaveMenu(ProgramState&) {
  return MenuOutcome::Leave;
}

// Makes a menu action of a plain screen function; the menu is drawn again afterwards because that
// screen may have covered it.
MenuAction thenRedraw(void (*screen)(ProgramState&)) {
  return [screen](ProgramState& state) {
    screen(state);
    return MenuOutcome::Redraw;
  };
}

void runMenu(ProgramState& state, const MenuDefinition& menu, const MenuHandlers& handlers) {
  for (;;) {
    if (handlers.beforeDraw) handlers.beforeDraw(state);
    drawMenu(state, menu);
    bool redraw = false;
    while (!redraw) {
      readMenuKey(state);
      // ENTER is turned into the number of the item at the pointer, so it takes the same path as a
      // typed number. On a place without an item, such as the eighth of seven, nothing matches and
      // handleMenuKey beeps.
      if (state.keyText == key::plain(key::enter)) {
        state.keyText = std::to_string(state.menuPointer.item);
      }
      MenuOutcome outcome;
      if (const int index = itemForKey(menu, state.keyText); index >= 0) {
        const auto i = static_cast<std::size_t>(index);
        if (i >= handlers.actions.size() || !handlers.actions[i]) {
          errorBeep(state);  // an item without an action is refused like any other key
          continue;
        }
        outcome = handlers.actions[i](state);
      } else if (state.keyText == key::plain(key::escape)) {
        // A handler can keep the menu open by returning something other than Leave.
        outcome = handlers.onEscape ? handlers.onEscape(state) : MenuOutcome::Leave;
      } else {
        // Set before the key is handled, because F1 opens help from inside handleMenuKey.
        state.helpTopic = menu.helpTopic;
        handleMenuKey(state, menu);
        // Help covered the screen: everything is drawn again, pointer on item 1.
        if (state.lastKey == key::f1) redraw = true;
        continue;
      }
      switch (outcome) {
        case MenuOutcome::Leave:
          return;
        case MenuOutcome::Redraw:
          redraw = true;
          break;
        case MenuOutcome::KeepHint:
          // Only the hint box is drawn again; the pointer stays on its item.
          drawMenuHint(state, menu);
          break;
      }
    }
  }
}

}  // namespace korvanel
