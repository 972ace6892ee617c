/*
 * Drives the menu code with scripted keys and checks the screen cells, the pointer state and the
 * tones it leaves behind. The lower tests call the pointer moves, drawMenu and handleMenuKey
 * directly, while the others go through runMenu, whose handlers report by MenuOutcome whether to
 * leave, redraw everything or restore just the hint. Keys must be queued before runMenu starts,
 * because it reads them until a handler or ESC ends the menu. Most tests work on the fixture's
 * platform and state; the key table builds a new pair for each case.
 */
#include "ui/menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "ui/box.hpp"
#include "ui_fixture.hpp"

namespace korvanel {
namespace {

using testing::textAt;
using testing::Tone;

struct MenuTest : UiFixture {
  // Counts just the tone for a rejected key, so other sounds do not disturb the result.
  int beeps() const {
    int n = 0;
    for (const Tone& t : tp.speaker.tones) n += t == Tone{100, 4};
    return n;
  }
  // The pointer is drawn exactly where the state says, blinking in Other colours.
  void expectPointerAt(int row, int column) const {
    // State and screen are checked together, because a move has to update both: a pointer drawn in
    // one place and remembered in another would be erased wrongly on the next move.
    EXPECT_EQ(state.menuPointer.row, row);
    EXPECT_EQ(state.menuPointer.column, column);
    EXPECT_EQ(textAt(tp.screen, row, column, 3), "══►") << tp.screen.dump();
    const Cell& c = tp.screen.cell(row, column);
    EXPECT_TRUE(c.blink);
    EXPECT_EQ(c.foreground, 10);
  }
};

// Two columns of four: the colours menu.
MenuDefinition coloursMenu() {
  MenuDefinition m;
  m.title = " C O L O R S   M E N U ";
  // Each item is a highlighted prefix, the plain text that continues it, and its hot key. The
  // prefix includes the first letter of the label, so "5  M" and "onochrome (for LCD)" read as one
  // word on the screen.
  m.items = {{"1  1", "st Color Alternate", '1'},  {"2  2", "nd Color Alternate", '2'},
             {"3  3", "rd Color Alternate", '3'},  {"4  4", "th Color Alternate", '4'},
             {"5  M", "onochrome (for LCD)", 'M'}, {"6  D", "efault Colors", 'D'},
             {"7  C", "ustom Colors", 'C'},        {"8  R", "eturn to Options Menu", 'R'}};
  // With items on every second row, rows 10 to 16 hold four items, so the eight items fill two
  // columns exactly. The pointer stands five columns left of the items, at 7 and 43.
  m.topRow = 10;
  m.bottomRow = 16;
  m.firstColumn = 12;
  m.secondColumn = 48;
  m.helpTopic = "COLORS MENU";
  return m;
}

enum class Move { Down, Up, Across };

// One pointer move: the start and the expected end are given as row, column and item number.
struct MoveCase {
  const char* what;
  PointerGeometry geometry;
  MenuPointer from;
  Move move;
  MenuPointer to;
};

TEST_F(MenuTest, PointerMovesInOneAndTwoColumnsAndInTheRecordList) {
  // The values are first row, last row, the two item columns and the row step. Equal columns mean
  // a menu with one column, as in the two geometries below.
  const PointerGeometry colours{10, 16, 12, 48, 2};
  const PointerGeometry archive{10, 16, 29, 29, 2};
  const PointerGeometry list{3, 7, 7, 7, 1};  // five lines on the screen
  // Down from item 4 shows the wrap: row 16 is the last row, so the pointer goes to row 10 of the
  // other column, item 5. From item 8 it returns to item 1. Up runs the same ring backwards, and
  // Across changes the item by four while the row stays.
  const MoveCase cases[] = {
      {"two columns: down inside a column", colours, {10, 7, 1}, Move::Down, {12, 7, 2}},
      {"two columns: down from 4", colours, {16, 7, 4}, Move::Down, {10, 43, 5}},
      {"two columns: down from 8", colours, {16, 43, 8}, Move::Down, {10, 7, 1}},
      {"two columns: up from 1", colours, {10, 7, 1}, Move::Up, {16, 43, 8}},
      {"two columns: up from 5", colours, {10, 43, 5}, Move::Up, {16, 7, 4}},
      {"two columns: up inside a column", colours, {14, 43, 7}, Move::Up, {12, 43, 6}},
      {"two columns: right from 3", colours, {14, 7, 3}, Move::Across, {14, 43, 7}},
      {"two columns: left from 7", colours, {14, 43, 7}, Move::Across, {14, 7, 3}},
      {"one column: across keeps the item", archive, {12, 24, 2}, Move::Across, {12, 24, 2}},
      {"one column: up from 1", archive, {10, 24, 1}, Move::Up, {16, 24, 4}},
      {"one column: down from 4", archive, {16, 24, 4}, Move::Down, {10, 24, 1}},
      {"list: down by one row", list, {4, 2, 2}, Move::Down, {5, 2, 3}},
      {"list: down from the last line", list, {7, 2, 5}, Move::Down, {3, 2, 1}},
      {"list: up from the first line", list, {3, 2, 1}, Move::Up, {7, 2, 5}},
      // After a shorter next screen the pointer may stand below the last line.
      {"list: down from below the lines", list, {12, 2, 10}, Move::Down, {3, 2, 1}},
      {"list: up from below the lines", list, {12, 2, 10}, Move::Up, {11, 2, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old pointer has to be on the screen first, otherwise the check that the move erased it
    // would prove nothing.
    tp.screen.write(c.from.row, c.from.column, "══►"_cp);
    state.menuPointer = c.from;
    switch (c.move) {
      case Move::Down:
        movePointerDown(state, c.geometry);
        break;
      case Move::Up:
        movePointerUp(state, c.geometry);
        break;
      case Move::Across:
        movePointerAcross(state, c.geometry);
        break;
    }
    EXPECT_EQ(state.menuPointer.item, c.to.item);
    expectPointerAt(c.to.row, c.to.column);
    // When a move ends where it began, such as Across in one column, the old place still holds the
    // pointer and must not be expected blank.
    if (c.from.row != c.to.row || c.from.column != c.to.column) {
      EXPECT_EQ(textAt(tp.screen, c.from.row, c.from.column, 3), "   ");
      EXPECT_EQ(coloursAt(c.from.row, c.from.column), (ColourPair{15, 0}));
    }
    // The cases share one screen, so the pointer is removed here to keep it from showing up in the
    // next one.
    tp.screen.write(c.to.row, c.to.column, "   ");
  }
}

TEST_F(MenuTest, DrawMenuLaysOutTitleItemsPointerHintAndStatusLine) {
  // A different kind is set first, so that finding "Submenu" at the end shows that drawMenu
  // replaced it.
  state.statusKind = "Mainmenu";
  drawMenu(state, coloursMenu());
  // Title box rows 5-7, title on row 6.
  EXPECT_EQ(textAt(tp.screen, 6, 26, 27), "║  C O L O R S   M E N U  ║") << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 5, 26, 1), "╔");
  EXPECT_EQ(textAt(tp.screen, 7, 52, 1), "╝");
  // Column 29 is the first letter of the title. Column 27 is padding inside the box and keeps the
  // frame's colours.
  EXPECT_EQ(coloursAt(6, 29), (ColourPair{14, 1}));
  EXPECT_EQ(coloursAt(6, 27), (ColourPair{9, 1}));
  // Items: prefixes highlighted, texts plain, first column top-down then the second.
  EXPECT_EQ(textAt(tp.screen, 10, 12, 22), "1  1st Color Alternate");
  EXPECT_EQ(textAt(tp.screen, 16, 12, 22), "4  4th Color Alternate");
  EXPECT_EQ(textAt(tp.screen, 10, 48, 23), "5  Monochrome (for LCD)");
  EXPECT_EQ(textAt(tp.screen, 16, 48, 25), "8  Return to Options Menu");
  // The row between two items stays blank.
  EXPECT_EQ(textAt(tp.screen, 11, 12, 30), std::string(30, ' '));
  // The prefix "1  1" covers columns 12 to 15, so the plain colour starts at column 16.
  EXPECT_EQ(coloursAt(10, 12), (ColourPair{14, 0}));
  EXPECT_EQ(coloursAt(10, 15), (ColourPair{14, 0}));
  EXPECT_EQ(coloursAt(10, 16), (ColourPair{11, 0}));
  // The pointer on item 1, five columns left of the prefix.
  expectPointerAt(10, 7);
  EXPECT_EQ(state.menuPointer.item, 1);
  // Hint box rows 19-22 with ENTER highlighted.
  EXPECT_EQ(textAt(tp.screen, 20, 21, 37), " Enter Letter or Number of Selection ");
  EXPECT_EQ(textAt(tp.screen, 21, 21, 37), " or Position Pointer and Press ENTER ");
  EXPECT_EQ(textAt(tp.screen, 19, 19, 1), "╔");
  EXPECT_EQ(textAt(tp.screen, 22, 19, 1), "╚");
  // ENTER covers columns 52 to 56; the space before it keeps the plain hint colour.
  EXPECT_EQ(coloursAt(21, 51), (ColourPair{11, 1}));
  EXPECT_EQ(coloursAt(21, 52), (ColourPair{14, 1}));
  EXPECT_EQ(coloursAt(21, 56), (ColourPair{14, 1}));
  // The definition's status kind is the one shown.
  EXPECT_EQ(state.statusKind, "Submenu");
  EXPECT_EQ(textAt(tp.screen, 25, 65, 16), "ƒ1=Help│ESC=Back");
  EXPECT_EQ(textAt(tp.screen, 2, 35, 10), " KORVANEL ");
}

TEST_F(MenuTest, OneColumnMenuDrawsEachItemOnce) {
  MenuDefinition m;
  m.title = " A R C H I V E   M E N U ";
  m.items = {{"1  A", "aa", 'A'}, {"2  B", "bb", 'B'}, {"3  C", "cc", 'C'}, {"4  D", "dd", 'D'}};
  // Equal columns make a single column. The rows are left at the definition's defaults, which the
  // checks below expect to run from 10 to 16.
  m.firstColumn = m.secondColumn = 29;
  drawMenu(state, m);
  EXPECT_EQ(textAt(tp.screen, 10, 29, 6), "1  Aaa") << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 16, 29, 6), "4  Ddd");
  expectPointerAt(10, 24);
}

