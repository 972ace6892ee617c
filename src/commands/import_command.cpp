#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "commands/commands.hpp"
#include "commands/csv.hpp"
#include "core/numeric_text.hpp"
#include "core/options_file.hpp"
#include "core/program_options.hpp"
#include "platform/cp437.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/posix_files.hpp"
#include "records/record_file.hpp"
#include "records/record_form.hpp"
#include "shell/instance_lock.hpp"
#include "ui/field_editor.hpp"

namespace korvanel::commands {

namespace {

constexpr std::string_view kHelp =
    "Usage: korvanel import [--dry-run] FILE [DIR]\n"
    "Append the courses of the CSV file FILE to the data file, in file order: all of them,\n"
    "or none when any row is refused. FILE is what `korvanel export` writes or what a\n"
    "spreadsheet saves: a header line naming the columns (any order, any case): date\n"
    "(YYYY-MM-DD or MM/DD/YYYY) or month, day and year; course, units, hours, cost,\n"
    "codes, remarks. Fields separated by ',' or ';' (as the header shows), quoted where\n"
    "needed; UTF-8, with or without a byte-order mark; LF or CR LF.\n"
    "\n"
    "Every row is checked as the record form checks a course (a date from 1901 to 2099;\n"
    "units at most 99.9, hours 999.9, cost below 999.99; the form's field widths; no\n"
    "double quote; characters that code page 437 holds). Each refused row is reported\n"
    "with its line number. Hours left empty are computed from the units when a\n"
    "units-to-hours factor is set. The data file holds at most 300 courses.\n"
    "\n"
    "  --dry-run        check everything and report, but write nothing\n"
    "  -h, --help       show this help\n"
    "\n"
    "DIR is the data directory, chosen as `korvanel [DIR]` chooses it. Refused while\n"
    "KORVANEL runs there.\n";

constexpr std::array<OptionSpec, 1> kOptions = {{{"--dry-run", false}}};

// A file this large cannot be a list of courses that would fit the data file.
constexpr std::size_t kCsvCap = 64u * 1024u * 1024u;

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
    int& slot =
        known->field < 0 ? layout.date : layout.fields[static_cast<std::size_t>(known->field)];
    if (slot >= 0) return "the column '" + name + "' is named twice";
    slot = static_cast<int>(i);
  }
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
  if (!bad.codePoint) {
    problem = std::string(column) + ": not valid UTF-8";
    return std::nullopt;
  }
  std::string shown;
  cp437::appendUtf8(shown, *bad.codePoint);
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
  if (row.fields.size() != layout.width) {
    return "has " + std::to_string(row.fields.size()) + " fields, the header has " +
           std::to_string(layout.width);
  }
  std::array<std::string, 9> texts;
  for (std::size_t f = 0; f < texts.size(); ++f) {
    if (layout.fields[f] < 0) continue;
    std::string problem;
    auto cell =
        cellText(row.fields[static_cast<std::size_t>(layout.fields[f])], kFieldNames[f], problem);
    if (!cell) return problem;
    texts[f] = std::move(*cell);
    if (auto problem = fieldProblem(texts[f], f)) return *problem;
  }
  if (layout.date >= 0) {
    const std::string date = trimBlanks(row.fields[static_cast<std::size_t>(layout.date)]);
    if (date.empty()) return std::string("no date");
    const DateParse parsed = parseCourseDate(date);
    if (!parsed.date) return "date " + date + ": " + parsed.problem;
    texts[0] = parsed.date->month;
    texts[1] = parsed.date->day;
    texts[2] = parsed.date->year;
  } else {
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

std::string readCsvFile(const std::string& path) {
  const auto [directory, name] = splitPath(path);
  PosixFiles files(directory);
  if (!files.exists(name)) throw CommandFailure(path + ": no such file");
  std::unique_ptr<FileStream> stream = files.openStream(name, loc::importRead);
  std::string bytes;
  char buffer[1 << 16];
  while (const std::size_t n = stream->read(buffer, sizeof buffer)) {
    bytes.append(buffer, n);
    if (bytes.size() > kCsvCap) throw CommandFailure(path + ": too large for a list of courses");
  }
  return bytes;
}

// How many courses the data file holds now; refuses a data file that takes no appends,
// and a missing one whose backup still holds courses (the full-screen program asks about
// restoring them first).
int heldCourses(Files& files, const std::string& directory) {
  const std::string dataPath = directory + "/" + kDataFileName;
  if (!files.exists(kDataFileName)) {
    if (files.exists(kBackupFileName)) {
      RecordFileReader backup(files, kBackupFileName, loc::importCheckData);
      if (backup.next()) {
        throw CommandFailure(dataPath + " is missing but " + kBackupFileName +
                             " holds courses; start korvanel there to restore them first");
      }
    }
    return 0;
  }
  RecordFileReader reader(files, kDataFileName, loc::importCheckData);
  int held = 0;
  while (reader.next()) ++held;
  if (reader.damagedAfterEndMark()) {
    throw CommandFailure(dataPath +
                         ": holds data after its end-of-file mark (Ctrl-Z); courses appended "
                         "there could never be read, so nothing is imported");
  }
  return held;
}

}  // namespace

int importCommand(std::span<const std::string> args, CommandIo& io) {
  const std::optional<ParsedArguments> given = argumentsOrHelp(args, kOptions, kHelp, io);
  if (!given) return 0;
  const ParsedArguments& parsed = *given;
  if (parsed.operands.empty()) throw UsageError("name the CSV file to import");
  if (parsed.operands.front().empty()) throw UsageError("the file name is empty");
  const std::string csvPath = parsed.operands.front();
  const std::vector<std::string> rest(parsed.operands.begin() + 1, parsed.operands.end());
  const std::string directory = dataDirectory(rest, io);
  const bool dryRun = parsed.has("--dry-run");

  // Held for the whole run, so the full-screen program cannot start in between.
  const auto lock = lockDataDirectory(directory);

  PosixFiles files(directory);
  ProgramOptions options;
  const float factor = loadOptions(files, options) ? options.unitsToHoursFactor : 0.0f;

  std::string text = readCsvFile(csvPath);
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  CsvReader reader(text, detectSeparator(text));
  const std::optional<CsvRow> header = reader.next();
  if (!header) throw CommandFailure(csvPath + ": empty, no header line");
  auto layout = readHeader(*header);
  if (layout.index() == 1) {
    throw CommandFailure(csvPath + ": line " + std::to_string(header->line) + ": " +
                         std::get<1>(layout));
  }

  std::string lines;
  int good = 0;
  int bad = 0;
  while (const std::optional<CsvRow> row = reader.next()) {
    if (row->problem.empty() && allBlank(row->fields)) continue;
    auto course = courseFromRow(*row, std::get<0>(layout), factor);
    if (course.index() == 1) {
      io.err.write(csvPath + ": line " + std::to_string(row->line) + ": " + std::get<1>(course) +
                   "\n");
      ++bad;
      continue;
    }
    lines += writeRecordLine(std::get<0>(course));
    ++good;
  }
  if (bad > 0) {
    throw CommandFailure("nothing imported: " + std::to_string(bad) + " of " +
                         std::to_string(good + bad) + " rows refused");
  }
  if (good == 0) throw CommandFailure(csvPath + ": holds no courses");

  const int held = heldCourses(files, directory);
  if (held + good > kRecordCapacity) {
    const int room = std::max(0, kRecordCapacity - held);
    throw CommandFailure("nothing imported: the data file holds " + coursesText(held) +
                         " and takes at most " + std::to_string(kRecordCapacity) + "; " +
                         std::to_string(room) + " of the " + std::to_string(good) +
                         " would still fit");
  }
  const std::string target = directory + "/" + kDataFileName;
  if (dryRun) {
    io.out.write(coursesText(good) + " would be imported into " + target + " (" +
                 coursesText(held) + " there now); nothing written\n");
    return 0;
  }
  requireWritable(files, directory, {kDataFileName});
  // One write, all or nothing: appended to the data file, or a new data file made whole.
  if (files.exists(kDataFileName)) {
    files.append(kDataFileName, lines, loc::importAppend);
  } else {
    files.replace(kDataFileName, lines, loc::importAppend);
  }
  io.out.write(coursesText(good) + " imported into " + target + " (" + coursesText(held + good) +
               " there now)\n");
  return 0;
}

}  // namespace korvanel::commands
