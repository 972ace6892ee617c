#pragma once

#include <string>
#include <string_view>

#include "core/record_table.hpp"

namespace korvanel {

struct ProgramState;
struct ReportTotals;

// The file-name form, the checks, the counting pass and the text file itself.
void saveReportAsText(ProgramState& state);

// True for the program's own files: KORVANEL with EXE, ERR, IDX, HLP, CFG, DAT, ARC or
// BAK, compared without regard to case or surrounding blanks.
bool isReservedReportName(std::string_view namePart, std::string_view extension);

// The pieces of the text file, each ending in CR LF.
std::string textReportHeading(const ProgramState& state, std::string_view longDate);
std::string textReportRecord(const CourseRecord& record);
std::string textReportTotals(const ReportTotals& totals);

}  // namespace korvanel
