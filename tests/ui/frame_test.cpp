/*
 * Draws the main frame, the status line and the edit key texts on a test screen and reads them
 * back cell by cell. Rows and columns count from 1 on a screen of 25 by 80, and lengths are
 * counted in screen cells, so a line-drawing character counts as one. The tests set names,
 * filters, the status kind or the clock in the shared fixture, call a drawing function, and then
 * compare texts and colour pairs. Several also check that writing the last row leaves the rows
 * above in place.
 */
#include "ui/frame.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ui_fixture.hpp"

namespace korvanel {
namespace {

using testing::textAt;

struct FrameTest : UiFixture {};

TEST_F(FrameTest, MainFrameBordersTitleBandAndBlankStatusRow) {
  state.options.fullName = "Pat Example";
  drawMainFrame(state);
  // The 76 cells are the 80 of the row less two corners and a blank at each edge. The rule
  // character takes several bytes, so std::string's repeat constructor, which takes a single char,
  // can't build it.
  const std::string rule = repeated("═", 76);
  EXPECT_EQ(textAt(tp.screen, 1, 1, 80), " ╔" + rule + "╗ ") << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 3, 1, 80), " ╠" + rule + "╣ ");
  EXPECT_EQ(textAt(tp.screen, 24, 1, 80), " ╚" + rule + "╝ ");
  // Row 3 is left out because it holds the cross rule; these are samples from the title band and
  // the work area.
  for (int r : {2, 4, 12, 23}) {
    EXPECT_EQ(textAt(tp.screen, r, 1, 3), " ║ ") << "row " << r;
    EXPECT_EQ(textAt(tp.screen, r, 78, 3), " ║ ") << "row " << r;
  }
  EXPECT_EQ(textAt(tp.screen, 2, 4, 11), "Pat Example");
  EXPECT_EQ(textAt(tp.screen, 2, 35, 10), " KORVANEL ");
  EXPECT_EQ(textAt(tp.screen, 2, 65, 13), "March 5, 1994");  // ends in column 77
  EXPECT_EQ(textAt(tp.screen, 25, 1, 80), std::string(80, ' '));

  EXPECT_EQ(coloursAt(1, 1), (ColourPair{1, 3}));     // Border
  EXPECT_EQ(coloursAt(2, 4), (ColourPair{11, 3}));    // BorderText
  EXPECT_EQ(coloursAt(2, 30), (ColourPair{11, 3}));   // the blank band
  EXPECT_EQ(coloursAt(2, 35), (ColourPair{15, 4}));   // BorderTitle
  EXPECT_EQ(coloursAt(2, 77), (ColourPair{11, 3}));   // the date: BorderText
  EXPECT_EQ(coloursAt(12, 40), (ColourPair{15, 0}));  // WorkSpace
  EXPECT_EQ(coloursAt(25, 80), (ColourPair{14, 6}));  // Help
  // Drawing ends with the cursor back in the top left corner.
  EXPECT_EQ(tp.screen.cursorRow(), 1);
  EXPECT_EQ(tp.screen.cursorColumn(), 1);
}

TEST_F(FrameTest, TitleBandPlacesLongNamesAndDates) {
  state.options.fullName = "Abcdefghijklmnopqrstuvwxy";  // 25 characters
  tp.clock.today = "09-30-1994";                         // "September 30, 1994", 18
  drawMainFrame(state);
  EXPECT_EQ(textAt(tp.screen, 2, 4, 25), "Abcdefghijklmnopqrstuvwxy") << tp.screen.dump();
  // The name fills columns 4 to 28, so a blank has to follow in column 29, well before the title
  // at 35.
  EXPECT_EQ(textAt(tp.screen, 2, 28, 2), "y ");
  // The date is set against the right side: 18 characters ending in column 77 start in column 60,
  // and the text read here begins with the blank before it.
  EXPECT_EQ(textAt(tp.screen, 2, 59, 19), " September 30, 1994");
}

