/*
 * Turns the text of a CSV file into course records, collecting a reason for each row it refuses
 * instead of stopping at the first. The header is read once into a layout that says which cell
 * holds which field. Every later row that is not blank is then put through that layout: its field
 * texts are converted to code page 437 and checked one by one, then the date and the values are
 * checked. The helpers hand back either a result or a reason as text, and coursesFromCsv puts the
 * line number in front of that reason.
 */
#include "commands/csv_courses.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <variant>

#include "commands/command_line.hpp"
#include "commands/csv.hpp"
#include "core/numeric_text.hpp"
#include "core/record_rules.hpp"
#include "platform/cp437.hpp"
#include "records/record_form.hpp"
#include "ui/field_editor.hpp"

namespace korvanel::commands {

namespace {

// The columns a header may name, and where each goes among the record's nine texts.
struct ColumnName {
  std::string_view name;
  int field;  // 0-8 as in a CourseRecord; -1 for the ISO or MM/DD/YYYY date
};
constexpr std::array<ColumnName, 10> kColumns = {{
    {"date", -1},
    {"month", 0},
    {"day", 1},
    {"year", 2},
    {"course", 3},
    {"units", 4},
    {"hours", 5},
    {"cost", 6},
    {"codes", 7},
    {"remarks", 8},
}};
// Indexed by the field numbers of the column table above, as are the form's class and width
// arrays, so all of them must keep the same order.
constexpr std::array<std::string_view, 9> kFieldNames = {
    "month", "day", "year", "course", "units", "hours", "cost", "codes", "remarks"};

// Where each column stands in the file's rows (-1: absent).
struct Layout {
  int date = -1;
  std::array<int, 9> fields{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::size_t width = 0;  // the header's number of fields
};

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string knownColumns() {
  std::string list;
  for (const ColumnName& column : kColumns) {
    if (!list.empty()) list += ", ";
    list += column.name;
  }
  return list;
}

// The header's columns, or the reason the header cannot be used.
std::variant<Layout, std::string> readHeader(const CsvRow& header) {
  if (!header.problem.empty()) return header.problem;
  Layout layout;
  layout.width = header.fields.size();
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = lowerAscii(trimBlanks(header.fields[i]));
    const auto known = std::find_if(kColumns.begin(), kColumns.end(),
                                    [&](const ColumnName& c) { return c.name == name; });
    if (known == kColumns.end()) {
      return "unknown column '" + name + "' (the columns are " + knownColumns() + ")";
    }
    // A reference to the place this column fills, so one test catches a repeated date column as
    // well as any other repeated column; -1 there means still free.
    int& slot =
        known->field < 0 ? layout.date : layout.fields[static_cast<std::size_t>(known->field)];
    if (slot >= 0) return "the column '" + name + "' is named twice";
    slot = static_cast<int>(i);
  }
  // Counts the date parts present. Month and day without year gives 2, which is refused below just
  // as 0 is when there is no date column.
  const int parts = (layout.fields[0] >= 0) + (layout.fields[1] >= 0) + (layout.fields[2] >= 0);
  if (layout.date >= 0 && parts > 0) {
    return "the date is given twice: a date column and month, day or year columns";
  }
  if (layout.date < 0 && parts < 3) {
    return "no date column: name a column date, or the three columns month, day and year";
  }
  return layout;
}

// One cell in code page 437, or nothing with `problem` saying why it cannot be.
std::optional<std::string> cellText(std::string_view utf8, std::string_view column,
                                    std::string& problem) {
  cp437::Utf8Problem bad;
  std::optional<std::string> text = cp437::fromUtf8Exact(utf8, &bad);
  if (text) return text;
  // Without a code point the bytes themselves could not be decoded, so there is no character to
  // show.
  if (!bad.codePoint) {
    problem = std::string(column) + ": not valid UTF-8";
    return std::nullopt;
  }
  std::string shown;
  cp437::appendUtf8(shown, *bad.codePoint);
  // Holds the longest form, such as U+10FFFF, with its terminating zero; shorter numbers are
  // padded to four digits, as in U+00AD.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*bad.codePoint));
  problem = std::string(column) + ": the character " + shown + " (" + code +
            ") has no place in code page 437";
  return std::nullopt;
}

// The reason a field's text breaks the form's rules for it, or nothing.
std::optional<std::string> fieldProblem(std::string_view text, std::size_t field) {
  const std::string column(kFieldNames[field]);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\r') return column + ": holds a line break, which a course cannot hold";
    if (c < 32 || c == 127) return column + ": holds a control character";
    if (c == '"') return column + ": holds a double quote, which a course cannot hold";
    // Characters above ASCII are code page 437 letters and signs, taken by text fields.
    const bool accepted = c >= 128 ? kRecordFieldClasses[field] == input_class::text
                                   : acceptsCharacter(kRecordFieldClasses[field], c);
    if (!accepted) {
      if (kRecordFieldClasses[field] == input_class::digits) return column + ": only digits";
      return column + " '" + std::string(text) + "': only digits and a decimal point";
    }
  }
  // Only the length is judged without the outer blanks; the character checks above saw them too.
  const std::string trimmed = trimBlanks(text);
  const auto width = static_cast<std::size_t>(kRecordFieldWidths[field]);
  // Hours the program computed from the units may be longer than the field, as stored.
  const bool computedHours = field == 5 && trimmed == decimalText(numericValue(trimmed));
  if (trimmed.size() > width && !computedHours) {
    return column + ": longer than " + std::to_string(width) + " characters";
  }
  return std::nullopt;
}

std::string valueProblemText(ValueProblem problem) {
  switch (problem) {
    case ValueProblem::none:
      return {};
    case ValueProblem::units:
      return "units: more than 99.9";
    case ValueProblem::hours:
      return "hours: more than 999.9";
    case ValueProblem::cost:
      break;
  }
  return "cost: 999.99 or more";
}

bool allBlank(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return trimBlanks(f).empty(); });
}

