/*
 * Runs showQuickTotals over a small set of records and reads the finished screen cell by cell.
 * Each test loads its records, may set a filter, and then lets the run stop at its closing pause,
 * where the empty key queue throws and leaves the figures on the screen. The cases cover how
 * values line up, what happens to zero and oversized totals, the precision of the sums, and the
 * marks that this pass writes into the record table.
 */
#include "reports/quick_totals.hpp"

#include <string>
#include <vector>

#include "reports_fixture.hpp"

namespace korvanel::reportstest {
namespace {

using QuickTotalsTest = ReportsTest;

// One expected piece of text and the cell where it starts.
struct Value {
  int row;
  int column;
  std::string text;
};

// Runs the totals and stops at the pause, so the screen can be read.
void showUntilThePause(ReportsTest& t) {
  // The expectation does not end the test when it fails, so the screen checks after it still run
  // and their dump shows what was drawn.
  EXPECT_THROW(showQuickTotals(t.state), ScriptExhausted);
}

// With one record the averages per course equal the totals. The other two divide the cost: 45 /
// 1.5 = 30.00 and 45 / 3 = 15.00.
TEST_F(QuickTotalsTest, OneRecordTotalsAndAveragesInTheirColumns) {
  useRecords({course("03", "07", "1996", "Infection Control", "1.5", "3", "45", "AB")});
  showUntilThePause(*this);
  const std::vector<Value> shown = {
      {4, 31, "CUMULATIVE TOTALS"},
      {6, 20, "Total Number of Courses:"},
      {9, 20, "Total Cost:                   $"},
      {12, 30, "STATISTICAL AVERAGES"},
      {16, 20, "Average Cost per Course:         $"},
      {18, 20, "Average Cost per Hour:           $"},
      // Every value ends in column 59.
      {6, 57, "  1"},
      {7, 53, "    1.5"},
      {8, 52, "     3.0"},
      {9, 51, "    45.00"},
      {14, 55, " 1.50"},
      {15, 54, "  3.00"},
      {16, 54, " 45.00"},
      {17, 55, "30.00"},
      {18, 55, "15.00"},
      {22, 23, " Strike any key to continue . . . "},
  };
  for (const Value& v : shown) {
    EXPECT_EQ(at(v.row, v.column, cellsOf(v.text)), v.text) << v.row << "\n" << dump();
  }
  EXPECT_EQ(coloursAt(4, 31), role(ColourRole::WorkSpace));
  EXPECT_EQ(coloursAt(6, 20), role(ColourRole::Text));
  EXPECT_EQ(coloursAt(9, 59), role(ColourRole::TextHighlight));
}

// Blank and "0.0" both add nothing, so units and hours total zero and the two averages that would
// divide by them show a word instead. The cost per course still works: 50.50 / 2 = 25.25.
TEST_F(QuickTotalsTest, ZeroTotalsAreUnavailableAndLargeValuesRunOn) {
  useRecords({
      course("01", "01", "1995", "A", "", "0.0", "20", ""),
      course("01", "02", "1995", "B", "", "", "30.5", ""),
  });
  showUntilThePause(*this);
  EXPECT_EQ(at(17, 49, 11), "UNAVAILABLE") << dump();
  EXPECT_EQ(at(18, 49, 11), "UNAVAILABLE");
  EXPECT_EQ(at(9, 51, 9), "    50.50");
  EXPECT_EQ(at(16, 54, 6), " 25.25");

  // Values too large for their masks push right and are never cut.
  useRecords({
      course("01", "01", "1995", "A", "6000", "80000", "900", ""),
      course("01", "02", "1995", "B", "5000", "30000", "800", ""),
  });
  showUntilThePause(*this);
  // The units are 6000 + 5000. The leading % marks a value wider than its mask, and its nine
  // characters run from column 53 to 61, two past the usual end in column 59.
  EXPECT_EQ(at(7, 53, 9), "%11,000.0") << dump();
  EXPECT_EQ(at(8, 52, 10), "%110,000.0");
  EXPECT_EQ(at(14, 55, 8), "%5500.00");
  EXPECT_EQ(at(15, 54, 9), "%55000.00");
  // A small quotient of large totals still fits its mask: 1700 / 11000 rounds to 0.15.
  EXPECT_EQ(at(17, 55, 5), " 0.15");
}

// The exact sum is 300 * 123.45 = 37,035.00. Adding in single precision loses a little on the way
// and ends at 37,034.89, so a change to double would fail here.
TEST_F(QuickTotalsTest, SumsAreSinglePrecision) {
  std::vector<CourseRecord> records(300, course("01", "01", "1995", "A", "", "", "123.45", ""));
  useRecords(records);
  showUntilThePause(*this);
  EXPECT_EQ(at(9, 51, 9), "37,034.89") << dump();
  EXPECT_EQ(at(6, 57, 3), "300");
}

// The code A is found in AB and XA but not in B, so two records count and the second is marked
// SKIP.
TEST_F(QuickTotalsTest, OnlyTheSetFiltersWriteMarks) {
  useRecords({numbered(1, "AB"), numbered(2, "B"), numbered(3, "XA")});
  // Old date marks are planted first. They must come through untouched, because no date filter is
  // set.
  for (TableEntry& e : state.records.entries) e.dateMark = "Q";
  state.filters.codeFilter = "A";
  state.filters.codeFilterText = "A";
  showUntilThePause(*this);
  EXPECT_EQ(at(6, 57, 3), "  2");
  std::vector<std::string> marks;
  for (const TableEntry& e : state.records.entries) marks.push_back(e.codeMark + "/" + e.dateMark);
  EXPECT_EQ(marks, (std::vector<std::string>{"/Q", "SKIP/Q", "/Q"}));
}

// The message takes the place of the totals page, so its heading must not appear either.
TEST_F(QuickTotalsTest, NothingSelectedSaysSoWithTheWarning) {
  useRecords({numbered(1, "AB")});
  state.filters.codeFilter = "Z";
  state.filters.codeFilterText = "Z";
  showUntilThePause(*this);
  EXPECT_EQ(at(11, 20, 39), " No Records Match the Selected Filters ") << dump();
  EXPECT_EQ(at(19, 23, 34), " Strike any key to continue . . . ");
  EXPECT_FALSE(screenShows("CUMULATIVE TOTALS"));
  EXPECT_EQ(tp.speaker.tones, kWarning);
}

// An empty file is caught before the records are read, so the progress message never shows.
TEST_F(QuickTotalsTest, AnEmptyDataFileGetsTheFileEmptyBoxAndNoPass) {
  useRecords({});
  showUntilThePause(*this);
  EXPECT_EQ(at(12, 26, 27), " you can calculate TOTALS. ") << dump();
  EXPECT_FALSE(screenShows("Calculating Totals"));
}

}  // namespace
}  // namespace korvanel::reportstest
