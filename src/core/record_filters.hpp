#pragma once

#include <string>
#include <string_view>

#include "core/filter_settings.hpp"
#include "core/record_table.hpp"

namespace korvanel {

// The result and mark text of a failed test.
inline constexpr std::string_view kSkip = "SKIP";

// A filter is set exactly when its status text is not "NONE" (so a code filter typed as
// NONE acts as none).
bool isDateFilterSet(const FilterSettings& filters);
bool isCodeFilterSet(const FilterSettings& filters);

// Every character of the code filter must occur somewhere in the codes (byte-exact,
// case-sensitive, repeats need one occurrence). Sets and returns codeResult.
const std::string& testCodeFilter(FilterSettings& filters, std::string_view codes);

// The date year+month+day, compared as text, must lie within the bounds (both
// inclusive). Sets and returns dateResult.
const std::string& testDateFilter(FilterSettings& filters, std::string_view month,
                                  std::string_view day, std::string_view year);

// The per-record test of the report passes: runs each set filter's test; true when the
// record is selected.
bool testRecordFilters(FilterSettings& filters, const CourseRecord& record);

// One step of a table pass (record list, totals, group delete and archive): the set
// filters' results go into the entry's marks, a filter not set leaves its mark alone.
// True when the entry is selected afterwards.
bool markRecordFilters(FilterSettings& filters, TableEntry& entry);

// Selected: neither mark is "SKIP".
bool isSelected(const TableEntry& entry);

// The two ways of removing filters clear the marks they leave behind.
void clearCodeMarks(RecordTable& table);
void clearAllMarks(RecordTable& table);

}  // namespace korvanel
