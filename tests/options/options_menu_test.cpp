/*
 * Drives the options menu with scripted keys and checks the screen, tones, help topics and options
 * file that result. Each test queues its keys first and then runs the menu. A script that stays
 * inside the menu or one of its screens runs dry, and the ScriptExhausted thrown then ends the run
 * with the last screen still there to check. Keys that leave the menu let runOptionsMenu return,
 * so their test calls it directly. The fixture's state and screen carry over between the runs of a
 * loop.
 */
#include "options/options_menu.hpp"

#include <string>

#include "options_fixture.hpp"
#include "ui/box.hpp"

namespace korvanel::optionstest {
namespace {

using testing::ScriptExhausted;

struct OptionsMenuTest : OptionsFixture {
  // Runs the menu until the script ends, leaving the screen as it was then.
  void runUntilScriptEnds() { EXPECT_THROW(runOptionsMenu(state), ScriptExhausted); }
  // The pointer takes three cells from column 7, on row 11 for item 1 and row 13 for item 2. The
  // blank cells on row 13 rule out a pointer left behind there, and the item number ties the
  // drawing to the state.
  bool pointerOnFirstItem() const {
    return text(11, 7, 3) == "══►" && text(13, 7, 3) == "   " && state.menuPointer.item == 1;
  }
};

TEST_F(OptionsMenuTest, DrawsTitleSixItemsHintAndStatusLine) {
  runUntilScriptEnds();
  EXPECT_EQ(text(7, centreColumn(25), 25), " O P T I O N S   M E N U ") << dump();
  expectMenuItems({
      {11, 12, "1  U", "pdate Personal Data"},
      {13, 12, "2  S", "et Units/Hours Factor"},
      {15, 12, "3  T", "oggle Sound Effects"},
      {11, 48, "4  A", "djust Print Options"},
      {13, 48, "5  C", "hange Screen Colors"},
      {15, 48, "6  R", "eturn to Main Menu"},
  });
  EXPECT_EQ(text(19, 21, 37), " Enter Letter or Number of Selection ");
  EXPECT_EQ(text(20, 21, 37), " or Position Pointer and Press ENTER ");
  EXPECT_EQ(text(25, 65, 16), "ƒ1=Help│ESC=Back");
  EXPECT_TRUE(pointerOnFirstItem());
  EXPECT_EQ(text(2, 4, 9), "Ann Smith");
}

TEST_F(OptionsMenuTest, EveryItemKeyOpensItsScreenAndTheMenuComesBackAfresh) {
  struct Case {
    std::string key;
    int row, column;
    std::string shown;  // what the item's screen shows
    std::string leave;  // the keys that leave that screen
  };
  const std::string esc = key::plain(key::escape);
  // Items 1 to 5 are each reached by digit, small letter and capital. Item 6 opens no screen and
  // is tested with the keys that leave the menu.
  const Case cases[] = {
      {"1", 1, 33, "PERSONAL DATA", esc},
      {"u", 1, 33, "PERSONAL DATA", esc},
      {"U", 1, 33, "PERSONAL DATA", esc},
      {"2", 4, 21, "UNITS TO HOURS AUTO CONVERSION FACTOR", esc},
      {"s", 4, 21, "UNITS TO HOURS AUTO CONVERSION FACTOR", esc},
      {"S", 4, 21, "UNITS TO HOURS AUTO CONVERSION FACTOR", esc},
      {"3", 6, 33, "SOUND EFFECTS", esc},
      {"t", 6, 33, "SOUND EFFECTS", esc},
      {"T", 6, 33, "SOUND EFFECTS", esc},
      {"4", 1, 32, "PRINTOUT OPTIONS", esc},
      {"a", 1, 32, "PRINTOUT OPTIONS", esc},
      {"A", 1, 32, "PRINTOUT OPTIONS", esc},
      {"5", 6, centreColumn(23), " C O L O R S   M E N U ", esc},
      {"c", 6, centreColumn(23), " C O L O R S   M E N U ", esc},
      {"C", 6, centreColumn(23), " C O L O R S   M E N U ", esc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    down();  // the pointer off item 1, to see that the menu is drawn afresh
    keys().type(c.key);
    // Without a leaving key the script ends inside the item's own screen, so that is what the text
    // check reads.
    runUntilScriptEnds();
    EXPECT_EQ(text(c.row, c.column, static_cast<int>(c.shown.size())), c.shown) << dump();

    // Second run for the same key: the pointer is moved off item 1 again, so finding it there
    // after the leaving key shows a fresh menu.
    down();
    keys().type(c.key).press(c.leave);
    runUntilScriptEnds();
    EXPECT_EQ(text(7, centreColumn(25), 25), " O P T I O N S   M E N U ") << dump();
    EXPECT_TRUE(pointerOnFirstItem()) << dump();
  }
  EXPECT_FALSE(optionsFileWritten()) << "leaving the screens wrote nothing";
}

TEST_F(OptionsMenuTest, EnterChoosesThePointersItem) {
  // Two steps down from item 1 put the pointer on item 3, the sound screen.
  down(2);
  keys().pressPlain(key::enter);
  runUntilScriptEnds();
  EXPECT_EQ(text(6, 33, 13), "SOUND EFFECTS") << dump();
}

TEST_F(OptionsMenuTest, ReturnKeysAndEscLeaveAtOnceWithoutAQuestion) {
  for (const std::string& k :
       {std::string("6"), std::string("r"), std::string("R"), key::plain(key::escape)}) {
    SCOPED_TRACE(::testing::PrintToString(k));
    tp.speaker.tones.clear();
    keys().press(k);
    // Called without the wrapper because it must return: if a key led to a question, the script
    // would run dry and the exception would fail the test.
    runOptionsMenu(state);
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_TRUE(tp.speaker.tones.empty()) << "no question was asked";
  }
}

TEST_F(OptionsMenuTest, HelpShowsTheMenuTopicThenTheMenuIsDrawnAgain) {
  down();
  keys().pressExtended(key::f1);
  runUntilScriptEnds();
  EXPECT_EQ(helpTopics, std::vector<std::string>{"OPTIONS MENU"});
  EXPECT_EQ(text(7, centreColumn(25), 25), " O P T I O N S   M E N U ") << dump();
  EXPECT_TRUE(pointerOnFirstItem());
}

TEST_F(OptionsMenuTest, AnUnknownLetterBeepsAndKeepsThePointer) {
  down();
  keys().type("x");
  runUntilScriptEnds();
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(state.menuPointer.item, 2);
}

TEST_F(OptionsMenuTest, ANewNameShowsInTheTitleBandAtOnce) {
  // Both names have nine characters, so the new one typed over the old from the first column
  // leaves nothing of it. F10 stores without a question, and the script then ends back in the
  // menu.
  keys().type("1").type("Bob Jones").pressExtended(key::f10);
  runUntilScriptEnds();
  EXPECT_EQ(text(2, 4, 10), "Bob Jones ") << dump();
  EXPECT_EQ(state.options.fullName, "Bob Jones");
  EXPECT_EQ(fileLine(optionsFile(), 1), "\"Bob Jones\"");
}

}  // namespace
}  // namespace korvanel::optionstest
