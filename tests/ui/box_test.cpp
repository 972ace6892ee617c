/*
 * Checks where centred boxes land on the 80-column screen and what drawing and clearing leave
 * behind. The drawing tests paint through the fixture's program state, then read characters and
 * colours back from the test screen's cells, whose rows and columns count from 1.
 */
#include "ui/box.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/frame.hpp"
#include "ui_fixture.hpp"

namespace korvanel {
namespace {

using testing::textAt;

struct BoxTest : UiFixture {};

TEST(CentreColumn, FloorOfFortyLessHalfTheLength) {
  struct Case {
    // Length 81 separates flooring from truncation: 40 - 40.5 is -0.5, which must give -1, not 0.
    int length, column;
  } cases[] = {{10, 35}, {11, 34}, {0, 40}, {1, 39}, {2, 39}, {37, 21}, {80, 0}, {81, -1}};
  for (auto c : cases) EXPECT_EQ(centreColumn(c.length), c.column) << "length " << c.length;
}

TEST_F(BoxTest, BoxesOfEvenAndOddWidthSitWhereTheRuleSays) {
  struct Case {
    // A box takes width + 4 columns, a blank and a border on each side. Width 12 fills 16 columns,
    // 32 to 47; width 13 fills 17, and the extra one goes to the left.
    int width, left, right;
  } cases[] = {{12, 32, 47}, {13, 31, 47}};
  for (auto c : cases) {
    tp.screen.setColours(7, 0);
    tp.screen.clear();
    const BoxGeometry box{10, c.width, 1};
    EXPECT_EQ(box.leftColumn(), c.left);
    setColour(state, ColourRole::MessageBox);
    drawBox(state, box);
    const int len = c.width + 4;
    EXPECT_EQ(textAt(tp.screen, 10, c.left, len), " ╔" + repeated("═", c.width) + "╗ ")
        << tp.screen.dump();
    EXPECT_EQ(textAt(tp.screen, 11, c.left, len), " ║" + std::string(c.width, ' ') + "║ ");
    EXPECT_EQ(textAt(tp.screen, 12, c.left + 1, 1), "╚");
    EXPECT_EQ(textAt(tp.screen, 12, c.right - 1, 1), "╝");
    // Nothing outside the box is touched.
    EXPECT_EQ(textAt(tp.screen, 9, c.left, len), std::string(len, ' '));
    EXPECT_EQ(tp.screen.cell(10, c.left - 1).background, 0);
    EXPECT_EQ(tp.screen.cell(10, c.right + 1).background, 0);
    // The whole box, blank columns included, is in the frame role's colours.
    const Cell& corner = tp.screen.cell(10, c.left);
    EXPECT_EQ(corner.foreground, 13);
    EXPECT_EQ(corner.background, 5);
    EXPECT_EQ(tp.screen.cell(11, c.right).background, 5);
  }
}

TEST_F(BoxTest, TextBoxKeepsOneBlankToEachBorderForOddAndEvenLengths) {
  for (const std::string& text : {std::string("Eleven char"), std::string("Ten chars!")}) {
    const int length = static_cast<int>(text.size());
    // Two more than the text, for the blank at each end. With 11 characters the left border stands
    // in column 32 and the text starts in 34, which is centreColumn(11).
    const BoxGeometry box{5, length + 2, 2};
    const std::vector<std::string> lines = {text, "x"};
    drawTextBox(state, box, lines, ColourRole::PromptBox, ColourRole::PromptBoxText);
    const int start = centreColumn(length);
    EXPECT_EQ(textAt(tp.screen, 6, start - 2, length + 4), "║ " + text + " ║") << tp.screen.dump();
    EXPECT_EQ(tp.screen.cell(6, start).foreground, 11);     // PromptBoxText 11/1
    EXPECT_EQ(tp.screen.cell(6, start - 2).foreground, 9);  // PromptBox 9/1
    EXPECT_EQ(textAt(tp.screen, 7, 39, 1), "x");
    EXPECT_EQ(textAt(tp.screen, 8, start - 2, 1), "╚");
  }
}

TEST_F(BoxTest, ClearingWorkRowsKeepsTheFrameSides) {
  drawMainFrame(state);
  // Covers rows 8 to 15: two borders around six inner rows.
  drawBox(state, BoxGeometry{8, 56, 6});
  clearWorkRows(state, 8, 16);
  for (int r = 8; r <= 16; ++r) {
    EXPECT_EQ(textAt(tp.screen, r, 1, 3), " ║ ") << tp.screen.dump();
    EXPECT_EQ(textAt(tp.screen, r, 4, 74), std::string(74, ' '));
    EXPECT_EQ(textAt(tp.screen, r, 78, 3), " ║ ");
    EXPECT_EQ(tp.screen.cell(r, 4).background, 0);  // WorkSpace 15/0
    EXPECT_EQ(tp.screen.cell(r, 2).background, 3);  // Border 1/3
  }
  // Row 17 lies just past the cleared range, so it must still look like row 18.
  EXPECT_EQ(textAt(tp.screen, 17, 1, 80), textAt(tp.screen, 18, 1, 80));
}

TEST_F(BoxTest, AnEmptyRangeClearsNothing) {
  // Row 10 is the upper bound of the reversed range, so swapped bounds would wipe this text.
  tp.screen.write(10, 4, "keep");
  clearWorkRows(state, 11, 10);
  EXPECT_EQ(textAt(tp.screen, 10, 4, 4), "keep");
}

}  // namespace
}  // namespace korvanel
