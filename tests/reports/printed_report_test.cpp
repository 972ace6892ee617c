#include <optional>
#include <string>
#include <vector>

#include "platform/error_locations.hpp"
#include "platform/printer.hpp"
#include "reports/printed_report.hpp"
#include "reports_fixture.hpp"

namespace korvanel::reportstest {
namespace {

// Eleven tones, the first number falling by 10 from 200 to 100. The abort test compares the whole
// list, so order and count both matter.
const std::vector<Tone> kAborted = {{200, 1}, {190, 1}, {180, 1}, {170, 1}, {160, 1}, {150, 1},
                                    {140, 1}, {130, 1}, {120, 1}, {110, 1}, {100, 1}};
// Four spaces and 75 signs make 79 characters, and the line end makes 81. The totals test relies
// on this when it takes substr(0, 79) to get the rule without its line end.
const std::string kRule = "    " + std::string(75, '=') + "\r\n";

// Columns count from 1, so column 5 gives four leading spaces. A column below 1 would turn into a
// huge unsigned count and make the string constructor throw.
std::string lineAt(int column, const std::string& text) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text + "\r\n";
}

// Page 1's heading block with the default print options for Ann Smith on March 5, 1994.
std::string defaultFirstPage() {
  // The name comes from the fixture's fullName. In the heading line "Units" fills columns 75 to
  // 79, so it ends where the rule and the record values end.
  return "\r\n\r\n\r\n" + lineAt(25, "CONTINUING EDUCATION COURSE REPORT") +
         lineAt(36, "March 5, 1994") + "\r\n" + lineAt(38, "Ann Smith") + kRule +
         lineAt(5, "   Date   " + std::string(15, ' ') + "     Course Name/Remarks      " + " " +
                       std::string(14, ' ') + "Units") +
         kRule;
}

// A record line of the default layout: date, gap, name in 30 columns, extra gap, units.
std::string defaultLine(const std::string& date, const std::string& name,
                        const std::string& units) {
  // With the date in columns 5 to 14, the name starts in column 30 and a four-character value such
  // as " 0.0" fills 76 to 79. The name may have at most 30 characters: the subtraction is unsigned
  // and would wrap for a longer one.
  return lineAt(5, date + std::string(15, ' ') + name + std::string(30 - name.size(), ' ') + " " +
                       std::string(15, ' ') + units);
}

// Three records are enough to tell the cases apart. Their units are blank, a fraction and a whole
// number, which print as 0.0, 0.3 and 2.0, and the code M is on the first and third only.
struct PrintedReportTest : ReportsTest {
  PrintedReportTest() {
    useRecords({course("09", "04", "2020", "Patient Safety Culture", "", "3", "45.00", "MC"),
                course("10", "06", "2019", "Pharmacology Review", "0.3", "3", "45.00", "C"),
                course("02", "24", "2022", "Leadership", "2", "20", "25.00", "M")});
  }
  // Returned by reference, so a test can clear the recorded jobs between runs.
  std::vector<std::string>& jobs() { return tp.printer.jobs; }
  std::vector<Tone>& tones() { return tp.speaker.tones; }
};

// The options mix a capital X with a small x, an empty string, a blank and a double X, to pin down
// that only exactly "X" reads as YES.
TEST_F(PrintedReportTest, ConfirmationScreenShowsTheOptionsInForce) {
  state.options.printName = "X";
  state.options.printPosition = "x";  // only a capital X is on
  state.options.printEmployer = "";
  state.options.printAddress = " ";
  state.options.printPhone = "X";
  state.options.printOther = "XX";
  state.options.printUnits = " ";
  state.options.printHours = "X";
  state.options.printCosts = "X";
  state.options.printCodes = " ";
  state.options.printRemarks = "X";
  state.options.printTotals = " ";
  state.options.reportTitle = "MY COURSES";
  // No key is queued, so the run stops at the question with the confirmation screen still drawn.
  EXPECT_THROW(printReport(state), ScriptExhausted);

  EXPECT_EQ(at(4, 29, 21), "Current Print Options");
  EXPECT_EQ(coloursAt(4, 29), role(ColourRole::TitlePrompt));
  EXPECT_EQ(trimmedRow(tp.screen, 7), "Include on Printout:");
  EXPECT_EQ(coloursAt(7, 1), role(ColourRole::TitlePrompt));
  struct Row {
    int row;
    const char* line;
  };
  const Row rows[] = {
      {9, "     Your Name               YES             CE Course Units         NO"},
      {10, "     Your Position           NO              CE Course Hours         YES"},
      {11, "     Your Employer           NO              CE Course Costs         YES"},
      {12, "     Your Address            NO              User-Entered Codes      NO"},
      {13, "     Phone Number            YES             User Remarks            YES"},
      {14, "     'Other' Item            NO              Applicable Totals       NO"},
      {17, "TITLE:   MY COURSES"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(trimmedRow(tp.screen, r.row), r.line) << r.row;
    EXPECT_EQ(coloursAt(r.row, 6), role(ColourRole::Text)) << r.row;
    // The values in the left half start in column 30, but the title follows "TITLE:" and three
    // spaces, so its value starts in column 10.
    EXPECT_EQ(coloursAt(r.row, r.row == 17 ? 10 : 30), role(ColourRole::TextHighlight)) << r.row;
  }
  EXPECT_EQ(coloursAt(9, 70), role(ColourRole::TextHighlight));
  // These rows separate the blocks and must stay blank.
  for (int row : {8, 15, 16, 18, 19}) EXPECT_EQ(trimmedRow(tp.screen, row), "") << row;

  // The question starts in column 27, which puts the Y of "Yes" in 43, the N of "No" in 47 and the
  // prefilled answer in 53. The colour checks below use these columns; 44 is the plain "e" after
  // the highlighted Y.
  EXPECT_EQ(at(20, 27, 27), "Begin printing (Yes/No)?  Y");
  EXPECT_EQ(coloursAt(20, 27), role(ColourRole::Text));
  EXPECT_EQ(coloursAt(20, 43), role(ColourRole::TextHighlight));
  EXPECT_EQ(coloursAt(20, 47), role(ColourRole::TextHighlight));
  EXPECT_EQ(coloursAt(20, 44), role(ColourRole::Text));
  EXPECT_EQ(coloursAt(20, 53), role(ColourRole::DataField));
  EXPECT_EQ(at(25, 1, 6), "◄─/─► ");
  EXPECT_TRUE(jobs().empty());
}

// The answer field starts as Y, so ENTER or F10 alone is enough to print.
TEST_F(PrintedReportTest, OnlyNOrEscapeCancelAndEveryOtherAnswerPrints) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool prints;
  };
  const std::string enter = key::plain(key::enter);
  const std::string esc = key::plain(key::escape);
  const std::string f10 = key::extended(key::f10);
  const Case cases[] = {
      {"ENTER on the Y", {enter}, true},
      {"y", {"y", enter}, true},
      {"F10 on the Y", {f10}, true},
      {"N", {"N", enter}, false},
      {"n", {"n", enter}, false},
      {"n and F10", {"n", f10}, false},
      {"ESC", {esc}, false},
      {"ESC after typing y", {"y", key::extended(key::left), esc}, false},
      // A cleared answer is no N: printing begins.
      {"answer deleted", {key::extended(key::del), enter}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so a job from the case before would spoil the count.
    jobs().clear();
    for (const std::string& k : c.keys) keys().press(k);
    printReport(state);
    EXPECT_EQ(jobs().size(), c.prints ? 1u : 0u);
    // A key left over would mean that the question closed before the whole answer was read, and it
    // would leak into the next case.
    EXPECT_EQ(keys().pending(), 0u);
  }
}

// Help is opened in the middle of an answer, so the typed letter has to survive the redraw.
TEST_F(PrintedReportTest, HelpKeysShowTheirTopicAndTheAnswerComesBackInCapitals) {
  struct Case {
    int key;
    const char* topic;
  };
  const Case cases[] = {
      {key::f1, "PRINTING REPORTS"}, {key::f2, "EDITING KEYS"}, {key::f3, "EDITING TIPS"}};
  for (const Case& c : cases) {
    std::vector<std::string> topics;
    // The callback clears the screen as a real help page would. Without that, the check for the
    // redrawn heading would pass on the old contents.
    state.showHelp = [&topics](ProgramState& s) {
      topics.push_back(s.helpTopic);
      s.screen().clear();
    };
    // ENTER after the help: the typed n, now N, still cancels.
    keys().type("n").pressExtended(c.key).pressPlain(key::enter);
    // The help topic is recorded, the screen is drawn again and the waiting ENTER then takes the
    // answer, all in this one call.
    printReport(state);
    EXPECT_EQ(topics, std::vector<std::string>{c.topic});
    EXPECT_EQ(at(4, 29, 21), "Current Print Options") << "drawn again";
    // Column 53 is the answer field; the small n typed before the help is shown there as a
    // capital.
    EXPECT_EQ(at(20, 53, 1), "N");
    EXPECT_TRUE(jobs().empty());
  }
}

TEST_F(PrintedReportTest, TheJobHoldsTheSelectedRecordsAndTheTotalsThenTheCompletedSound) {
  state.filters.codeFilter = "M";
  state.filters.codeFilterText = "M";
  keys().pressPlain(key::enter);
  printReport(state);

  ASSERT_EQ(jobs().size(), 1u);
  const std::string expected = defaultFirstPage() +
                               defaultLine("09/04/2020", "Patient Safety Culture", " 0.0") +
                               defaultLine("02/24/2022", "Leadership", " 2.0") + kRule +
                               lineAt(19, "Total Courses:" + std::string(26, ' ') + "    2") +
                               lineAt(19, "Total Units:" + std::string(26, ' ') + "    2.0") +
                               kRule.substr(0, 79) + "\f\r\n";
  EXPECT_EQ(jobs()[0], expected);
  EXPECT_EQ(tones(), kCompleted);
  EXPECT_EQ(tp.printer.begun, 1);
  // A page at a time: the first ends with its form feed.
  ASSERT_EQ(tp.printer.jobParts.size(), 1u);
  EXPECT_EQ(tp.printer.jobParts[0].size(), 2u);
  EXPECT_TRUE(tp.printer.jobParts[0][0].ends_with("\f"));
}

// The form feed and the completed sound belong to the totals, so switching the totals off removes
// both and the closing rule keeps its line end.
TEST_F(PrintedReportTest, WithoutTotalsTheJobEndsWithTheRuleAndNoSoundPlays) {
  state.options.printTotals = " ";
  keys().pressPlain(key::enter);
  printReport(state);
  ASSERT_EQ(jobs().size(), 1u);
  EXPECT_TRUE(jobs()[0].ends_with(defaultLine("02/24/2022", "Leadership", " 2.0") + kRule));
  EXPECT_TRUE(tones().empty());
}

TEST_F(PrintedReportTest, NoSelectedRecordWarnsAndNeitherAsksThePrinterNorSendsAJob) {
  state.filters.codeFilter = "Z";
  state.filters.codeFilterText = "Z";
  keys().pressPlain(key::enter).type("x");
  printReport(state);
  EXPECT_TRUE(jobs().empty());
  EXPECT_EQ(tp.printer.begun, 0);
  EXPECT_EQ(tones(), kWarning);
  EXPECT_EQ(keys().pending(), 0u) << "the box waited for its key";
}

// The order is count, then printer check, then printing. The screen still shows the count of 3 and
// not yet the printing message.
TEST_F(PrintedReportTest, NoDefaultPrinterIsDeviceUnavailableBeforeAnyLineIsProduced) {
  tp.printer.defaultPrinter = false;
  keys().pressPlain(key::enter);
  try {
    printReport(state);
    // Reached only if the call returns, which would otherwise let the test pass without checking
    // the error.
    FAIL() << "printed without a printer";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::deviceUnavailable);
    EXPECT_EQ(e.location(), loc::printerNoDefault);
  }
  EXPECT_TRUE(jobs().empty());
  EXPECT_TRUE(screenShows(" Checking Record Number     3 for Match ")) << "after counting";
  EXPECT_FALSE(screenShows(" Printing . . . "));
}

