/*
 * Plays scripted keys into the paged on-screen report and reads back what the screen, the speaker
 * and the program state hold afterwards. A run whose keys give out ends in ScriptExhausted, which
 * leaves the screen as it stood while the report waited; a plain return means the report came to
 * its own end. Keys are queued before the call, and a second call in the same test starts again
 * from the first page. The expected positions rest on one layout: heading in rows 1 and 2, twenty
 * lines in rows 3 to 22, the pause's rule and prompt in rows 23 and 24.
 */
#include "reports/screen_report.hpp"

#include <string>
#include <vector>

#include "platform/error.hpp"
#include "reports_fixture.hpp"

namespace korvanel::reportstest {
namespace {

using ScreenReportTest = ReportsTest;

// The double line takes three bytes in UTF-8, so it is appended as a string, 80 times. The result
// is 80 cells but 240 bytes, and a part of it has to be cut at a multiple of three.
const std::string kRule = [] {
  std::string r;
  for (int i = 0; i < 80; ++i) r += "═";
  return r;
}();

// n one-line records, then optionally one with remarks.
std::vector<CourseRecord> oneLiners(int n) {
  // Numbering starts at 1, so on the first page Course k stands in row k + 2. A test that needs a
  // two-line record appends it itself.
  std::vector<CourseRecord> records;
  for (int i = 1; i <= n; ++i) records.push_back(numbered(i));
  return records;
}

TEST_F(ScreenReportTest, HeadingRecordLinesAndTheDollarOnTheFirstLineOnly) {
  // The second record leaves units and cost empty and its remarks blank: the numbers must come out
  // as 0.0 and 0.00, and the remarks must not use up a line.
  useRecords({
      course("03", "07", "1996", "Infection Control Update", "1.5", "15", "45.00", "AB",
             "evening class"),
      course("11", "30", "1995", "<<< No Course Name Entered >>>", "", "0.0", "", "WXYZ", "   "),
  });
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(trimmedRow(tp.screen, 1),
            "   Date            Course Name/Remarks        Units     Hours      Cost    Codes");
  EXPECT_EQ(coloursAt(1, 4), role(ColourRole::TitlePrompt));
  EXPECT_EQ(testing::rowText(tp.screen, 2), kRule);
  EXPECT_EQ(coloursAt(2, 1), role(ColourRole::Other));
  EXPECT_EQ(trimmedRow(tp.screen, 3),
            "03/07/1996   Infection Control Update           1.5      15.0    $ 45.00    AB");
  EXPECT_EQ(trimmedRow(tp.screen, 4), "               evening class");
  EXPECT_EQ(trimmedRow(tp.screen, 5),
            "11/30/1995   <<< No Course Name Entered >>>     0.0       0.0       0.00    WXYZ")
      << "blank remarks take no line; no dollar after the first line";
  EXPECT_EQ(coloursAt(3, 1), role(ColourRole::Text));
  EXPECT_EQ(at(25, 1, 13), "Filters│Date=");
  EXPECT_EQ(at(25, 65, 16), "       │ESC=Quit") << "no help in this report";
  EXPECT_EQ(state.statusKind, "NoHelp");
}

TEST_F(ScreenReportTest, TwentyLinesFillAPageAndTheNextPageStartsWithTheDollar) {
  // Twenty lines fill rows 3 to 22, so the 21st record is the smallest number that forces a second
  // page.
  useRecords(oneLiners(21));
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(at(22, 14, 9), "Course 20") << dump();
  EXPECT_EQ(testing::rowText(tp.screen, 23), kRule) << "the pause's rule under line 20";
  EXPECT_EQ(at(24, 25, 30), "Press SPACEBAR for Next Screen");

  tp.speaker.tones.clear();
  keys().type("x").pressPlain(key::enter).type(" ");
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{kBeep, kBeep, {500, 2}}))
      << "other keys beep at the pause; the end of the list sounds its tone";
  EXPECT_EQ(at(3, 14, 9), "Course 21") << dump();
  EXPECT_EQ(at(3, 66, 7), "$  3.00");
  EXPECT_FALSE(screenShows("Course 20")) << "the old page was cleared";
}

TEST_F(ScreenReportTest, ARecordThatDoesNotFitGoesToTheNextPage) {
  // 19 lines are used and one is free, but the 20th record needs two. It moves as a whole, so the
  // pause's rule comes at row 3 + 19 = 22 instead of 23.
  std::vector<CourseRecord> records = oneLiners(19);
  records.push_back(numbered(20, "C", "needs two lines"));
  useRecords(records);
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(testing::rowText(tp.screen, 22), kRule) << "the pause after 19 used lines\n" << dump();
  EXPECT_EQ(trimmedRow(tp.screen, 23), "");

  keys().type(" ");
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(at(3, 14, 9), "Course 20");
  EXPECT_EQ(at(4, 16, 15), "needs two lines");
}