// The course a row gives, by the record form's rules, or the reason it is refused.
std::variant<CourseRecord, std::string> courseFromRow(const CsvRow& row, const Layout& layout,
                                                      float factor) {
  if (!row.problem.empty()) return row.problem;
  // Each cell index in the layout is below width, so this equality also keeps the lookups below
  // within the row. Short rows are refused, not padded.
  if (row.fields.size() != layout.width) {
    return "has " + std::to_string(row.fields.size()) + " fields, the header has " +
           std::to_string(layout.width);
  }
  std::array<std::string, 9> texts;
  for (std::size_t f = 0; f < texts.size(); ++f) {
    // An absent column leaves its text empty, and the later checks and the stored record see it
    // that way.
    if (layout.fields[f] < 0) continue;
    std::string problem;
    auto cell =
        cellText(row.fields[static_cast<std::size_t>(layout.fields[f])], kFieldNames[f], problem);
    if (!cell) return problem;
    texts[f] = std::move(*cell);
    // Checked on the converted text, where one character is one byte, so that the width counts
    // characters.
    if (auto problem = fieldProblem(texts[f], f)) return *problem;
  }
  if (layout.date >= 0) {
    // The date cell stays in UTF-8 and skips the cell checks; what goes into the texts is the
    // parser's own month, day and year.
    const std::string date = trimBlanks(row.fields[static_cast<std::size_t>(layout.date)]);
    if (date.empty()) return std::string("no date");
    const DateParse parsed = parseCourseDate(date);
    if (!parsed.date) return "date " + date + ": " + parsed.problem;
    texts[0] = parsed.date->month;
    texts[1] = parsed.date->day;
    texts[2] = parsed.date->year;
  } else {
    // All three parts blank is reported as a missing date; with only some of them blank the row
    // goes on to the date rule instead.
    if (trimBlanks(texts[0]).empty() && trimBlanks(texts[1]).empty() &&
        trimBlanks(texts[2]).empty()) {
      return std::string("no date");
    }
    const DateProblem problem =
        checkCourseDate(numericValue(texts[0]), numericValue(texts[1]), numericValue(texts[2]));
    if (problem != DateProblem::none) {
      return "date " + trimBlanks(texts[0]) + "/" + trimBlanks(texts[1]) + "/" +
             trimBlanks(texts[2]) + ": " + dateProblemText(problem);
    }
  }
  const ValueProblem limits = checkCourseValues(texts[4], texts[5], texts[6]);
  if (limits != ValueProblem::none) return valueProblemText(limits);
  const CourseRecord typed{texts[0], texts[1], texts[2], texts[3], texts[4],
                           texts[5], texts[6], texts[7], texts[8]};
  // Only hours left empty are computed; hours given, "0.0" included, stay as given.
  const bool hoursEmpty = trimBlanks(texts[5]).empty();
  return recordFromTexts(typed, hoursEmpty ? factor : 0.0f);
}

}  // namespace

CsvCourses coursesFromCsv(std::string_view text, float unitsToHoursFactor) {
  CsvCourses result;
  // Left in place, the mark would become part of the first column name, and the header would be
  // refused for an unknown column.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvReader reader(text, detectSeparator(text));
  const std::optional<CsvRow> header = reader.next();
  if (!header) {
    result.headerProblem = "empty, no header line";
    return result;
  }
  auto layout = readHeader(*header);
  if (layout.index() == 1) {
    result.headerProblem = "line " + std::to_string(header->line) + ": " + std::get<1>(layout);
    return result;
  }
  while (const std::optional<CsvRow> row = reader.next()) {
    // A row of bare separators such as ,,, is passed over before its width is compared. A row with
    // broken quoting is reported even if its fields look blank.
    if (row->problem.empty() && allBlank(row->fields)) continue;
    auto course = courseFromRow(*row, std::get<0>(layout), unitsToHoursFactor);
    if (course.index() == 1) {
      result.refused.push_back("line " + std::to_string(row->line) + ": " + std::get<1>(course));
    } else {
      result.courses.push_back(std::move(std::get<0>(course)));
    }
  }
  return result;
}

}  // namespace korvanel::commands