// ESC is looked for before each record is read; the job then holds what was produced
// so far, without a closing rule or form feed, and the abort box follows.
TEST_F(PrintedReportTest, EscapeBeforeARecordSendsThePagesSoFarAndShowsTheAbortBox) {
  // The recordsBeforeEscape value is the number of harmless keys queued ahead of ESC. One key is
  // taken before each record, so two of them let two records through and ESC is met before the
  // third.
  struct Case {
    const char* name;
    int recordsBeforeEscape;
    std::string printed;
  };
  const Case cases[] = {
      {"before the first record", 0, ""},
      {"before the third record", 2,
       defaultLine("09/04/2020", "Patient Safety Culture", " 0.0") +
           defaultLine("10/06/2019", "Pharmacology Review", " 0.3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jobs().clear();
    tones().clear();
    keys().pressPlain(key::enter);
    // Keys other than ESC during printing are dropped.
    for (int i = 0; i < c.recordsBeforeEscape; ++i) keys().type("a");
    keys().pressPlain(key::escape);
    // The throw comes from the abort box waiting for its key. By then the partial job has been
    // sent and the tones have played, so both can be checked.
    EXPECT_THROW(printReport(state), ScriptExhausted);
    EXPECT_TRUE(screenShows(" ***  Printing Aborted by User  *** ")) << dump();
    EXPECT_TRUE(screenShows(" Strike any key to continue . . . "));
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0], defaultFirstPage() + c.printed);
    EXPECT_EQ(tones(), kAborted);
  }
}

