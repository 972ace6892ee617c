/*
 * Checks the bytes PrintedPages builds for the printer: heading blocks, record lines, page breaks
 * and the closing rule or totals block, together with the column layout from printedColumns.
 * startFirstPage comes first, then printRecord for the records, then finish with the totals;
 * pageLineCount tells in between how full the page is. The expected text is put together from
 * counted blanks, so a shift by one column fails a test. To look at one step alone, a test saves
 * the size of the bytes before it and compares what was added after that.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/program_options.hpp"
#include "core/program_state.hpp"
#include "reports/printed_pages.hpp"
#include "reports/report_pass.hpp"

namespace korvanel {
namespace {

// Thirteen characters; with the margin of four blanks that makes the 17 from which the page lines
// below are padded to 72.
const std::string kDate = "March 5, 1994";
const std::string kRule = "    " + std::string(75, '=') + "\r\n";

// A printed line: `text` from `column`, CR LF.
std::string at(int column, const std::string& text) {
  // Columns count from 1, so column 5 gives four blanks. A column below 1 would turn into a huge
  // unsigned length and make std::string throw.
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text + "\r\n";
}
// A text centred on the 75-column line that starts in column 5.
std::string centred(const std::string& text) {
  // "Ann Smith" has 9 characters, (75 - 9) / 2 is 33, so it starts in column 38. With an odd
  // remainder the division drops the half and the spare blank falls to the right: an empty text
  // gives 5 + 37 = 42, a line of 41 blanks. The text has to fit in the 75 columns; longer ones are
  // spelled out in their own test.
  return at(5 + (75 - static_cast<int>(text.size())) / 2, text);
}

CourseRecord course(std::string name, std::string remarks = "", std::string cost = "45") {
  return CourseRecord{
      "09", "04", "2020", std::move(name), "1.5", "12", std::move(cost), "MC", std::move(remarks)};
}

// Print options with every flag off and the default title.
ProgramOptions noFlags() {
  // Flags are strings, with X for on and a blank for off. All twelve are set here, so a test does
  // not depend on which ones are on by default.
  ProgramOptions o;
  for (std::string* flag : {&o.printName, &o.printPosition, &o.printEmployer, &o.printAddress,
                            &o.printPhone, &o.printOther, &o.printUnits, &o.printHours,
                            &o.printCosts, &o.printCodes, &o.printRemarks, &o.printTotals}) {
    *flag = " ";
  }
  return o;
}

// The bytes after page 1's heading block.
std::string afterFirstHeader(const PrintedPages& pages, std::size_t headerSize) {
  return pages.bytes().substr(headerSize);
}

// The date takes 10 columns and the name 30, which leaves 35 of the 75. Units take 4 of them,
// hours 5, costs 7 and codes 4, and the rest is divided among the gaps, one more than there are
// optional columns on. Units alone: 35 - 4 = 31, two gaps of 15 and 1 over, which the heading puts
// after the name. All four: 35 - 20 = 15, five gaps of 3.
TEST(PrintedColumns, GapsAndHeadingFollowTheColumnsThatAreOn) {
  struct Case {
    const char* name;
    const char* units;
    const char* hours;
    const char* costs;
    const char* codes;
    int gap, extra;
    std::string heading;
  };
  const Case cases[] = {
      {"none", " ", " ", " ", " ", 35, 0,
       "   Date   " + std::string(35, ' ') + "     Course Name/Remarks      "},
      {"defaults (units)", "X", " ", " ", " ", 15, 1,
       "   Date   " + std::string(15, ' ') + "     Course Name/Remarks      " + " " +
           std::string(14, ' ') + "Units"},
      {"all four", "X", "X", "X", "X", 3, 0,
       "   Date      "
       "     Course Name/Remarks      "
       "  Units"
       "    Hrs "
       "     Cost "
       "  Codes"},
      // Only an exact capital X switches a column on.
      {"lower-case x and blanks", "x", "", "XX", " X", 35, 0,
       "   Date   " + std::string(35, ' ') + "     Course Name/Remarks      "},
      {"hours and codes", " ", "X", " ", "X", 8, 2,
       "   Date   " + std::string(8, ' ') + "     Course Name/Remarks      " + "  " +
           std::string(8, ' ') + " Hrs " + std::string(7, ' ') + "Codes"},
  };
  for (const Case& c : cases) {
    ProgramOptions o = noFlags();
    o.printUnits = c.units;
    o.printHours = c.hours;
    o.printCosts = c.costs;
    o.printCodes = c.codes;
    const PrintedColumns columns = printedColumns(PrintLayout{}, o);
    EXPECT_EQ(columns.lineWidth, 75) << c.name;
    EXPECT_EQ(columns.columnGap, c.gap) << c.name;
    EXPECT_EQ(columns.extraGap, c.extra) << c.name;
    EXPECT_EQ(columns.columnHeading, c.heading) << c.name;
    EXPECT_EQ(columns.columnHeading.size(), 75u) << c.name;
  }
}

// Page 1 runs from three margin lines through title, date and a blank line to the personal lines,
// then the column heading between two rules. A personal line needs its flag, and an empty text is
// skipped, except for the name, which still takes up a line of blanks.
TEST(PrintedPages, FirstPageCarriesTitleDateAndThePersonalLinesThatAreOnAndNotEmpty) {
  struct Case {
    const char* name;
    void (*setUp)(ProgramOptions&);
    std::vector<std::string> personalLines;
  };
  const Case cases[] = {
      {"no personal line", [](ProgramOptions&) {}, {}},
      {"name on but empty is still a centred line",
       [](ProgramOptions& o) { o.printName = "X"; },
       {std::string(41, ' ') + "\r\n"}},
      {"name on",
       [](ProgramOptions& o) {
         o.printName = "X";
         o.fullName = "Ann Smith";
       },
       {centred("Ann Smith")}},
      {"texts present but their flags off",
       [](ProgramOptions& o) {
         o.position = "Nurse";
         o.employer = "County Hospital";
         o.street = "1 Main St";
         o.phone = "555-0100";
         o.otherInfo = "Lic 12345";
       },
       {}},
      {"address: empty street skipped, city line composed",
       [](ProgramOptions& o) {
         o.printAddress = "X";
         o.boxApt = "Apt 4";
         o.city = "Springfield";
         o.state = "IL";
         o.zip = "62701";
       },
       {centred("Apt 4"), centred("Springfield, IL  62701")}},
      {"address: no city gives no city line, whatever state and zip",
       [](ProgramOptions& o) {
         // The city decides about the line "city, state  zip": while it is empty, a state and a
         // zip that are filled in print nothing.
         o.printAddress = "X";
         o.street = "1 Main St";
         o.state = "IL";
         o.zip = "62701";
       },
       {centred("1 Main St")}},
      {"every line on, in order",
       [](ProgramOptions& o) {
         for (std::string* f : {&o.printName, &o.printPosition, &o.printEmployer, &o.printAddress,
                                &o.printPhone, &o.printOther}) {
           *f = "X";
         }
         o.fullName = "Ann Smith";
         o.position = "Nurse";
         o.employer = "County Hospital";
         o.street = "1 Main St";
         o.boxApt = "Box 7";
         o.city = "Springfield";
         o.state = "IL";
         o.zip = "62701";
         o.phone = "555-0100";
         o.otherInfo = "Lic 12345";
       },
       {centred("Ann Smith"), centred("Nurse"), centred("County Hospital"), centred("1 Main St"),
        centred("Box 7"), centred("Springfield, IL  62701"), centred("555-0100"),
        centred("Lic 12345")}},
      {"phone and other on but empty",
       [](ProgramOptions& o) {
         o.printPhone = "X";
         o.printOther = "X";
       },
       {}},
  };
  for (const Case& c : cases) {
    ProgramOptions o = noFlags();
    c.setUp(o);
    PrintedPages pages(PrintLayout{}, o, kDate);
    pages.startFirstPage();

    std::string expected =
        "\r\n\r\n\r\n" + centred("CONTINUING EDUCATION COURSE REPORT") + centred(kDate) + "\r\n";
    for (const std::string& line : c.personalLines) expected += line;
    expected += kRule + at(5, pages.columns().columnHeading) + kRule;
    EXPECT_EQ(pages.bytes(), expected) << c.name;
    // Margin, title block and personal lines, then heading lines and the margin again.
    EXPECT_EQ(pages.pageLineCount(), 6 + static_cast<int>(c.personalLines.size()) + 6) << c.name;
  }
}

// Centring 80 characters in 75 would give a negative indent, so such a text begins in column 5 and
// runs past the right edge. A course name of 33 characters is not cut to its 30 columns either,
// and the cost starts three columns later.
TEST(PrintedPages, OverLongTextsRunOnInsteadOfShiftingLeft) {
  ProgramOptions o = noFlags();
  o.printName = "X";
  o.fullName = std::string(80, 'N');  // a hand-edited options file
  o.reportTitle = std::string(76, 'T');
  o.printCosts = "X";
  PrintedPages pages(PrintLayout{}, o, kDate);
  pages.startFirstPage();
  const std::size_t header = pages.bytes().size();
  pages.printRecord(course(std::string(33, 'C')));

  const std::string& b = pages.bytes();
  // The six bytes skipped are the CR LF pairs of the three margin lines.
  EXPECT_EQ(b.substr(6, 4 + 76 + 2), "    " + std::string(76, 'T') + "\r\n");
  EXPECT_NE(b.find("\r\n    " + std::string(80, 'N') + "\r\n"), std::string::npos);
  // Columns: 35 - 7 = 28 -> gap 14, extra 0; the long name pushes the cost along.
  EXPECT_EQ(afterFirstHeader(pages, header),
            at(5, "09/04/2020" + std::string(14, ' ') + std::string(33, 'C') +
                      std::string(14, ' ') + "$ 45.00"));
}

// The first record on a page carries the dollar sign; the next has a blank in its place. Numbers
// are right-aligned with fixed decimals: .25 units print as 0.3, so the half is rounded up, where
// a printf that rounds ties to even gives 0.2. Empty hours and costs print as 0.0 and 0.00.
TEST(PrintedPages, RecordLinesFollowTheColumnsAndTheDollarStandsOnAPagesFirstLineOnly) {
  ProgramOptions o = noFlags();
  o.printUnits = o.printHours = o.printCosts = o.printCodes = "X";
  PrintedPages pages(PrintLayout{}, o, kDate);
  pages.startFirstPage();
  const std::size_t header = pages.bytes().size();
  pages.printRecord(course("Patient Safety Culture"));
  pages.printRecord(CourseRecord{"10", "06", "2019", "Pharmacology Review", ".25", "", "", "CEMO",
                                 "remarks are off"});

  const std::string first = "09/04/2020   Patient Safety Culture" + std::string(8, ' ') +
                            "    1.5"
                            "    12.0"
                            "   $ 45.00"
                            "   MC";
  const std::string second = "10/06/2019   Pharmacology Review" + std::string(11, ' ') +
                             "    0.3"
                             "     0.0"
                             "      0.00"
                             "   CEMO";
  const std::string printed = afterFirstHeader(pages, header);
  EXPECT_EQ(printed, at(5, first) + at(5, second));
  // The printed line, not the expectation: all four columns fill the 75 after the margin.
  const std::size_t secondLine = printed.find("\r\n") + 2;
  // Measured on the second line because its four-letter code fills the last column: 10 + 3 + 30 +
  // 7 + 8 + 10 + 7 is 75. Codes are not padded, so the first line, with MC, is two shorter.
  EXPECT_EQ(printed.size() - secondLine, 4u + 75u + 2u) << printed;
}

TEST(PrintedPages, RecordsWithoutOptionalColumnsAreDateGapAndPaddedName) {
  PrintedPages pages(PrintLayout{}, noFlags(), kDate);
  pages.startFirstPage();
  const std::size_t header = pages.bytes().size();
  pages.printRecord(course("Ethics"));
  EXPECT_EQ(afterFirstHeader(pages, header),
            at(5, "09/04/2020" + std::string(35, ' ') + "Ethics" + std::string(24, ' ')));
}

// Blankness decides whether the line is printed, but the text itself is not trimmed: three blanks
// print nothing, while "  kept as stored  " keeps its blanks from column 20 on. A printed remark
// counts as a second line on the page.
TEST(PrintedPages, RemarksLineOnlyUnderItsFlagAndOnlyWhenNotBlank) {
  struct Case {
    const char* flag;
    std::string remarks;
    std::string expectedRemarksLine;
  };
  const Case cases[] = {
      {"X", "state-mandated topic", at(20, "state-mandated topic")},
      {"X", "  kept as stored  ", at(20, "  kept as stored  ")},
      {"X", "   ", ""},
      {"X", "", ""},
      {" ", "state-mandated topic", ""},
  };
  for (const Case& c : cases) {
    ProgramOptions o = noFlags();
    o.printRemarks = c.flag;
    PrintedPages pages(PrintLayout{}, o, kDate);
    pages.startFirstPage();
    const std::size_t header = pages.bytes().size();
    const int before = pages.pageLineCount();
    pages.printRecord(course("Ethics", c.remarks));
    const std::string line =
        at(5, "09/04/2020" + std::string(35, ' ') + "Ethics" + std::string(24, ' '));
    EXPECT_EQ(afterFirstHeader(pages, header), line + c.expectedRemarksLine) << c.remarks;
    EXPECT_EQ(pages.pageLineCount(), before + (c.expectedRemarksLine.empty() ? 1 : 2)) << c.remarks;
  }
}

// Page 1 with no personal line starts records at counter 12, so 49 one-line records
// bring it to 61; a page break comes before a record once the counter is above 60 for a
// one-line record or above 59 for a two-line one.
TEST(PrintedPages, PageBreaksAtTheBoundaryForOneAndTwoLineRecords) {
  struct Case {
    const char* name;
    // Added to the starting counter of 12, 48 records make 60 and 49 make 61. Room is checked
    // ahead of a record with both its lines counted, which keeps a remark on the same page as its
    // course.
    int oneLineRecordsBefore;
    bool lastHasRemarks;
    bool breaks;
  };
  const Case cases[] = {
      {"one-line record at counter 60 fits", 48, false, false},
      {"one-line record at counter 61 breaks", 49, false, true},
      {"two-line record at counter 59 fits", 47, true, false},
      {"two-line record at counter 60 breaks", 48, true, true},
  };
  for (const Case& c : cases) {
    ProgramOptions o = noFlags();
    o.printCosts = "X";
    o.printRemarks = "X";
    PrintedPages pages(PrintLayout{}, o, kDate);
    pages.startFirstPage();
    ASSERT_EQ(pages.pageLineCount(), 12);
    for (int i = 0; i < c.oneLineRecordsBefore; ++i) pages.printRecord(course("Course"));
    const std::size_t before = pages.bytes().size();
    pages.printRecord(course("Last", c.lastHasRemarks ? "a remark" : ""));

    // Takes in the break as well, since printRecord writes the closing rule and the next page's
    // heading before the record itself.
    const std::string last = pages.bytes().substr(before);
    const std::string lastLine =
        "09/04/2020" + std::string(14, ' ') + "Last" + std::string(26, ' ') + std::string(14, ' ');
    const std::string remarks = c.lastHasRemarks ? at(20, "a remark") : "";
    if (c.breaks) {
      // Rule, form feed without a line end, the later page's block, and a new first
      // line with the dollar sign.
      const std::string expected = kRule + "\f\r\n\r\n\r\n" + at(5, kDate).substr(0, 17) +
                                   std::string(72 - 17, ' ') + "Page  2 \r\n" + "\r\n" + kRule +
                                   at(5, pages.columns().columnHeading) + kRule +
                                   at(5, lastLine + "$ 45.00") + remarks;
      EXPECT_EQ(last, expected) << c.name;
      EXPECT_EQ(pages.pageNumber(), 2) << c.name;
      // A later page has no title: three margin lines, the page line, a blank line and three
      // heading lines make 8, and the margin counted again gives 11. The record then adds its one
      // or two lines.
      EXPECT_EQ(pages.pageLineCount(), 11 + (c.lastHasRemarks ? 2 : 1)) << c.name;
    } else {
      EXPECT_EQ(last, at(5, lastLine + "  45.00") + remarks) << c.name;
      EXPECT_EQ(pages.pageNumber(), 1) << c.name;
    }
  }
}

// The page line is padded to 72 columns and the page text follows at its full length: "Page  2 "
// has 8 characters and ends in column 80, "Page  10 " has 9 and ends in 81. Pages 1 to 9 take 49 +
// 8 * 50 = 449 records, so one more opens page 10.
TEST(PrintedPages, PageTenAndLaterRunToColumnEightyOne) {
  PrintedPages pages(PrintLayout{}, noFlags(), kDate);
  pages.startFirstPage();
  // 49 records on page 1, then 50 on every later page (counter 11 to 60).
  for (int i = 0; i < 49 + 8 * 50 + 1; ++i) pages.printRecord(course("Course"));
  ASSERT_EQ(pages.pageNumber(), 10);
  const std::string pageLine =
      "    " + kDate + std::string(72 - 4 - kDate.size(), ' ') + "Page  10 \r\n";
  // Searching from the end finds the form feed of page 10, not those of pages 2 to 9. It and the
  // three CR LF pairs are 7 bytes, and the page line starts right behind them.
  const std::size_t found = pages.bytes().rfind("\f\r\n\r\n\r\n");
  ASSERT_NE(found, std::string::npos);
  EXPECT_EQ(pages.bytes().substr(found + 7, pageLine.size()), pageLine);
  const std::size_t lineStart = found + 7;
  EXPECT_EQ(pages.bytes().find("\r\n", lineStart) - lineStart, 81u) << "the printed page line";
}

// The course count is printed even when units, hours and costs are off. Values are right-aligned
// to column 63: 18 + 12 + 26 + 7 characters for units, 18 + 11 + 24 + 10 for cost. Two records of
// 1.5 units and 12 hours make 3.0 and 24.0, and 45.5 + 1045 prints as 1,090.50 with a comma for
// the thousands.
TEST(PrintedPages, TotalsBlockFollowsItsFlagsAndEndsWithRuleFormFeedAndLineEnd) {
  struct Case {
    const char* units;
    const char* hours;
    const char* costs;
    std::vector<std::string> lines;
  };
  const std::string courses =
      at(19, "Total Courses:").substr(0, 32) + std::string(26, ' ') + "    2\r\n";
  const Case cases[] = {
      {" ", " ", " ", {courses}},
      {"X",
       " ",
       " ",
       {courses, std::string(18, ' ') + "Total Units:" + std::string(26, ' ') + "    3.0\r\n"}},
      {" ",
       "X",
       " ",
       {courses, std::string(18, ' ') + "Total Hours:" + std::string(25, ' ') + "    24.0\r\n"}},
      {" ",
       " ",
       "X",
       {courses, std::string(18, ' ') + "Total Cost:" + std::string(24, ' ') + " $1,090.50\r\n"}},
      {"X",
       "X",
       "X",
       {courses, std::string(18, ' ') + "Total Units:" + std::string(26, ' ') + "    3.0\r\n",
        std::string(18, ' ') + "Total Hours:" + std::string(25, ' ') + "    24.0\r\n",
        std::string(18, ' ') + "Total Cost:" + std::string(24, ' ') + " $1,090.50\r\n"}},
  };
  for (const Case& c : cases) {
    ProgramOptions o = noFlags();
    o.printTotals = "X";
    o.printUnits = c.units;
    o.printHours = c.hours;
    o.printCosts = c.costs;
    PrintedPages pages(PrintLayout{}, o, kDate);
    pages.startFirstPage();
    ReportTotals totals;
    for (const CourseRecord& r : {course("One", "", "45.5"), course("Two", "", "1045")}) {
      pages.printRecord(r);
      // The sums are kept by the caller and handed to finish, so a record that is printed but not
      // added here would be missing from the totals.
      totals.add(r);
    }
    const std::size_t before = pages.bytes().size();
    EXPECT_TRUE(pages.finish(totals));

    std::string expected = kRule;
    for (const std::string& line : c.lines) expected += line;
    expected += "    " + std::string(75, '=') + "\f\r\n";
    EXPECT_EQ(pages.bytes().substr(before), expected) << c.units << c.hours << c.costs;
    // Every printed value ends in column 63 (the lines between the rules).
    std::istringstream printed(pages.bytes().substr(before + kRule.size()));
    // getline drops the LF but leaves the CR, so a line ending in column 63 has 64 characters. The
    // first line with an equals sign is the closing rule and ends the loop.
    for (std::string line; std::getline(printed, line) && line.find('=') == std::string::npos;)
      EXPECT_EQ(line.size(), 63u + 1u) << "63 columns and the CR: " << line;
  }
}

// finish returns true when it printed totals and false when it did not. Totals handed in while the
// flag is off are ignored, and the form feed that closes a totals block is left out as well.
TEST(PrintedPages, WithoutTotalsTheReportEndsWithTheRuleAlone) {
  PrintedPages pages(PrintLayout{}, noFlags(), kDate);
  pages.startFirstPage();
  pages.printRecord(course("One"));
  const std::size_t before = pages.bytes().size();
  ReportTotals totals;
  totals.add(course("One"));
  EXPECT_FALSE(pages.finish(totals));
  EXPECT_EQ(pages.bytes().substr(before), kRule);
  EXPECT_EQ(pages.bytes().find('\f'), std::string::npos);
}

// With k columns the totals need the counter at most 66 - k. On the program's own page a
// record never leaves it above 61, so they always fit there; a page with a smaller top
// margin shows the other branch: the totals go on a page of their own whose heading block
// has no column heading and whose counter gets no heading addition.
TEST(PrintedPages, TotalsThatDoNotFitStartAPageWithoutColumnHeading) {
  struct Case {
    int records;
    bool newPage;
  };
  // Top margin 2, all four columns (k = 5): records start at counter 10 and the totals
  // fit up to counter 61.
  const Case cases[] = {{51, false}, {52, true}};
  for (const Case& c : cases) {
    ProgramOptions o = noFlags();
    o.printUnits = o.printHours = o.printCosts = o.printCodes = "X";
    o.printTotals = "X";
    PrintLayout margin2;
    margin2.topMargin = 2;
    PrintedPages pages(margin2, o, kDate);
    pages.startFirstPage();
    // Two margin lines, three for the title block, three for the heading and the margin again make
    // 10. The record counts in the table hold for this start alone, so another value ends the test
    // here.
    ASSERT_EQ(pages.pageLineCount(), 10);
    ReportTotals totals;
    // 51 records bring the counter to 61, the last value at which the totals fit: 66 - 5. The 52nd
    // still goes on page 1 and makes it 62, so the page break comes from finish and not from
    // printRecord.
    for (int i = 0; i < c.records; ++i) {
      pages.printRecord(course("Course"));
      totals.add(course("Course"));
    }
    const std::size_t before = pages.bytes().size();
    pages.finish(totals);
    const std::string end = pages.bytes().substr(before);
    const std::string courses = std::string(18, ' ') + "Total Courses:" + std::string(26, ' ') +
                                "   " + std::to_string(c.records) + "\r\n";
    if (c.newPage) {
      const std::string pageStart = kRule + "\f\r\n\r\n" + "    " + kDate +
                                    std::string(72 - 17, ' ') + "Page  2 \r\n\r\n" + kRule;
      EXPECT_EQ(end.substr(0, pageStart.size() + courses.size()), pageStart + courses);
      EXPECT_EQ(pages.pageNumber(), 2);
      // Two margin lines, the page line and the blank line after it make 4; the rule and the
      // totals lines below are not counted.
      EXPECT_EQ(pages.pageLineCount(), 4);
    } else {
      EXPECT_EQ(end.substr(0, kRule.size() + courses.size()), kRule + courses);
      EXPECT_EQ(pages.pageNumber(), 1);
    }
  }
}

}  // namespace
}  // namespace korvanel