TEST_F(ScreenReportTest, TheTotalsAfterTheLastPage) {
  struct Case {
    const char* name;
    std::vector<CourseRecord> records;
    bool pauseFirst;  // 19 or 20 used lines: one more pause, then the totals on row 3
    int totalsRow;
    const char* count;   // columns 27-31
    const char* totals;  // columns 45-72
  };
  // 17 single lines and one record with remarks make 19 lines but 18 courses, which shows that the
  // count is of records and not of lines.
  std::vector<CourseRecord> nineteen = oneLiners(17);
  nineteen.push_back(numbered(18, "AB", "remark"));
  // The totals take three rows: rule, text, rule. After 18 lines they fit in rows 21 to 23; after
  // 19 the closing rule would fall on row 24, where the banner goes, so a new page is needed. Each
  // record adds 1 unit, 2 hours and 3.00 of cost, so 18 of them give 18.0, 36.0 and $54.00.
  const Case cases[] = {
      {"18 used lines", oneLiners(18), false, 22, "   18", "   18.0      36.0     $54.00"},
      {"19 used lines", nineteen, true, 3, "   18", "   18.0      36.0     $54.00"},
      {"20 used lines", oneLiners(20), true, 3, "   20", "   20.0      40.0     $60.00"},
      {"3 used lines", oneLiners(3), false, 7, "    3", "    3.0       6.0      $9.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useRecords(c.records);
    // The first run stops at the extra pause and proves that no totals are on the screen yet; the
    // run after it gets the SPACE that turns to them.
    if (c.pauseFirst) {
      EXPECT_THROW(showScreenReport(state), ScriptExhausted);
      EXPECT_FALSE(screenShows("Total of")) << dump();
      keys().type(" ");
    }
    EXPECT_THROW(showScreenReport(state), ScriptExhausted);
    const int t = c.totalsRow;
    if (!c.pauseFirst) {
      EXPECT_EQ(testing::rowText(tp.screen, t - 1), kRule) << dump();
    }
    EXPECT_EQ(testing::rowText(tp.screen, t + 1), kRule) << dump();
    EXPECT_EQ(at(t, 1, 80), "►►►" + std::string(14, ' ') + "Total of " + c.count + " Course for  " +
                                c.totals + "     ◄◄◄")
        << dump();
    EXPECT_EQ(coloursAt(t, 1), role(ColourRole::TitlePrompt));
    EXPECT_EQ(coloursAt(t, 18), role(ColourRole::Text));
    EXPECT_EQ(coloursAt(t, 31), role(ColourRole::TextHighlight));
    EXPECT_EQ(at(24, 21, 37), "◄ ◄ ◄   E N D   O F   L I S T   ► ► ►");
  }
}

TEST_F(ScreenReportTest, EscAtThePauseBeforeTheTotalsKeepsTheListAndShowsThemBelowIt) {
  // With exactly 20 records the list is already complete at the pause, so ESC declines the new
  // page but not the totals. With 25 records, as in the later ESC test, courses are still to come
  // and ESC ends the report without totals.
  useRecords(oneLiners(20));
  keys().pressPlain(key::escape);
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(at(22, 14, 9), "Course 20") << dump();
  EXPECT_EQ(at(23, 18, 8), "Total of") << "the totals follow the 20 lines";
  EXPECT_EQ(at(24, 1, 20), kRule.substr(0, 20 * 3)) << "its closing rule, under the banner";
  EXPECT_EQ(at(24, 21, 37), "◄ ◄ ◄   E N D   O F   L I S T   ► ► ►");
}

TEST_F(ScreenReportTest, OnlyEscLeavesTheEndOfTheList) {
  useRecords(oneLiners(2));
  // The tones are the end tone first, then one beep for each of the three refused keys. The script
  // then runs out because none of them left the list.
  keys().type(" ").pressPlain(key::enter).type("q");
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{{500, 2}, kBeep, kBeep, kBeep}));
  keys().pressPlain(key::escape);
  showScreenReport(state);  // returns
  EXPECT_EQ(keys().pending(), 0u);

  // The extra SPACE would beep with the sound on, so the empty list of tones covers the beep as
  // well as the end tone.
  state.options.soundSetting = "OFF";
  tp.speaker.tones.clear();
  keys().type(" ").pressPlain(key::escape);
  showScreenReport(state);
  EXPECT_TRUE(tp.speaker.tones.empty()) << "the end tone and the beeps follow the sound setting";
}

