#include "shell/title_screen.hpp"

#include "shell_fixture.hpp"

namespace korvanel::shelltest {
namespace {

using TitleScreenTest = ShellTest;

TEST_F(TitleScreenTest, DrawnInFixedColoursWhateverTheScheme) {
  applyColourScheme(state.options, SchemeChoice::FirstAlternate);
  // No key at all: the wait asks for one and the script's end shows the screen as drawn.
  EXPECT_THROW(showTitleScreen(state), testing::ScriptExhausted);

  const Cell& corner = tp.screen.cell(1, 1);
  EXPECT_EQ(corner.foreground, 0);
  EXPECT_EQ(corner.background, 1);
  EXPECT_TRUE(screenShows("K O R V A N E L")) << screenDump();
  EXPECT_TRUE(screenShows("Version 1.0.0"));

  // The any-key box: frame light cyan on cyan with its top at row 22, text yellow on black.
  EXPECT_EQ(textAt(tp.screen, 23, 23, 34), " Strike any key to continue . . . ");
  EXPECT_EQ(tp.screen.cell(23, 24).foreground, 14);
  EXPECT_EQ(tp.screen.cell(23, 24).background, 0);
  EXPECT_EQ(textAt(tp.screen, 22, 22, 1), "╔");
  EXPECT_EQ(tp.screen.cell(22, 22).foreground, 11);
  EXPECT_EQ(tp.screen.cell(22, 22).background, 3);
}

TEST_F(TitleScreenTest, AKeyEndsItAndLeavesTheScreenWhiteOnBlack) {
  keys().type("q");
  showTitleScreen(state);
  EXPECT_EQ(keys().pending(), 0u);
  for (int row : {1, 12, 25}) {
    EXPECT_EQ(testing::trimmedRow(tp.screen, row), "");
    EXPECT_EQ(tp.screen.cell(row, 40).foreground, 15);
    EXPECT_EQ(tp.screen.cell(row, 40).background, 0);
  }
}

TEST_F(TitleScreenTest, TenSecondsOnTheSecondsFieldEndTheWait) {
  // The clock moves one second per reading; near the end of a minute the distance is 50,
  // so the wait still ends ten seconds later when the seconds field has wrapped.
  for (int start : {0, 7, 49, 50, 55, 59}) {
    SCOPED_TRACE(start);
    testing::TestPlatform fresh;
    ProgramState s(fresh.platform);
    fresh.clock.second = start;
    fresh.clock.tickPerRead = 1;
    fresh.keyboard.idle(10).type("k");
    showTitleScreen(s);
    EXPECT_EQ(fresh.keyboard.pending(), 1u) << "ended after ten idle seconds, key unread";
  }
}

TEST_F(TitleScreenTest, AStoppedClockKeepsWaitingForAKey) {
  tp.clock.second = 30;
  keys().idle(25).type("k");
  showTitleScreen(state);
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(keys().waits(), 26);
}

TEST(TitleWaitDistance, IsFiftyOnlyWhenTenSecondsReachTheNextMinute) {
  struct Case {
    int start;
    int distance;
  };
  for (Case c : {Case{0, 10}, Case{49, 10}, Case{50, 50}, Case{59, 50}}) {
    EXPECT_EQ(titleWaitDistance(c.start), c.distance) << c.start;
  }
}

}  // namespace
}  // namespace korvanel::shelltest