struct RunCase {
  const char* what;
  std::vector<std::string> keys;
  int chosen;  // 1-based item whose action ran
  int beeps;
};

TEST_F(MenuTest, KeysChooseItemsByNumberHotKeyOrPointer) {
  const std::string enter = key::plain(key::enter);
  const std::string down = key::extended(key::down), right = key::extended(key::right);
  // Five downs from item 1 pass through item 5 at the top of the second column and end on 6; right
  // and then down reach the same item by way of 5. A rejected key beeps and the menu reads on, so
  // those cases end with a valid choice.
  const RunCase cases[] = {
      {"number", {"6"}, 6, 0},
      {"ENTER on a moved pointer", {down, down, down, down, down, enter}, 6, 0},
      {"ENTER at once", {enter}, 1, 0},
      {"hot key, capital", {"M"}, 5, 0},
      {"hot key, small", {"d"}, 6, 0},
      {"across then down", {right, down, enter}, 6, 0},
      {"a semicolon beeps and is not a key", {";", "2"}, 2, 1},
      {"an unused letter beeps, pointer stays", {down, "x", enter}, 2, 1},
      {"an unused extended key beeps", {key::extended(key::f5), "3"}, 3, 1},
      {"an item number past the items beeps", {"9", "1"}, 1, 1},
  };
  const MenuDefinition menu = coloursMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new platform and state for each case, so that no tone, key or pointer position carries
    // over from the case before.
    testing::TestPlatform fresh;
    ProgramState s(fresh.platform);
    // The beeps are recorded only while sound is on.
    s.options.soundSetting = "ON";
    int chosen = 0;
    MenuHandlers handlers;
    for (int i = 1; i <= 8; ++i) {
      // The number is captured by value, so each action keeps its own; a reference would outlive
      // the loop variable.
      handlers.actions.push_back([&chosen, i](ProgramState&) {
        chosen = i;
        return MenuOutcome::Leave;
      });
    }
    for (const auto& k : c.keys) fresh.keyboard.press(k);
    runMenu(s, menu, handlers);
    EXPECT_EQ(chosen, c.chosen);
    // The whole list is compared, so a tone of another kind fails the case as well.
    EXPECT_EQ(fresh.speaker.tones, std::vector<Tone>(static_cast<std::size_t>(c.beeps), {100, 4}));
    // An empty queue shows that the choice came from the last key and not from an earlier one.
    EXPECT_EQ(fresh.keyboard.pending(), 0u);
  }
}

