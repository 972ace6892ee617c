/*
 * Decides which course records pass the code and date filters. Each test leaves kSkip or an empty
 * text in the shared FilterSettings. testRecordFilters judges a record straight from those
 * results, while markRecordFilters copies them into the table entry for isSelected to read later.
 */
#include "core/record_filters.hpp"

namespace korvanel {

bool isDateFilterSet(const FilterSettings& filters) {
  return filters.dateFilterText != "NONE";
}

bool isCodeFilterSet(const FilterSettings& filters) {
  return filters.codeFilterText != "NONE";
}

// Each filter character must occur somewhere in the codes, in any order: "AC" passes "CBA" but
// skips "AB". An empty filter passes everything.
const std::string& testCodeFilter(FilterSettings& filters, std::string_view codes) {
  filters.codeResult.clear();
  for (const char c : filters.codeFilter) {
    if (codes.find(c) == std::string_view::npos) {
      filters.codeResult = kSkip;
      break;
    }
  }
  return filters.codeResult;
}

const std::string& testDateFilter(FilterSettings& filters, std::string_view month,
                                  std::string_view day, std::string_view year) {
  std::string key;
  key.reserve(8);
  // Year first makes text order match date order, provided the parts are zero-padded: month "2"
  // would give "2000205", which sorts after "20001231".
  key.append(year).append(month).append(day);
  const std::string lower = filters.beginYear + filters.beginMonth + filters.beginDay;
  const std::string upper = filters.endYear + filters.endMonth + filters.endDay;
  // std::string compares as unsigned bytes, as the text comparison of the file's own
  // character set does.
  if (key < lower || key > upper) {
    filters.dateResult = kSkip;
  } else {
    filters.dateResult.clear();
  }
  return filters.dateResult;
}

bool testRecordFilters(FilterSettings& filters, const CourseRecord& record) {
  if (isCodeFilterSet(filters)) testCodeFilter(filters, record.codes);
  if (isDateFilterSet(filters)) testDateFilter(filters, record.month, record.day, record.year);
  return filters.codeResult != kSkip && filters.dateResult != kSkip;
}

bool markRecordFilters(FilterSettings& filters, TableEntry& entry) {
  const CourseRecord& record = entry.record;
  // An unset filter leaves the entry's old mark alone, and isSelected still counts it until it is
  // cleared.
  if (isCodeFilterSet(filters)) entry.codeMark = testCodeFilter(filters, record.codes);
  if (isDateFilterSet(filters)) {
    entry.dateMark = testDateFilter(filters, record.month, record.day, record.year);
  }
  return isSelected(entry);
}

bool isSelected(const TableEntry& entry) {
  return entry.dateMark != kSkip && entry.codeMark != kSkip;
}

void clearCodeMarks(RecordTable& table) {
  for (TableEntry& entry : table.entries) entry.codeMark.clear();
}

void clearAllMarks(RecordTable& table) {
  for (TableEntry& entry : table.entries) {
    entry.codeMark.clear();
    entry.dateMark.clear();
  }
}

}  // namespace korvanel
