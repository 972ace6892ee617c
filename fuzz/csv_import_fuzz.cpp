// Feeds arbitrary bytes to the import's reading of a CSV file. Whatever the bytes, every
// course it takes must be one the record form could have stored (a valid date, numbers
// within their limits, no double quote or control character), must come back unchanged
// when written as a record line and read again, and every row is either taken or refused
// with its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/csv_courses.hpp"
#include "core/numeric_text.hpp"
#include "core/record_rules.hpp"
#include "records/record_file.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool storable(const std::string& text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c == '"') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvanel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const commands::CsvCourses read = commands::coursesFromCsv(text, 1.2f);
  if (!read.headerProblem.empty()) check(read.courses.empty() && read.refused.empty());
  for (const std::string& refused : read.refused) check(refused.starts_with("line "));
  for (const CourseRecord& c : read.courses) {
    check(checkCourseDate(numericValue(c.month), numericValue(c.day), numericValue(c.year)) ==
          DateProblem::none);
    check(c.month.size() == 2 && c.day.size() == 2 && c.year.size() == 4);
    check(checkCourseValues(c.units, c.hours, c.cost) == ValueProblem::none);
    for (const std::string* field :
         {&c.courseName, &c.units, &c.hours, &c.cost, &c.codes, &c.remarks}) {
      check(storable(*field));
    }
    const std::string line = writeRecordLine(c);
    RecordReader reader(line);
    const auto back = reader.readRecordLine(1);
    check(back.has_value() && *back == c);
  }
  return 0;
}