TEST_F(MenuTest, EnterOnATenthItemChoosesIt) {
  // ENTER turns the pointer's item into its number, here the two-character "10".
  MenuDefinition menu;
  menu.title = " T E N ";
  for (char c = 'A'; c <= 'J'; ++c) {
    const int number = c - 'A' + 1;
    menu.items.push_back({std::to_string(number) + "  " + c, "item", c});
  }
  // Rows 6 to 14 in steps of two hold five items per column, enough for ten.
  menu.topRow = 6;
  menu.bottomRow = 14;
  int chosen = 0;
  MenuHandlers handlers;
  for (int i = 1; i <= 10; ++i) {
    handlers.actions.push_back([&chosen, i](ProgramState&) {
      chosen = i;
      return MenuOutcome::Leave;
    });
  }
  // Up from item 1 wraps round to the last item, so a single key reaches item 10.
  tp.keyboard.pressExtended(key::up).pressPlain(key::enter);
  runMenu(state, menu, handlers);
  EXPECT_EQ(chosen, 10);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(MenuTest, HelpKeyShowsTheMenuTopicThenRedrawsWithThePointerOnItemOne) {
  std::vector<std::string> topics;
  // The hook notes the topic at the moment of the call and wipes the screen, so the title found
  // later can only come from a new drawing of the menu.
  state.showHelp = [&](ProgramState& s) {
    topics.push_back(s.helpTopic);
    s.screen().clear();
    s.screen().write(1, 1, "HELP WINDOW");
  };
  int chosen = 0;
  MenuHandlers handlers;
  for (int i = 1; i <= 8; ++i) {
    handlers.actions.push_back([&, i](ProgramState&) {
      chosen = i;
      // The menu was drawn afresh after help.
      EXPECT_EQ(textAt(tp.screen, 6, 29, 21), "C O L O R S   M E N U") << tp.screen.dump();
      return MenuOutcome::Leave;
    });
  }
  // Two downs put the pointer on item 3 before help opens. ENTER afterwards chooses item 1,
  // because the full redraw resets the pointer.
  tp.keyboard.pressExtended(key::down).pressExtended(key::down).pressExtended(key::f1);
  tp.keyboard.pressPlain(key::enter);
  runMenu(state, coloursMenu(), handlers);
  EXPECT_EQ(topics, std::vector<std::string>{"COLORS MENU"});
  EXPECT_EQ(state.lastKey, key::f1);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(MenuTest, EscapeLeavesUnlessTheMenuSaysOtherwise) {
  tp.keyboard.pressPlain(key::escape);
  // With no handlers at all, ESC ends the menu by itself. If it did not, the next read would find
  // no scripted key and the test would fail.
  runMenu(state, coloursMenu(), MenuHandlers{});
  EXPECT_EQ(tp.keyboard.pending(), 0u);
}

TEST_F(MenuTest, DeclinedQuestionRedrawsOnlyTheHintAndKeepsThePointer) {
  const MenuDefinition menu = coloursMenu();
  int draws = 0;
  int chosen = 0;
  MenuHandlers handlers;
  // Runs once per full drawing, so the count tells a full redraw from a restored hint.
  handlers.beforeDraw = [&](ProgramState&) { ++draws; };
  handlers.onEscape = [&](ProgramState& s) {
    // Wipes the hint's rows, as a question box shown there would. KeepHint then has to bring the
    // hint back.
    clearWorkRows(s, 19, 22);
    s.screen().write(12, 30, "mark");  // would vanish if the whole menu were drawn again
    return MenuOutcome::KeepHint;
  };
  for (int i = 1; i <= 8; ++i) {
    handlers.actions.push_back([&, i](ProgramState&) {
      chosen = i;
      return MenuOutcome::Leave;
    });
  }
  // Down moves to item 2 and ESC runs the handler above. ENTER must still find the pointer on 2.
  tp.keyboard.pressExtended(key::down).pressPlain(key::escape);
  tp.keyboard.pressPlain(key::enter);
  runMenu(state, menu, handlers);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(textAt(tp.screen, 12, 30, 4), "mark");
  EXPECT_EQ(textAt(tp.screen, 20, 21, 37), " Enter Letter or Number of Selection ")
      << tp.screen.dump();
  expectPointerAt(12, 7);
}

TEST_F(MenuTest, AnActionThatRedrawsPutsThePointerBackOnItemOne) {
  int draws = 0;
  std::vector<int> chosen;
  MenuHandlers handlers;
  handlers.beforeDraw = [&](ProgramState&) { ++draws; };
  for (int i = 1; i <= 8; ++i) {
    handlers.actions.push_back([&, i](ProgramState&) {
      chosen.push_back(i);
      // Item 3 keeps the menu open and asks for a redraw; the others end it.
      return i == 3 ? MenuOutcome::Redraw : MenuOutcome::Leave;
    });
  }
  // Down moves to item 2, "3" runs the third action, and its redraw returns the pointer to item 1,
  // which ENTER then chooses. The two draws are the first one and this redraw.
  tp.keyboard.pressExtended(key::down).type("3").pressPlain(key::enter);
  runMenu(state, coloursMenu(), handlers);
  EXPECT_EQ(chosen, (std::vector<int>{3, 1}));
  EXPECT_EQ(draws, 2);
}

TEST_F(MenuTest, RecordListGeometryThroughHandleMenuKey) {
  // The list hands its keys to the same handler with its own rows and row step.
  const PointerGeometry list{3, 5, 7, 7, 1};
  drawPointer(state, list);
  expectPointerAt(3, 2);
  // handleMenuKey takes its key from keyText, so no scripted keyboard is needed. Up from the first
  // line wraps to row 5, item 3.
  state.keyText = key::extended(key::up);
  handleMenuKey(state, list);
  EXPECT_EQ(state.lastKey, key::up);
  expectPointerAt(5, 2);
  EXPECT_EQ(state.menuPointer.item, 3);
  // An unknown key is still stored in lastKey, so a caller can act on it, but it beeps and leaves
  // the pointer alone.
  state.keyText = "Z";
  handleMenuKey(state, list);
  EXPECT_EQ(state.lastKey, 'Z');
  EXPECT_EQ(beeps(), 1);
  expectPointerAt(5, 2);
}

}  // namespace
}  // namespace korvanel
