/*
 * Checks the in-memory text screen of 25 rows by 80 columns: a fresh model is changed, then read
 * back through its cells, row text, cursor getters and revision number. Rows and columns count
 * from 1. Values out of range are treated in three ways that must stay apart: colours wrap round,
 * text outside the screen is dropped, and cursor values move to the nearest edge.
 */
#include "platform/screen_model.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvanel {
namespace {

TEST(ScreenModel, ColourNumbersAreFoldedIntoThePcRanges) {
  struct Case {
    int fg, bg;
    int wantFg, wantBg;
    bool wantBlink;
  };
  // The foreground folds modulo 32 and the background modulo 8, negatives wrapping upwards; a
  // folded foreground of 16 or more is that colour minus 16, blinking. So 100/100 gives 4 and 4,
  // while -1/-1 gives 31, which is 15 with blink, and 7.
  const Case cases[] = {
      {7, 0, 7, 0, false},   {15, 7, 15, 7, false}, {16, 1, 0, 1, true},
      {31, 7, 15, 7, true},  {20, 3, 4, 3, true},   {32, 8, 0, 0, false},
      {47, 9, 15, 1, false}, {48, 15, 0, 7, true},  {100, 100, 4, 4, false},
      {-1, -1, 15, 7, true}, {-16, -8, 0, 0, true}, {-17, -9, 15, 7, false},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.setColours(c.fg, c.bg);
    screen.write(1, 1, "x");
    const Cell& cell = screen.cell(1, 1);
    EXPECT_EQ(cell.foreground, c.wantFg) << c.fg << "/" << c.bg;
    EXPECT_EQ(cell.background, c.wantBg) << c.fg << "/" << c.bg;
    EXPECT_EQ(cell.blink, c.wantBlink) << c.fg << "/" << c.bg;
  }
}

TEST(ScreenModel, WritingIsClippedAndNeverWrapsOrScrolls) {
  struct Case {
    int row, column;
    std::string text;
    int checkRow;
    std::string wantRow;  // the first columns of checkRow afterwards
    int firstColumn;
  };
  const Case cases[] = {
      {3, 78, "ABCDE", 3, "ABC", 78},  // cut at column 80
      {3, -1, "ABCD", 3, "CD  ", 1},   // left of column 1 dropped
      {4, 79, "ABC", 5, "    ", 1},    // no wrap onto the next row
      {0, 1, "ABC", 1, "    ", 1},     // rows outside 1-25 ignored
      {26, 1, "ABC", 25, "    ", 1},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.write(c.row, c.column, c.text);
    // The last column read follows from the expected text: 78 + 3 - 1 = 80 in the first case.
    EXPECT_EQ(screen.rowText(c.checkRow, c.firstColumn,
                             c.firstColumn + static_cast<int>(c.wantRow.size()) - 1),
              c.wantRow)
        << c.row << "," << c.column << " " << c.text;
  }
}

TEST(ScreenModel, A80CharacterLastRowLeavesTheTopInPlace) {
  ScreenModel screen;
  screen.write(1, 1, "TOP");
  std::string line(80, '#');
  // On a real terminal, filling the bottom right cell can scroll the screen; the model must keep
  // row 1 where it is.
  screen.write(25, 1, line);
  EXPECT_EQ(screen.rowText(1, 1, 3), "TOP");
  EXPECT_EQ(screen.rowText(25), line);
  EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
}

TEST(ScreenModel, ClearFillsWithTheCurrentColours) {
  ScreenModel screen;
  screen.write(10, 10, "text");
  // 30 folds to colour 14 with blink, so the cleared cells must carry the blink too.
  screen.setColours(14 + 16, 1);
  screen.clear();
  for (int row : {1, 10, 25}) {
    for (int column : {1, 10, 80}) {
      EXPECT_EQ(screen.cell(row, column), (Cell{' ', 14, 1, true})) << row << "," << column;
    }
  }
}

TEST(ScreenModel, CursorPositionAndShapeAreKeptInRange) {
  ScreenModel screen;
  screen.setCursorPosition(0, 81);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 80);
  screen.setCursorPosition(30, -5);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.setCursorShape(-1, 9);
  EXPECT_EQ(screen.cursorFirstScanLine(), 0);
  EXPECT_EQ(screen.cursorLastScanLine(), 7);
}

TEST(ScreenModel, EveryChangeBumpsTheRevision) {
  ScreenModel screen;
  auto before = screen.revision();
  screen.write(1, 1, "a");
  auto afterWrite = screen.revision();
  screen.setCursorPosition(2, 2);
  auto afterCursor = screen.revision();
  screen.setCursorShape(0, 7);
  // Strictly less, because a change that left the revision equal could not be told from no change.
  EXPECT_LT(before, afterWrite);
  EXPECT_LT(afterWrite, afterCursor);
  EXPECT_LT(afterCursor, screen.revision());
}

}  // namespace
}  // namespace korvanel
