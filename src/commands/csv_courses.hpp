#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/record_table.hpp"

namespace korvanel::commands {

// The courses of a CSV file's text, as `korvanel import` takes them: UTF-8 with or
// without a byte-order mark, ',' or ';' as the header shows, the columns found by their
// header names (case-blind, any order), each row checked by the record form's rules and
// stored as the form stores it (hours left empty computed with the units-to-hours factor).
// Rows whose fields are all empty are skipped.
struct CsvCourses {
  // Why the header cannot be used ("line 1: ..."); no row is read then.
  std::string headerProblem;
  std::vector<CourseRecord> courses;
  // "line N: reason" for each refused row, in file order; N as an editor numbers lines.
  std::vector<std::string> refused;
};
CsvCourses coursesFromCsv(std::string_view text, float unitsToHoursFactor);

}  // namespace korvanel::commands
