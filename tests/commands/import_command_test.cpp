/*
 * Runs the import verb on small CSV files and compares exit status, both output streams and the
 * exact bytes of the data file. Each CSV goes into a directory of its own, apart from the data
 * directory, so the tests can tell what the verb itself left there. The rule behind most cases is
 * all or nothing: one refused row, an unusable header, too many courses or a running program gives
 * status 1 and leaves the data as it was. Accepted rows are appended after the courses already
 * held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_fixture.hpp"
#include "core/options_file.hpp"
#include "core/program_options.hpp"
#include "platform/posix_files.hpp"
#include "records/record_file.hpp"
#include "shell/instance_lock.hpp"

namespace korvanel::commandstest {
namespace {

constexpr const char* kHeader = "date,course,units,hours,cost,codes,remarks\r\n";
// One course as the data file stores it: nine quoted fields in the order month, day, year, name,
// units, hours, cost, codes, remarks, ended by CR LF. Expected contents are built on this order,
// not on the order of the CSV columns.
const std::string kOldLine =
    "\"01\",\"02\",\"2020\",\"Old Course\",\"1\",\"10\",\"5.00\",\"A\",\"\"\r\n";

struct ImportTest : ::testing::Test {
  testing::TempDirectory data;
  testing::TempDirectory outside;

  // Options go first, then the CSV file, then the data directory, because the verb takes its paths
  // in that order. Each call overwrites in.csv, so a test can import several times, while the data
  // directory keeps what earlier calls left.
  RunResult import(const std::string& csv, std::vector<std::string> extra = {}) {
    outside.writeFile("in.csv", csv);
    std::vector<std::string> args = std::move(extra);
    args.push_back((outside / "in.csv").string());
    args.push_back(data.path().string());
    return runVerb("import", args);
  }
};

TEST_F(ImportTest, GoodRowsAreAppendedInFileOrderByTheFormsRules) {
  data.writeFile(kDataFileName, kOldLine);
  // Dates come in both accepted forms: 5/7/1996 is month first and is stored as 05, 07, 1996. The
  // third row has 2 units and blank hours; no options file with a factor is written here, so its
  // hours stay empty.
  const RunResult r = import(std::string(kHeader) +
                             "1996-03-07,Infection Control Update,1.5,15,45.00,AB,evening class\r\n"
                             "5/7/1996,,0,0.0,0,,\r\n"
                             "2001-12-31,  Padded  , 2 ,  , 10 , C ,  note  \r\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(contains(r.out, "3 courses imported")) << r.out;
  // The form's store rule: zero units and cost empty, hours as given, no-name text,
  // everything trimmed, two-digit month and day.
  EXPECT_EQ(data.readFile(kDataFileName),
            kOldLine +
                "\"03\",\"07\",\"1996\",\"Infection Control Update\",\"1.5\",\"15\",\"45.00\","
                "\"AB\",\"evening class\"\r\n"
                "\"05\",\"07\",\"1996\",\"<<< No Course Name Entered >>>\",\"\",\"0.0\",\"\",\"\","
                "\"\"\r\n"
                "\"12\",\"31\",\"2001\",\"Padded\",\"2\",\"\",\"10\",\"C\",\"note\"\r\n");
}

TEST_F(ImportTest, ColumnsByNameInAnyOrderAndCaseWithMonthDayYear) {
  // Covers a leading byte order mark, semicolons as separators and bare LF line ends in one file.
  // The quoted remark shows that a separator inside quotes is text. Columns the header leaves out
  // are stored as empty fields, and the stored line still ends in CR LF.
  const RunResult r = import(
      "\xEF\xBB\xBFRemarks;YEAR;Month;day;Course\n"
      "\"with; semicolon\";2020;2;29;Leap Day\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(data.readFile(kDataFileName),
            "\"02\",\"29\",\"2020\",\"Leap Day\",\"\",\"\",\"\",\"\",\"with; semicolon\"\r\n");
}

TEST_F(ImportTest, EmptyHoursAreComputedWithTheFactorAndGivenHoursStay) {
  ProgramOptions options;
  options.unitsToHoursFactor = 1.2f;
  // The factor reaches the verb only through the options file in the data directory, so it has to
  // be written before the import runs.
  data.writeFile(kOptionsFileName, formatOptionsFile(options));
  // Only A has empty hours, so only A is computed. B's 0.0 counts as given and is kept, and C
  // keeps 7 although 2 x 1.2 would give 2.4.
  const RunResult r = import(std::string(kHeader) + "1996-03-07,A,1.5,,,,\r\n" +
                             "1996-03-07,B,1.5,0.0,,,\r\n" + "1996-03-07,C,2,7,,,\r\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // 1.5 x 1.2 as the record form computes it: the factor held in single precision.
  EXPECT_EQ(data.readFile(kDataFileName),
            "\"03\",\"07\",\"1996\",\"A\",\"1.5\",\"1.800000071525574\",\"\",\"\",\"\"\r\n"
            "\"03\",\"07\",\"1996\",\"B\",\"1.5\",\"0.0\",\"\",\"\",\"\"\r\n"
            "\"03\",\"07\",\"1996\",\"C\",\"2\",\"7\",\"\",\"\",\"\"\r\n");
}

TEST_F(ImportTest, EveryBadRowIsReportedWithItsLineAndNothingIsWritten) {
  // Length and value are separate limits, and the text chosen decides which one is reported. Units
  // of 100 fit in 4 characters but exceed 99.9, while 1.255 is small enough but has 5 characters.
  // A cost of 999.99 has the 6 characters allowed and fails on value; 1000.00 has 7 and fails on
  // length.
  const struct Case {
    // Some literals are split, or spell a letter as \x64, because a hex escape takes in every hex
    // digit after it: a 5 or d written directly behind one would become part of the same escape.
    const char* row;  // after the header line, on line 2
    const char* reason;
  } cases[] = {
      {",Course,1,1,1,A,", "no date"},
      {"1996-02-30,Course,,,,,", "date 1996-02-30: February has no such day in that year"},
      {"2100-01-01,Course,,,,,", "date 2100-01-01: the year must be 1901 to 2099"},
      {"1996-13-01,Course,,,,,", "date 1996-13-01: the month must be 1 to 12"},
      {"07.03.1996,Course,,,,,", "date 07.03.1996: not a date (MM/DD/YYYY or YYYY-MM-DD)"},
      {"1996-03-07,Course,100,,,,", "units: more than 99.9"},
      {"1996-03-07,Course,,1000,,,", "hours: more than 999.9"},
      {"1996-03-07,Course,,,999.99,,", "cost: 999.99 or more"},
      {"1996-03-07,Course,1.255,,,,", "units: longer than 4 characters"},
      {"1996-03-07,Course,,,1000.00,,", "cost: longer than 6 characters"},
      {"1996-03-07,Course,,,$45,,", "cost '$45': only digits and a decimal point"},
      {"1996-03-07,Course,\"1,5\",,,,", "units '1,5': only digits and a decimal point"},
      {"1996-03-07,Course,-1,,,,", "units '-1': only digits and a decimal point"},
      {"1996-03-07,A Course Name That Is Far Too Long,,,,,", "course: longer than 30 characters"},
      {"1996-03-07,Course,,,,ABCDE,", "codes: longer than 4 characters"},
      {"1996-03-07,\"Say \"\"hi\"\"\",,,,,",
       "course: holds a double quote, which a course cannot hold"},
      {"1996-03-07,Course,,,,,\"two\nlines\"",
       "remarks: holds a line break, which a course cannot hold"},
      {"1996-03-07,Course,,,,,tab\there", "remarks: holds a control character"},
      {"1996-03-07,Course,,,,,\xE2\x82\xAC"
       "5",
       "remarks: the character \xE2\x82\xAC (U+20AC) has no place in code page 437"},
      {"1996-03-07,\xC5\x81\xC3\xB3\x64\xC5\xBA,,,,,",
       "course: the character \xC5\x81 (U+0141) has no place in code page 437"},
      {"1996-03-07,Caf\xE9,,,,,", "course: not valid UTF-8"},
      {"1996-03-07,Course,,,,", "has 6 fields, the header has 7"},
      {"1996-03-07,Course,,,,,,", "has 8 fields, the header has 7"},
      {"1996-03-07,Cou\"rse,,,,,", "a double quote inside a field that is not quoted"},
  };
  const std::string old = kOldLine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Put back for every case, so that a case which did write something cannot spoil the ones
    // after it.
    data.writeFile(kDataFileName, old);
    // A good row before the bad one: nothing at all is written.
    const RunResult r = import(std::string(kHeader) + "1996-03-07,Good,,,,,\r\n" + c.row + "\r\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, (outside / "in.csv").string() + ": line 3: " + c.reason +
                         "\nkorvanel import: nothing imported: 1 of 2 rows refused\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(data.readFile(kDataFileName), old);
  }
}

TEST_F(ImportTest, LinesCountTheLineBreaksInsideQuotedFields) {
  const RunResult r = import(std::string(kHeader) +
                             "1996-03-07,Good,,,,,\"first\r\nsecond\"\r\n"  // lines 2-3
                             "\r\n"                                         // line 4, empty
                             "1996-02-30,Bad,,,,,\r\n"                      // line 5
                             "1996-03-07,Good,,,,,\r\n"                     // line 6
                             "1996-03-07,Bad,,,,,,\r\n");                   // line 7
  EXPECT_EQ(r.status, 1);
  const std::string file = (outside / "in.csv").string();
  EXPECT_EQ(r.err, file + ": line 2: remarks: holds a line break, which a course cannot hold\n" +
                       file + ": line 5: date 1996-02-30: February has no such day in that year\n" +
                       file + ": line 7: has 8 fields, the header has 7\n" +
                       "korvanel import: nothing imported: 3 of 4 rows refused\n");
  EXPECT_FALSE(data.hasFile(kDataFileName));
}

TEST_F(ImportTest, AHeaderThatCannotBeUsedIsRefused) {
  // These messages concern the file as a whole, so they follow the verb's name and no count of
  // refused rows comes after them. Column names are compared without regard to case, which makes
  // course and Course the same column. The last header is valid but has no rows below it.
  const struct Case {
    const char* csv;
    const char* reason;
  } cases[] = {
      {"", "empty, no header line"},
      {"course,units\n",
       "line 1: no date column: name a column date, or the three columns "
       "month, day and year"},
      {"month,day,course\n",
       "line 1: no date column: name a column date, or the three columns "
       "month, day and year"},
      {"date,year,course\n",
       "line 1: the date is given twice: a date column and month, day or "
       "year columns"},
      {"date,course,Course\n", "line 1: the column 'course' is named twice"},
      {"date,name\n",
       "line 1: unknown column 'name' (the columns are date, month, day, year, "
       "course, units, hours, cost, codes, remarks)"},
      {"date,course\n", "holds no courses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const RunResult r = import(c.csv);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvanel import: " + (outside / "in.csv").string() + ": " + c.reason + "\n");
    EXPECT_FALSE(data.hasFile(kDataFileName));
  }
}

TEST_F(ImportTest, TheLimitOf300CoursesHoldsWithTheNumberThatStillFits) {
  std::string held;
  // 298 held and 3 new would make 301, one over the limit, so all three are refused and the
  // message says that 2 would fit.
  for (int i = 0; i < 298; ++i) held += kOldLine;
  data.writeFile(kDataFileName, held);
  std::string csv = kHeader;
  for (int i = 0; i < 3; ++i) csv += "1996-03-07,New,,,,,\r\n";
  RunResult r = import(csv);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "korvanel import: nothing imported: the data file holds 298 courses and "
            "takes at most 300; 2 of the 3 would still fit\n");
  EXPECT_EQ(data.readFile(kDataFileName), held);
  // Exactly up to the limit is fine.
  csv.resize(csv.size() - std::string("1996-03-07,New,,,,,\r\n").size());
  // The refused run left the file at 298 courses, so the two rows that remain bring it to exactly
  // 300.
  r = import(csv);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      countRecordLines(*std::make_unique<PosixFiles>(data.path().string()), kDataFileName, 1).count,
      300);
}

TEST_F(ImportTest, ADryRunChecksAndReportsButWritesNothing) {
  data.writeFile(kDataFileName, kOldLine);
  const RunResult r = import(std::string(kHeader) + "1996-03-07,New,,,,,\r\n", {"--dry-run"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "1 course would be imported")) << r.out;
  EXPECT_TRUE(contains(r.out, "(1 course there now); nothing written")) << r.out;
  EXPECT_EQ(data.readFile(kDataFileName), kOldLine);
}

TEST_F(ImportTest, RefusedWhileTheProgramRunsThere) {
  data.writeFile(kDataFileName, kOldLine);
  InstanceLock running(data.path().string());
  // An assertion that ends the test: without the lock held, the import would go through and the
  // checks below would say nothing about a running program.
  ASSERT_EQ(running.status(), InstanceLock::Status::Acquired);
  const RunResult r = import(std::string(kHeader) + "1996-03-07,New,,,,,\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "KORVANEL is already running in")) << r.err;
  EXPECT_EQ(data.readFile(kDataFileName), kOldLine);
}

TEST_F(ImportTest, DataFilesThatMustNotBeAppendedToAreLeftAlone) {
  // In both cases the data directory itself is the problem and the CSV is good. In the first only
  // the backup exists, in the second bytes follow the 0x1A mark.
  const struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;
    const char* reason;
  } cases[] = {
      {"a missing data file whose backup holds courses",
       {{kBackupFileName, kOldLine}},
       "is missing but korvanel.bak holds courses; start korvanel there to restore them first"},
      {"data after the end-of-file mark",
       {{kDataFileName, kOldLine + "\x1A" + "junk\r\n"}},
       "holds data after its end-of-file mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, because the first depends on the data file being absent and a
    // file left by another case would change the result.
    testing::TempDirectory fresh;
    for (const auto& [name, bytes] : c.files) fresh.writeFile(name, bytes);
    outside.writeFile("in.csv", std::string(kHeader) + "1996-03-07,New,,,,,\r\n");
    // Comparing the names as well as the contents also catches a file that was added, such as a
    // data file created beside the backup.
    const auto before = fresh.fileNames();
    const RunResult r = runVerb("import", {(outside / "in.csv").string(), fresh.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
    EXPECT_EQ(fresh.fileNames(), before);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(fresh.readFile(name), bytes);
  }
}

}  // namespace
}  // namespace korvanel::commandstest