// A name longer than its field can come only from a hand-edited options file; it is cut
// at 25 so that it never reaches the date or the frame.
TEST_F(FrameTest, ALongerNameIsCutToItsFieldWidth) {
  // The 125 characters would run past the end of the row if they weren't cut; the x's make any
  // that slip through visible.
  state.options.fullName = std::string(25, 'n') + std::string(100, 'x');
  drawMainFrame(state);
  EXPECT_EQ(textAt(tp.screen, 2, 4, 25), std::string(25, 'n')) << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 2, 29, 6), std::string(6, ' '));
  EXPECT_EQ(textAt(tp.screen, 2, 35, 10), " KORVANEL ");
  EXPECT_EQ(textAt(tp.screen, 2, 65, 13), "March 5, 1994");
  EXPECT_EQ(textAt(tp.screen, 2, 78, 3), " ║ ");
}

TEST_F(FrameTest, EmptyNameLeavesTheBandBlankLeftOfTheTitle) {
  drawMainFrame(state);
  EXPECT_EQ(textAt(tp.screen, 2, 4, 31), std::string(31, ' ')) << tp.screen.dump();
  // The band is still there: blanks in BorderText colours, not the cleared WorkSpace.
  for (int c = 4; c <= 34; ++c) EXPECT_EQ(coloursAt(2, c), (ColourPair{11, 3})) << "column " << c;
}

// The blank and the comma are put in whatever the parts are: month 13 has no name and leaves " 1,
// 2000", and an empty date leaves just " , ".
TEST_F(FrameTest, LongDateIsMonthNameDayWithoutLeadingZeroAndYear) {
  struct Case {
    const char* date;
    const char* expected;
  } cases[] = {
      {"03-05-1994", "March 5, 1994"},
      {"12-31-1999", "December 31, 1999"},
      {"01-09-2000", "January 9, 2000"},
      {"09-30-1994", "September 30, 1994"},
      {"02-10-2024", "February 10, 2024"},
      {"13-01-2000", " 1, 2000"},  // a broken clock text names no month, and does not crash
      {"", " , "},
  };
  for (auto c : cases) EXPECT_EQ(formatLongDate(state, c.date), c.expected) << c.date;
}

TEST_F(FrameTest, StatusLineForEveryKindWithTheFilterTexts) {
  // The head takes 64 columns: the date text starts in column 14, dividers stand in columns 54 and
  // 64, and the code text starts in column 60. The tail of each kind fills the other 16. NONE is
  // what both filters show while the test leaves them alone.
  const std::string head = "Filters│Date=NONE" + std::string(36, ' ') + "│Code=NONE║";
  struct Case {
    const char* kind;
    std::string tail;
  } cases[] = {
      {"Mainmenu", "ƒ1=Help│ESC=Exit"}, {"Submenu", "ƒ1=Help│ESC=Back"},
      {"Action", "ƒ1=Help│ESC=Quit"},   {"NoHelp", "       │ESC=Quit"},
      {"Message", "       │        "},
  };
  for (const auto& c : cases) {
    state.statusKind = c.kind;
    drawStatusLine(state);
    EXPECT_EQ(textAt(tp.screen, 25, 1, 80), head + c.tail) << c.kind << "\n" << tp.screen.dump();
  }
  // Fixed text in Help colours, the filter texts in DataField colours.
  EXPECT_EQ(coloursAt(25, 1), (ColourPair{14, 6}));
  // Columns 14 and 60 are the first cells of the two filter texts; 18 and 64 are the first cells
  // behind a four-letter NONE, where the Help colours return.
  EXPECT_EQ(coloursAt(25, 14), (ColourPair{15, 1}));
  EXPECT_EQ(coloursAt(25, 18), (ColourPair{14, 6}));
  EXPECT_EQ(coloursAt(25, 60), (ColourPair{15, 1}));
  EXPECT_EQ(coloursAt(25, 64), (ColourPair{14, 6}));
  // The 80-column line on the last row did not scroll anything.
  EXPECT_EQ(textAt(tp.screen, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(textAt(tp.screen, 24, 1, 80), std::string(80, ' '));
}

TEST_F(FrameTest, FilterTextsOverwriteWithoutErasingAfterThem) {
  state.statusKind = "Submenu";
  state.filters.dateFilterText = "01/01/1994 to 12/31/1994";
  state.filters.codeFilterText = "ABCDE";
  drawStatusLine(state);
  // The range is 24 characters long and ends in column 37, so it stays clear of the divider in
  // column 54.
  EXPECT_EQ(textAt(tp.screen, 25, 14, 24), "01/01/1994 to 12/31/1994") << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 25, 38, 16), std::string(16, ' '));
  EXPECT_EQ(textAt(tp.screen, 25, 54, 1), "│");
  // Five code characters cover the divider in column 64.
  EXPECT_EQ(textAt(tp.screen, 25, 60, 6), "ABCDEƒ");
  EXPECT_EQ(coloursAt(25, 64), (ColourPair{15, 1}));
}