// A failure at any step of the job goes to the error trap: the job is cancelled, no
// completed sound plays, and the keys typed meanwhile are dropped, so that the error box
// waits for a key pressed after it is shown.
TEST_F(PrintedReportTest, APrinterFailureCancelsTheJobAndDropsTheKeysTypedMeanwhile) {
  struct Case {
    const char* name;
    std::optional<KorvanelError> testing::RecordingPrinter::*failure;
    bool beforeThePass;
    int cancelled;
  };
  const Case cases[] = {
      {"as the job begins", &testing::RecordingPrinter::beginFailure, true, 0},
      {"while a page is sent", &testing::RecordingPrinter::writeFailure, false, 1},
      {"while the printer is followed", &testing::RecordingPrinter::finishFailure, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tp.printer = testing::RecordingPrinter{};
    tones().clear();
    tp.printer.*c.failure = printerError(PrinterFailure::OutOfPaper);
    keys().pressPlain(key::enter);
    // The printing pass looks for ESC before each of the three records.
    if (!c.beforeThePass) keys().idle(3);
    keys().type("abc").pressPlain(key::escape);
    try {
      printReport(state);
      ADD_FAILURE() << "the failure went unreported";
    } catch (const KorvanelError& e) {
      EXPECT_EQ(e.number(), errnum::outOfPaper);
    }
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(tp.printer.cancelled, c.cancelled);
    EXPECT_TRUE(tones().empty()) << "no completed sound for a failed job";
    EXPECT_EQ(keys().pending(), 0u) << "keys typed ahead would close the error box";
  }
}

// Each page goes to the printer as it ends, while the pass goes on: a printer that fails
// at the first page stops the report there, a third of the way through these records.
TEST_F(PrintedReportTest, PagesGoToThePrinterAsTheyEnd) {
  std::vector<CourseRecord> many;
  for (int i = 1; i <= 150; ++i) many.push_back(numbered(i));
  useRecords(many);
  tp.printer.writeFailure = printerError(PrinterFailure::OutOfPaper);
  keys().pressPlain(key::enter);
  EXPECT_THROW(printReport(state), KorvanelError);
  const int percent = std::stoi(at(11, 38, 3));
  EXPECT_GT(percent, 20) << dump();
  EXPECT_LT(percent, 50) << "the first page was sent before the pass ran on";
  EXPECT_EQ(tp.printer.cancelled, 1);
}

// While the printer is followed the box says what it does; ESC stops the wait and leaves
// the job to the service, which a box says, without the completed sound.
TEST_F(PrintedReportTest, EscapeWhileThePrinterIsFollowedLeavesTheJobToTheService) {
  tp.printer.activities = {"Waiting for the printer . . .", "Printing: 1 page done . . ."};
  keys().pressPlain(key::enter).idle(3).idle().pressPlain(key::escape).type("x");
  printReport(state);
  EXPECT_EQ(tp.printer.shown, tp.printer.activities);
  ASSERT_EQ(jobs().size(), 1u);
  EXPECT_EQ(tp.printer.cancelled, 0);
  EXPECT_TRUE(tones().empty());
  EXPECT_EQ(keys().pending(), 0u) << "the box waited for its key";
  EXPECT_TRUE(screenShows(" No Longer Waiting: the Report Stays in the Printer's Queue "))
      << dump();
}

// The wait box: the activity at row 10, ESC's meaning at row 18, drawn before the look.
TEST_F(PrintedReportTest, TheWaitBoxShowsWhatThePrinterDoes) {
  tp.printer.activities = {"Printing: 2 pages done . . ."};
  keys().pressPlain(key::enter).idle(3);
  EXPECT_THROW(printReport(state), ScriptExhausted);
  EXPECT_EQ(at(11, 26, 28), "Printing: 2 pages done . . .") << dump();
  EXPECT_TRUE(screenShows(" Press ESC to Stop Waiting ")) << dump();
  EXPECT_EQ(at(19, 33, 3), "ESC");
}

}  // namespace
}  // namespace korvanel::reportstest
