/*
 * Drives runReportsMenu with queued keys, and countSelectedRecords directly. Menu keys either
 * leave, so that the call returns, or start a report that comes back to the menu. A run that ends
 * in ScriptExhausted has stopped at a screen waiting for a key, and that screen is what the test
 * then reads. The counting tests check which file is read, where reading ends and that the record
 * table stays unmarked.
 */
#include "reports/reports_menu.hpp"

#include <string>
#include <vector>

#include "reports/report_pass.hpp"
#include "reports_fixture.hpp"

namespace korvanel::reportstest {
namespace {

using ReportsMenuTest = ReportsTest;

// The first run has a key for the box and must return. The second has none, so it stops with the
// box still on the screen.
TEST_F(ReportsMenuTest, AnEmptySourceFileGetsTheFileEmptyBoxInsteadOfTheMenu) {
  useRecords({});
  keys().type("x");
  runReportsMenu(state);
  // Checked before the second run, which would add the warning again.
  EXPECT_EQ(tp.speaker.tones, kWarning);
  EXPECT_THROW(runReportsMenu(state), ScriptExhausted);
  EXPECT_EQ(at(12, 27, 26), " you can produce REPORTS. ") << dump();
  EXPECT_FALSE(screenShows("R E P O R T S"));
}

TEST_F(ReportsMenuTest, OneColumnOfFourItemsNamingTheMenuItReturnsTo) {
  useRecords({numbered(1)});
  // Two names show that the last item is built from returnMenuName and not fixed.
  for (const char* name : {"Main", "Archive"}) {
    state.returnMenuName = name;
    EXPECT_THROW(runReportsMenu(state), ScriptExhausted);
    struct Item {
      int row;
      std::string text;
    };
    const Item items[] = {{10, "1  View on Screen"},
                          {12, "2  Direct to Printer"},
                          {14, "3  Save as Text File"},
                          {16, "4  Return to " + std::string(name) + " Menu"}};
    for (const Item& i : items) {
      EXPECT_EQ(at(i.row, 29, cellsOf(i.text)), i.text) << dump();
      // Column 29 holds the item's digit and column 33 the second letter of its label, so the two
      // checks tell the highlight from the plain text.
      EXPECT_EQ(coloursAt(i.row, 29), role(ColourRole::TextHighlight));
      EXPECT_EQ(coloursAt(i.row, 33), role(ColourRole::Text));
    }
    EXPECT_EQ(at(6, 27, 25), " R E P O R T S   M E N U ");
    // The pointer starts on the first item.
    EXPECT_EQ(at(10, 24, 3), "══►");
    EXPECT_TRUE(trimmedRow(tp.screen, 25).ends_with("ƒ1=Help│ESC=Back"));
  }
}

// A report can be picked by its digit or its letter, in either case.
TEST_F(ReportsMenuTest, KeysLeaveOrRunTheirReportAndTheMenuComesBack) {
  useRecords({numbered(1)});
  for (std::string k :
       {std::string("4"), std::string("r"), std::string("R"), key::plain(key::escape)}) {
    keys().press(k);
    // A plain return is the check: a key that did not leave would make the menu wait again and
    // throw.
    runReportsMenu(state);  // returns
  }
  // Each report's first screen, and the menu drawn again after it.
  struct Case {
    std::string key;
    const char* shown;
  };
  const Case cases[] = {
      {"1", "Course Name/Remarks"},   {"v", "Course Name/Remarks"}, {"2", "Current Print Options"},
      {"d", "Current Print Options"}, {"S", "SAVE TO TEXT FILE"},   {"3", "SAVE TO TEXT FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    keys().press(c.key);
    // The report takes no further key here, so the run stops on its first screen.
    EXPECT_THROW(runReportsMenu(state), ScriptExhausted);
    EXPECT_TRUE(screenShows(c.shown)) << dump();
    // The same key again, now with ESC to leave the report. The run then stops at the menu, which
    // proves that it was drawn anew.
    keys().press(c.key).pressPlain(key::escape);
    EXPECT_THROW(runReportsMenu(state), ScriptExhausted);
    EXPECT_TRUE(screenShows(" R E P O R T S   M E N U ")) << dump();
  }
}

TEST_F(ReportsMenuTest, EnterTakesThePointersItemAndF1ShowsTheTopic) {
  useRecords({numbered(1)});
  std::vector<std::string> topics;
  // The topic is copied at the moment help is called, so later changes to the state do not matter.
  state.showHelp = [&topics](ProgramState& s) { topics.push_back(s.helpTopic); };
  keys().pressExtended(key::f1).pressExtended(key::up).pressPlain(key::enter);
  runReportsMenu(state);  // Up from item 1 is item 4: ENTER leaves
  EXPECT_EQ(topics, std::vector<std::string>{"REPORTS MENU"});
}

// All three reports run in one visit to the menu, so a value changed by one would show in the next
// or in the checks at the end.
TEST_F(ReportsMenuTest, TheReportsLeaveTheSourceAndTheReturnNameAsTheCallerSetThem) {
  useRecords({numbered(1, "AB")});
  // Two records, of which the filter A selects only the first. The data file differs, so the
  // archive has to be the source.
  dir.writeFile(kArchiveFileName, fileOf({numbered(7, "AB"), numbered(8, "B")}));
  state.reportFile = kArchiveFileName;
  state.returnMenuName = "Archive";
  state.filters.codeFilter = state.filters.codeFilterText = "A";
  // Each report run to its end with the code filter set: the list to its banner, the
  // printed report, the text file.
  keys().type("1").pressPlain(key::escape);
  // The two idle steps match the archive's two records. Printing takes a waiting key before each
  // record and drops it, so without the gap the 3 meant for the menu would be lost.
  keys().type("2").pressPlain(key::enter).idle(2);
  // F10 accepts the save screen, the idle steps again cover the two records, and x answers what
  // follows. The menu then finds no key and throws.
  keys().type("3").pressExtended(key::f10).idle(2).type("x");
  EXPECT_THROW(runReportsMenu(state), ScriptExhausted);
  EXPECT_EQ(tp.printer.jobs.size(), 1u);
  EXPECT_TRUE(dir.hasFile("KORVANEL.TXT"));
  EXPECT_EQ(at(16, 29, 25), "4  Return to Archive Menu") << dump();
  EXPECT_EQ(state.reportFile, kArchiveFileName);
  EXPECT_EQ(state.returnMenuName, "Archive");
}

// All records read are counted, and separately those the filter lets through: AB and XA match A, B
// does not.
TEST_F(ReportsMenuTest, CountingPassCountsTheFileAndTheSelected) {
  useRecords({numbered(1, "AB"), numbered(2, "B"), numbered(3, "XA")});
  state.filters.codeFilter = "A";
  state.filters.codeFilterText = "A";
  const SelectedCount count = countSelectedRecords(state, 4999);
  EXPECT_EQ(count.records, 3);
  EXPECT_EQ(count.selected, 2);
  EXPECT_EQ(at(11, 20, 40), " Checking Record Number     3 for Match ") << dump();
  // The message starts in column 20, which puts the 3 in column 48.
  EXPECT_EQ(coloursAt(11, 48), role(ColourRole::MessageBoxHighlight));
  // The second record fails the filter, so this is where a mark would appear. The quick totals do
  // write one in that case.
  EXPECT_EQ(state.records.entries[1].codeMark, "") << "a file pass writes no marks";
}

// The data file and the table hold one record and the archive four, so a count of 4 can only come
// from the archive.
TEST_F(ReportsMenuTest, CountingPassReadsTheArchiveWhenItIsTheReportFile) {
  useRecords({numbered(1)});
  dir.writeFile(kArchiveFileName, fileOf({numbered(1), numbered(2), numbered(3), numbered(4)}));
  state.reportFile = kArchiveFileName;
  EXPECT_EQ(countSelectedRecords(state, 4999).records, 4);
}

TEST_F(ReportsMenuTest, ReportsReadTheWholeArchiveUpToItsEndMark) {
  useRecords({numbered(1)});
  std::vector<CourseRecord> many;
  for (int i = 1; i <= 350; ++i) many.push_back(numbered(i));
  state.reportFile = kArchiveFileName;
  struct Case {
    std::string bytes;
    int records;
  };
  // The byte 0x1A ends the file for the reader. In the second case the record after it is not
  // counted, and in the third the line end after it is not taken for a damaged record.
  const Case cases[] = {
      {fileOf(many), 350},  // no cap on the archive
      {fileOf({numbered(1), numbered(2)}) + "\x1a" + fileOf({numbered(3)}), 2},
      {fileOf({numbered(1)}) + "\x1a\r\n", 1},
  };
  for (const Case& c : cases) {
    dir.writeFile(kArchiveFileName, c.bytes);
    EXPECT_EQ(countSelectedRecords(state, 4999).records, c.records);
  }
}

}  // namespace
}  // namespace korvanel::reportstest
