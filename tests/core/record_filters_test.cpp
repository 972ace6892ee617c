/*
 * Checks how the code and date filters let a record through or mark it. The first two tests call
 * one filter at a time; the later ones run whole records and table entries through both. An empty
 * mark means the filter passes and SKIP means it rejects, so an entry counts as selected once both
 * its marks are empty.
 */
#include "core/record_filters.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvanel {
namespace {

// Sets the filter characters and their display text alike, because the whole-record functions also
// look at the text: NONE there switches the filter off.
FilterSettings codeFilterOf(const std::string& code) {
  FilterSettings filters;
  filters.codeFilter = code;
  filters.codeFilterText = code;
  return filters;
}

TEST(CodeFilter, EveryFilterCharacterMustOccurInTheCodes) {
  struct Case {
    const char* filter;
    const char* codes;
    bool passes;
  } const cases[] =
      {
          {"AB", "BA", true},      {"AB", "XAB", true},     {"AB", "ABC", true},
          {"AB", "A", false},      {"AB", "ab", false},     {"AB", "", false},
          {"AA", "XA", true},      {"AA", "XB", false},     {"ABCDE", "ABCD", false},
          {" A", "A B", true},     {" A", "AB", false},  // a blank is a character like any other
          {"", "", true},          {"", "XY", true},     // an empty filter passes everything
          {"\xE9", "\xE9x", true}, {"\xE9", "\xC9", false},  // bytes above 127 are compared as
                                                             // bytes
      };
  for (const auto& c : cases) {
    FilterSettings filters = codeFilterOf(c.filter);
    filters.codeResult = c.passes ? "SKIP" : "";  // the test must overwrite the old result
    EXPECT_EQ(testCodeFilter(filters, c.codes), c.passes ? "" : "SKIP")
        << "filter \"" << c.filter << "\" codes \"" << c.codes << "\"";
    EXPECT_EQ(filters.codeResult, c.passes ? "" : "SKIP");
  }
}

// The year has to be compared first, then the month, then the day: 12/31/1995 passes although its
// month and day both exceed those of the end date 07/04/1996.
TEST(DateFilter, BothBoundsAreInclusive) {
  FilterSettings filters;
  filters.beginMonth = "03";
  filters.beginDay = "15";
  filters.beginYear = "1995";
  filters.endMonth = "07";
  filters.endDay = "04";
  filters.endYear = "1996";
  filters.dateFilterText = "March 15, 1995 to July 4, 1996";
  struct Case {
    const char* month;
    const char* day;
    const char* year;
    bool passes;
  } const cases[] = {
      {"03", "15", "1995", true},  {"03", "14", "1995", false}, {"07", "04", "1996", true},
      {"07", "05", "1996", false}, {"12", "31", "1995", true},  {"01", "01", "2000", false},
      {"03", "15", "1994", false},
  };
  for (const auto& c : cases) {
    // Seeds the opposite of the expected mark, so handing back a stale result fails the case.
    filters.dateResult = c.passes ? "SKIP" : "";
    EXPECT_EQ(testDateFilter(filters, c.month, c.day, c.year), c.passes ? "" : "SKIP")
        << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(RecordFilters, OnlySetFiltersTakePartAndOnlyTheirMarksAreWritten) {
  CourseRecord record{"05", "01", "1990", "Course", "1", "10", "5", "XY", ""};

  FilterSettings none;
  EXPECT_TRUE(testRecordFilters(none, record));

  // A code filter whose text reads NONE is no filter at all.
  FilterSettings named = codeFilterOf("NONE");
  EXPECT_TRUE(testRecordFilters(named, record));

  FilterSettings code = codeFilterOf("Z");
  EXPECT_FALSE(testRecordFilters(code, record));
  TableEntry entry{record, "3", "a"};  // letters and numbers left by the record list
  EXPECT_FALSE(markRecordFilters(code, entry));
  EXPECT_EQ(entry.codeMark, "SKIP");
  EXPECT_EQ(entry.dateMark, "3") << "the date filter is not set, so its mark stays";

  FilterSettings date;
  // The record of 05/01/1990 lies past 1989 and is marked; raising the year to 1990 below lets it
  // pass and must also wipe the mark left by the first call.
  date.endYear = "1989";
  date.dateFilterText = "All Prior to December 31, 1989";
  TableEntry dated{record, "", ""};
  EXPECT_FALSE(markRecordFilters(date, dated));
  EXPECT_EQ(dated.dateMark, "SKIP");
  EXPECT_EQ(dated.codeMark, "");
  date.endYear = "1990";
  EXPECT_TRUE(markRecordFilters(date, dated));
  EXPECT_EQ(dated.dateMark, "");
}

TEST(RecordFilters, ClearingMarksSelectsAgain) {
  RecordTable table;
  // The marks follow the record as date mark, then code mark. Clearing code marks frees the second
  // entry, while the first is still held back by its date mark.
  table.entries.push_back({CourseRecord{}, "SKIP", "SKIP"});
  table.entries.push_back({CourseRecord{}, "", "SKIP"});
  clearCodeMarks(table);
  EXPECT_FALSE(isSelected(table.entries[0]));
  EXPECT_TRUE(isSelected(table.entries[1]));
  clearAllMarks(table);
  EXPECT_TRUE(isSelected(table.entries[0]));
}

}  // namespace
}  // namespace korvanel