TEST_F(ScreenReportTest, EscAtAPauseEndsAtOnceWithoutTotals) {
  useRecords(oneLiners(25));
  state.abortFlag = true;  // left by an earlier list: the report starts it afresh
  keys().pressPlain(key::escape);
  showScreenReport(state);  // returns without waiting for anything more
  EXPECT_FALSE(screenShows("Total of")) << dump();
  EXPECT_FALSE(screenShows("E N D"));
  // The page stays on the screen as it was when ESC was pressed.
  EXPECT_EQ(at(22, 14, 9), "Course 20");
  EXPECT_FALSE(state.abortFlag);
}

TEST_F(ScreenReportTest, FiltersChooseTheRecordsAndNothingSelectedSaysSo) {
  // The filter looks for its letter anywhere in the code: A selects AB and XA and passes over B,
  // so Course 3 follows Course 1 directly.
  useRecords({numbered(1, "AB"), numbered(2, "B"), numbered(3, "XA")});
  state.filters.codeFilter = "A";
  state.filters.codeFilterText = "A";
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(at(3, 14, 8), "Course 1");
  EXPECT_EQ(at(4, 14, 8), "Course 3") << dump();
  for (const TableEntry& e : state.records.entries) EXPECT_EQ(e.codeMark, "") << "no marks";

  // The run without a key stops at the warning box; the later run with x shows that one key closes
  // it and ends the report.
  state.filters.codeFilter = state.filters.codeFilterText = "Z";
  tp.speaker.tones.clear();
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(at(11, 20, 39), " No Records Match the Selected Filters ") << dump();
  EXPECT_EQ(trimmedRow(tp.screen, 24), "") << "the SPACEBAR hint is erased";
  EXPECT_EQ(at(19, 23, 34), " Strike any key to continue . . . ");
  EXPECT_EQ(tp.speaker.tones, kWarning);
  keys().type("x");
  showScreenReport(state);  // the key ends it
}

// Passing over courses the filters leave out looks at ESC: it ends the report at once,
// while a key typed ahead for a pause stays waiting for it.
TEST_F(ScreenReportTest, EscWhilePassingOverUnselectedCoursesEndsTheReportOtherKeysWait) {
  // Ten courses with code Z come first, so the report has to pass over them before it can show the
  // 21 that match A.
  std::vector<CourseRecord> records;
  for (int i = 1; i <= 10; ++i) records.push_back(numbered(100 + i, "Z"));
  for (int i = 1; i <= 21; ++i) records.push_back(numbered(i));
  useRecords(records);
  state.filters.codeFilter = state.filters.codeFilterText = "A";
  // SPACE is the next key during the pass, so it stays in the queue and hides the ESC behind it.
  // The pause after 20 lines takes the SPACE, and the end of the list takes the ESC.
  keys().type(" ").pressPlain(key::escape);
  showScreenReport(state);
  EXPECT_EQ(at(3, 14, 9), "Course 21") << "SPACE typed ahead turned the page\n" << dump();
  EXPECT_TRUE(screenShows("Total of")) << "ESC was left for the end of the list";

  // Q matches neither group, and now ESC is the next key. It ends the pass before the report can
  // find that nothing matched, hence no box and no warning tones.
  state.filters.codeFilter = state.filters.codeFilterText = "Q";
  tp.speaker.tones.clear();
  keys().pressPlain(key::escape);
  showScreenReport(state);  // returns without waiting for anything more
  EXPECT_FALSE(screenShows("No Records Match")) << dump();
  EXPECT_TRUE(tp.speaker.tones.empty());
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(ScreenReportTest, ReadsTheArchiveFromDiskNotTheTable) {
  // The table in memory holds Course 1 and the archive on disk holds 7 and 8, so the course shown
  // tells which source was read.
  useRecords({numbered(1)});
  dir.writeFile(kArchiveFileName, fileOf({numbered(7), numbered(8)}));
  state.reportFile = kArchiveFileName;
  EXPECT_THROW(showScreenReport(state), ScriptExhausted);
  EXPECT_EQ(at(3, 14, 8), "Course 7") << dump();
  EXPECT_EQ(at(4, 14, 8), "Course 8");
}

TEST_F(ScreenReportTest, ADamagedFileShowsTheRecordsBeforeItThenGoesToTheErrorTrap) {
  useRecords({numbered(1), numbered(2)});
  // Two whole records are followed by one cut off inside its third field. Records are shown as
  // they are read, so both are on the screen when the error is thrown.
  dir.writeFile(kDataFileName, fileOf({numbered(1), numbered(2)}) + "\"05\",\"01\",\"19");
  try {
    showScreenReport(state);
    FAIL() << "no error";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::inputPastEnd);
    EXPECT_EQ(e.location(), 4200);
  }
  EXPECT_EQ(at(4, 14, 8), "Course 2") << dump();
  EXPECT_FALSE(screenShows("Total of"));
}

}  // namespace
}  // namespace korvanel::reportstest