TEST_F(FrameTest, UnknownKindRedrawsTheRowTwentyFiveTextDrawnLast) {
  state.statusKind = "NoHelp";
  drawStatusLine(state);
  const std::string drawn = textAt(tp.screen, 25, 1, 80);
  // Fills the row with other text, so that a status line that drew nothing for the unknown kind
  // would be noticed.
  tp.screen.write(25, 1, std::string(80, 'x'));
  state.statusKind = "Whatever";
  state.filters.codeFilterText = "AB";
  drawStatusLine(state);
  // The remembered text is the fixed line with its blank placeholders, so the shorter
  // code text shows alone.
  std::string expected = drawn;
  // Both texts are nine characters long, so nothing behind them moves. Had the remembered line
  // held NONE itself, "AB" would have covered two letters and left "ABNE".
  expected.replace(expected.find("Code=NONE"), 9, "Code=AB  ");
  EXPECT_EQ(textAt(tp.screen, 25, 1, 80), expected) << tp.screen.dump();
}

TEST_F(FrameTest, EditKeysLineLeavesColumnEightyAlone) {
  // The marker has to survive with its own colours, as the line fills just columns 1 to 79.
  tp.screen.write(25, 80, "#");
  drawEditKeysLine(state);
  EXPECT_EQ(textAt(tp.screen, 25, 1, 80),
            "◄─/─► ↑/↓ Tab/Sh-Tab ◄┘ PgUp/Dn Home/End Ctl-C/P/D Ins/Del/Bkp ESC/ƒ10 ƒ1/ƒ2/ƒ3#");
  EXPECT_EQ(coloursAt(25, 1), (ColourPair{14, 6}));
  EXPECT_EQ(coloursAt(25, 80), (ColourPair{7, 0}));
}

TEST_F(FrameTest, EditKeysHelpBlockOnRowsTwentyTwoToTwentyFive) {
  drawEditKeysHelp(state);
  EXPECT_EQ(textAt(tp.screen, 22, 1, 14), repeated("═", 14)) << tp.screen.dump();
  // The tee in column 15 stands above the divider that the three rows below have in the same
  // column.
  EXPECT_EQ(textAt(tp.screen, 22, 15, 1), "╤");
  EXPECT_EQ(textAt(tp.screen, 22, 31, 20), "╡ Help:  Edit Keys ╞");
  EXPECT_EQ(textAt(tp.screen, 22, 51, 30), repeated("═", 30));
  EXPECT_EQ(coloursAt(22, 31), (ColourPair{15, 1}));
  EXPECT_EQ(coloursAt(22, 30), (ColourPair{14, 6}));
  // The block is read after all of it is drawn, so finding each row in its place also shows that
  // filling row 25 to its last column didn't scroll the screen.
  EXPECT_EQ(textAt(tp.screen, 23, 1, 80),
            "Within Field  │ ◄──/──►  Home/End  Ctl-Home/End  Ins  Del/Bksp  Ctl-D=Del Field ");
  EXPECT_EQ(textAt(tp.screen, 24, 1, 80),
            "Change Fields │ ↑/↓  Tab/Shift-Tab  Enter  PgUp/PgDn  Ctl-C/P=Cut/Paste Field   ");
  EXPECT_EQ(textAt(tp.screen, 25, 1, 80),
            "Other Keys    │ ƒ1=Topic Help  ƒ2/ƒ3=Edit Keys/Tips  ƒ10=Fast Save  ESC=Quit    ");
  // Unlike the one-line version, this block does write column 80 of the last row.
  EXPECT_EQ(coloursAt(25, 80), (ColourPair{14, 6}));
}

}  // namespace
}  // namespace korvanel
