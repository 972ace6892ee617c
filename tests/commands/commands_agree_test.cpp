// The verbs against the screens that do the same on the same data: the export against
// the text-file report, the summary against the quick totals, the archive against the
// Archive screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../records/record_ops_fixture.hpp"
#include "../reports/reports_fixture.hpp"
#include "commands/csv.hpp"
#include "commands_fixture.hpp"
#include "core/record_filters.hpp"
#include "platform/keyboard.hpp"
#include "records/delete_archive.hpp"
#include "records/record_file.hpp"
#include "reports/quick_totals.hpp"
#include "reports/text_file_report.hpp"
#include "shell/instance_lock.hpp"
#include "ui/field_editor.hpp"

namespace korvanel::commandstest {
namespace {

// Opened in binary so that line ends arrive unchanged, as the byte-for-byte archive comparison
// needs. If the file cannot be opened the result is an empty string, which the checks for
// non-empty results further down would catch.
std::string sampleData() {
  std::ifstream in(std::string(KORVANEL_SOURCE_DIR) + "/tests/records/data/korvanel.dat",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Parses the bytes that are also written as the data file, so the screens' records in memory and
// the verbs' input start out the same.
std::vector<CourseRecord> recordsOf(const std::string& bytes) {
  RecordReader reader(bytes);
  std::vector<CourseRecord> records;
  while (auto r = reader.readRecordLine(1)) records.push_back(*r);
  return records;
}

// The filters of the screens and the same as command-line options.
struct FilterCase {
  const char* what;
  std::vector<std::string> options;
  std::string codes;  // empty: no code filter
  FilterDate begin;
  FilterDate end;
  // Says whether begin and end are applied. Cases without a date filter still carry the full range
  // from 1901 to 2099.
  bool dated;
};

// Built once and shared by the export and summary tests. The dates are typed in both accepted
// forms, some with one-digit months and days, while begin and end hold the padded parts that the
// screens use.
const std::vector<FilterCase>& filterCases() {
  static const std::vector<FilterCase> cases = {
      {"no filter", {}, "", {"01", "01", "1901"}, {"12", "31", "2099"}, false},
      {"codes", {"--codes", "MC"}, "MC", {"01", "01", "1901"}, {"12", "31", "2099"}, false},
      {"from", {"--from", "2023-03-15"}, "", {"03", "15", "2023"}, {"12", "31", "2099"}, true},
      {"to", {"--to", "06/30/2021"}, "", {"01", "01", "1901"}, {"06", "30", "2021"}, true},
      {"range and code",
       {"--from", "1/1/2020", "--to", "2024-12-31", "--codes", "L"},
       "L",
       {"01", "01", "2020"},
       {"12", "31", "2024"},
       true},
  };
  return cases;
}

void applyFilter(FilterSettings& filters, const FilterCase& c) {
  // Starting from fresh settings keeps the previous case's filter from carrying over. Codes go
  // into both the filter and its text, and the date text becomes something other than "NONE".
  filters = FilterSettings{};
  if (!c.codes.empty()) filters.codeFilter = filters.codeFilterText = c.codes;
  if (c.dated) {
    filters.beginMonth = c.begin.month;
    filters.beginDay = c.begin.day;
    filters.beginYear = c.begin.year;
    filters.endMonth = c.end.month;
    filters.endDay = c.end.day;
    filters.endYear = c.end.year;
    filters.dateFilterText = "SET";
  }
}

// An empty subclass gives the test its own suite name while it uses the shared fixture; the other
// two comparisons do the same.
struct ExportAgainstReport : reportstest::ReportsTest {};

// "MM/DD/YYYY   name" of each course line of the text report.
std::vector<std::string> reportCourses(const std::string& report) {
  std::vector<std::string> courses;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    // The slashes and the three blanks after the ten-character date mark a course line, and
    // headings and totals without them are passed over. The length is tested first, so the fixed
    // positions after it exist.
    if (line.size() > 13 && line[2] == '/' && line[5] == '/' && line.substr(10, 3) == "   ") {
      // Takes the date, the gap and 30 columns of name, then trims the padding so that a short
      // name equals the unpadded one in the export.
      courses.push_back(trimBlanks(line.substr(0, 13 + 30)));
    }
  }
  return courses;
}

// The same of each row of the export.
std::vector<std::string> exportCourses(const std::string& csv) {
  commands::CsvReader reader(csv, ',');
  reader.next();  // the header
  std::vector<std::string> courses;
  while (auto row = reader.next()) {
    const std::string& date = row->fields.at(0);  // YYYY-MM-DD
    // Rearranges 2023-03-15 into 03/15/2023, the report's order. A row with too few fields makes
    // at() throw, which fails the test.
    courses.push_back(date.substr(5, 2) + "/" + date.substr(8, 2) + "/" + date.substr(0, 4) +
                      "   " + row->fields.at(1));
  }
  return courses;
}

TEST_F(ExportAgainstReport, EachFilterListsTheSameCoursesInTheSameOrder) {
  const std::string bytes = sampleData();
  useRecords(recordsOf(bytes));
  for (const FilterCase& c : filterCases()) {
    SCOPED_TRACE(c.what);
    applyFilter(state.filters, c);
    dir.writeFile(kDataFileName, bytes);
    // Without this a run that wrote no report would be compared with the file of the case before.
    // Removing a file that does not exist is not an error, so the first pass needs no test.
    std::filesystem::remove(dir / "KORVANEL.TXT");
    // The keys are queued before the call because the screen reads them while it runs.
    keys().pressExtended(key::f10).idle(64).type("x");
    saveReportAsText(state);
    const std::vector<std::string> reported = reportCourses(dir.readFile("KORVANEL.TXT"));

    std::vector<std::string> args = c.options;
    args.push_back(dir.path().string());
    const RunResult r = runVerb("export", args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The sample's names are plain ASCII, so the report's and the export's texts compare.
    EXPECT_EQ(exportCourses(r.out), reported);
    // Two empty lists would also be equal, so this makes sure that each filter lets some course
    // through.
    EXPECT_FALSE(reported.empty());
  }
}

struct SummaryAgainstQuickTotals : reportstest::ReportsTest {};

// std::stod stops at the first comma, so "1,234.50" would be read as 1 if the commas stayed in. It
// skips leading blanks and throws when the cells hold no number.
double numberIn(std::string text) {
  std::erase(text, ',');
  return std::stod(text);
}

TEST_F(SummaryAgainstQuickTotals, TheSumsOfEveryPeriodAndCodeAreTheScreens) {
  const std::string bytes = sampleData();
  useRecords(recordsOf(bytes));
  for (const FilterCase& c : filterCases()) {
    if (!c.dated) continue;
    SCOPED_TRACE(c.what);
    // Built from the dates, not from c.options, so that the last case's code filter is left out:
    // the summary prints a line for each code, and each is checked against a screen filtered by
    // that code.
    std::vector<std::string> args = {
        "--from", c.begin.year + "-" + c.begin.month + "-" + c.begin.day, "--to",
        c.end.year + "-" + c.end.month + "-" + c.end.day, dir.path().string()};
    const RunResult r = runVerb("summary", args);
    ASSERT_EQ(r.status, 0) << r.err;
    // "All" and "Code X" lines: the label, then courses, units, hours, cost.
    std::istringstream lines(r.out);
    std::string line;
    int compared = 0;
    while (std::getline(lines, line)) {
      std::string codes;
      if (line.starts_with("Code ")) {
        codes = line.substr(5, 1);
      } else if (!line.starts_with("All ")) {
        continue;
      }
      // A copy of the case with the printed line's code in place of its own. On the "All" line the
      // code is empty, so the screen runs without a code filter.
      FilterCase screen = c;
      screen.codes = codes;
      applyFilter(state.filters, screen);
      clearAllMarks(state.records);
      keys().type("x");
      showQuickTotals(state);
      std::istringstream values(line.substr(14));
      double count, units, hours, cost;
      values >> count >> units >> hours >> cost;
      // Both sides are read back from printed decimals, so equal figures give equal doubles and no
      // tolerance is needed. The cost cells start one column later than the others but end in the
      // same one, 59.
      EXPECT_EQ(count, numberIn(at(6, 50, 10))) << line;
      EXPECT_EQ(units, numberIn(at(7, 50, 10))) << line;
      EXPECT_EQ(hours, numberIn(at(8, 50, 10))) << line;
      EXPECT_EQ(cost, numberIn(at(9, 51, 9))) << line;
      ++compared;
    }
    // Lines with other labels are skipped, so a changed label could leave nothing compared. At
    // least three lines have to match, which means more than the total and a single code.
    EXPECT_GT(compared, 2) << r.out;
  }
}

TEST(SummaryNeeds, MetAndShortInTheLastLineAndTheStatus) {
  testing::TempDirectory dir;
  // Hours 10 + 2.5 in the period, of which code E 2.5; units 1 + .25.
  dir.writeFile(kDataFileName,
                "\"01\",\"10\",\"2024\",\"A\",\"1\",\"10\",\"5\",\"CL\",\"\"\r\n"
                "\"06\",\"01\",\"2024\",\"B\",\".25\",\"2.5\",\"\",\"E\",\"\"\r\n"
                "\"01\",\"01\",\"2026\",\"Later\",\"9\",\"90\",\"\",\"E\",\"\"\r\n");
  // A single unmet need makes the last line "short" and the status 1, as in the fourth case, where
  // the hours suffice but code X has none. Course A carries the codes CL, so its 10 hours count
  // for C. The course of 2026 is outside the period; its 90 hours would otherwise meet the need of
  // 13.
  const struct Case {
    std::vector<std::string> needs;
    int status;
    std::vector<std::string> lines;  // the lines after the totals
  } cases[] = {
      {{"--need", "12.5"}, 0, {"Need 12.5 hours: have 12.5, met", "met"}},
      {{"--need", "13"}, 1, {"Need 13 hours: have 12.5, missing 0.5", "short"}},
      {{"--need-code", "E=2", "--need-code", "C=10"},
       0,
       {"Need 2 hours of code E: have 2.5, met", "Need 10 hours of code C: have 10.0, met", "met"}},
      {{"--need", "1", "--need-code", "X=1"},
       1,
       {"Need 1 hours: have 12.5, met", "Need 1 hours of code X: have 0.0, missing 1.0", "short"}},
      // Units of 1.25 show as 1.3, so a need of 1.3 is met as the totals show it.
      {{"--units", "--need", "1.3"}, 0, {"Need 1.3 units: have 1.3, met", "met"}},
      {{"--units", "--need", "1.4"}, 1, {"Need 1.4 units: have 1.3, missing 0.1", "short"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--from", "2024-01-01", "--to", "12/31/2025"};
    args.insert(args.end(), c.needs.begin(), c.needs.end());
    args.push_back(dir.path().string());
    const RunResult r = runVerb("summary", args);
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    SCOPED_TRACE(r.out);
    // Only the end of the output is compared. The sizes are unsigned, so with a shorter output the
    // subtraction below would wrap round and substr would throw.
    ASSERT_GE(r.out.size(), expected.size());
    EXPECT_EQ(r.out.substr(r.out.size() - expected.size()), expected);
    EXPECT_EQ(r.status, c.status);
  }
}

struct ArchiveAgainstScreen : recordtest::RecordOpsTest {};

TEST_F(ArchiveAgainstScreen, SameFilesByteForByte) {
  const std::string bytes = sampleData();
  // A record already in the archive shows that both ways keep it and place the moved ones alike.
  const std::string oldArchive =
      "\"01\",\"01\",\"2010\",\"Archived\",\"\",\"1\",\"\",\"\",\"\"\r\n";
  const struct Case {
    std::vector<std::string> options;
    // The verb's date is the first day that stays, the screen's the last day that goes, so they
    // differ by one: 2022-01-01 pairs with 12/31/2021, and 03/01/2024 with 02/29/2024 in a leap
    // year.
    FilterDate dayBefore;  // the screen's "prior to" date
    std::string codes;
  } cases[] = {
      {{"--before", "2022-01-01"}, {"12", "31", "2021"}, ""},
      {{"--before", "03/01/2024", "--codes", "C"}, {"02", "29", "2024"}, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    dir.writeFile(kDataFileName, bytes);
    start(recordsOf(bytes), oldArchive);
    state.filters = FilterSettings{};
    state.filters.endMonth = c.dayBefore.month;
    state.filters.endDay = c.dayBefore.day;
    state.filters.endYear = c.dayBefore.year;
    state.filters.dateFilterText = "SET";
    if (!c.codes.empty()) state.filters.codeFilter = state.filters.codeFilterText = c.codes;
    keys().type("*").type("y").type(" ");
    archiveRecords(state);

    // The screen has already changed the files in dir, so the verb gets a second directory with
    // the same starting contents.
    testing::TempDirectory other;
    other.writeFile(kDataFileName, bytes);
    other.writeFile(kArchiveFileName, oldArchive);
    std::vector<std::string> args = c.options;
    args.push_back(other.path().string());
    const RunResult r = runVerb("archive", args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(other.readFile(kDataFileName), dir.readFile(kDataFileName));
    EXPECT_EQ(other.readFile(kArchiveFileName), dir.readFile(kArchiveFileName));
    // If neither side moved anything, the two comparisons above would hold as well.
    EXPECT_NE(dir.readFile(kDataFileName), bytes);  // something was moved
  }
}

TEST(ArchiveCommand, MovesFromADataFileOfAnySize) {
  testing::TempDirectory dir;
  std::string data;
  std::string expectedKept;
  std::string expectedMoved;
  // The 1000 courses make 25 rounds of 40 years. The 20 years from 1990 to 2009 move in each
  // round, 500 in all, and 2010 itself stays.
  for (int i = 0; i < 1000; ++i) {
    // Years 1990-2029 in turn; a course before 2010 moves.
    const int year = 1990 + i % 40;
    const std::string line = writeRecordLine(CourseRecord{
        "07", "04", std::to_string(year), "Course " + std::to_string(i), "1", "10", "", "A", ""});
    // Each line also joins one of the two expected texts in file order, so the comparisons at the
    // end check the order as well as the choice. No archive exists beforehand, so afterwards it
    // holds just the moved lines.
    data += line;
    (year < 2010 ? expectedMoved : expectedKept) += line;
  }
  dir.writeFile(kDataFileName, data);
  const RunResult r = runVerb("archive", {"--before", "2010-01-01", dir.path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "500 courses moved")) << r.out;
  EXPECT_EQ(dir.readFile(kDataFileName), expectedKept);
  EXPECT_EQ(dir.readFile(kArchiveFileName), expectedMoved);
}

TEST(ArchiveCommand, RefusalsChangeNothing) {
  const std::string line = "\"01\",\"01\",\"2000\",\"Old\",\"\",\"1\",\"\",\"\",\"\"\r\n";
  const struct Case {
    const char* what;
    std::string archive;
    bool locked;
    bool readOnlyData;
    const char* reason;
  } cases[] = {
      {"a damaged archive", line + "\x1A" + "junk", false, false,
       "holds data after its end-of-file mark"},
      {"the program runs there", "", true, false, "KORVANEL is already running in"},
      {"a read-only data file", "", false, true, "the file is read-only; nothing changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDirectory dir;
    dir.writeFile(kDataFileName, line);
    dir.writeFile(kArchiveFileName, c.archive);
    // By default permissions() replaces the whole set, so the owner's read bit is all that
    // remains. Each case has its own directory, so this does not reach the next one.
    if (c.readOnlyData)
      std::filesystem::permissions(dir / kDataFileName, std::filesystem::perms::owner_read);
    // Declared outside the if so that the lock, once taken, is held while the verb runs and until
    // the end of this pass. In the other cases the optional stays empty.
    std::optional<InstanceLock> running;
    if (c.locked) running.emplace(dir.path().string());
    const RunResult r = runVerb("archive", {"--before", "2020-01-01", dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
    // Both files are checked, since an archive that had grown while the data stayed would hold the
    // course twice. Where the case gives no archive text, the file has to be still empty.
    EXPECT_EQ(dir.readFile(kDataFileName), line);
    EXPECT_EQ(dir.readFile(kArchiveFileName), c.archive);
  }
}

}  // namespace
}  // namespace korvanel::commandstest
