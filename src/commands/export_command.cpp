/*
 * Writes the selected courses as CSV, to standard output in pieces or to a named file in one
 * replacement. Arguments, filters, the output name and the data directory are settled first; then
 * an unfinished move, or an output that is one of the program's own files, ends the run before a
 * course is read. Each selected record is appended to one text that starts with the header line,
 * and a single scratch string serves the date and the fields of every record.
 */
#include <sys/stat.h>

#include <array>
#include <string>

#include "commands/commands.hpp"
#include "commands/csv.hpp"
#include "core/options_file.hpp"
#include "platform/cp437.hpp"
#include "platform/error_locations.hpp"
#include "platform/posix_files.hpp"
#include "records/record_file.hpp"
#include "reports/text_file_report.hpp"

namespace korvanel::commands {

namespace {

constexpr std::string_view kHelp =
    "Usage: korvanel export [--archive] [--from DATE] [--to DATE] [--codes CODES]\n"
    "                       [--output FILE] [DIR]\n"
    "Write the courses of the data file (or the archive) as CSV: a header line, then one\n"
    "line per course in file order, UTF-8, CR LF; columns date (YYYY-MM-DD), course,\n"
    "units, hours, cost, codes, remarks, the numbers exactly as stored.\n"
    "\n"
    "  --archive        export the archive (korvanel.arc) instead of the data file\n"
    "  --from DATE      only courses on or after DATE (MM/DD/YYYY or YYYY-MM-DD)\n"
    "  --to DATE        only courses on or before DATE\n"
    "  --codes CODES    only courses that carry every one of the code characters\n"
    "                   (case-sensitive, at most 5), as the code filter selects them\n"
    "  --output FILE    write FILE (replaced whole, never one of KORVANEL's own files)\n"
    "                   instead of standard output\n"
    "  -h, --help       show this help\n"
    "\n"
    "DIR is the data directory, chosen as `korvanel [DIR]` chooses it.\n";

// The third member is left out and so false: giving one of these options twice is a usage error.
constexpr std::array<OptionSpec, 5> kOptions = {{
    {"--archive", false},
    {"--from", true},
    {"--to", true},
    {"--codes", true},
    {"--output", true},
}};

// Pieces of this size go to standard output as they are made, so an archive of any size
// streams through.
constexpr std::size_t kFlushSize = 1 << 16;

// One field in UTF-8; `scratch` is reused so that a long export allocates nothing per
// field.
void appendField(std::string& out, std::string_view cp437Text, std::string& scratch) {
  scratch.clear();
  cp437::appendDocumentUtf8(scratch, cp437Text);
  appendCsvField(out, scratch);
}

void appendCourse(std::string& out, const CourseRecord& r, std::string& scratch) {
  // A hand-edited file may hold anything in a date, so it is quoted like any field.
  std::string& date = scratch;
  // This is the scratch string under another name, so the date must be appended before the loop,
  // where appendField clears it. Year 2024, month 03 and day 05 give 2024-03-05.
  date.assign(r.year).append("-").append(r.month).append("-").append(r.day);
  appendCsvField(out, cp437::documentToUtf8(date));
  // The order must match the header line that exportCommand puts first.
  for (const std::string* field :
       {&r.courseName, &r.units, &r.hours, &r.cost, &r.codes, &r.remarks}) {
    out.push_back(',');
    appendField(out, *field, scratch);
  }
  out += "\r\n";
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // stat follows symbolic links, so a link to a file, symbolic or hard, counts as that file. An
  // output that does not exist yet fails the first call and matches nothing.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The export may go anywhere but over one of the program's files: by its name in any
// directory, or by being the same file as one of the data directory's under another name.
void refuseOwnFile(const std::string& output, const std::string& directory, Files& dataFiles) {
  const std::string name = splitPath(output).second;
  // Split at the last dot: korvanel.arc gives korvanel and arc. A name without a dot skips the
  // reserved-name test and is judged only by the file comparison.
  const std::size_t dot = name.rfind('.');
  const bool reservedName =
      dot != std::string::npos && isReservedReportName(name.substr(0, dot), name.substr(dot + 1));
  bool sameAsOwn = false;
  for (const char* own : {kDataFileName, kArchiveFileName, kBackupFileName, kOptionsFileName}) {
    if (const auto onDisk = dataFiles.find(own)) {
      sameAsOwn = sameAsOwn || sameFile(output, directory + "/" + *onDisk);
    }
  }
  if (reservedName || sameAsOwn) {
    throw CommandFailure(output + ": is one of KORVANEL's own files; choose another name");
  }
}

}  // namespace

int exportCommand(std::span<const std::string> args, CommandIo& io) {
  const std::optional<ParsedArguments> given = argumentsOrHelp(args, kOptions, kHelp, io);
  if (!given) return 0;
  const ParsedArguments& parsed = *given;
  FilterSettings filters = commandFilters(parsed);
  const std::optional<std::string> output = parsed.value("--output");
  if (output && (output->empty() || output->back() == '/')) {
    throw UsageError("--output needs a file name");
  }
  const std::string directory = dataDirectory(parsed.operands, io);
  PosixFiles files(directory);
  refuseDuringMove(files, directory);
  if (output) refuseOwnFile(*output, directory, files);

  const char* source = parsed.has("--archive") ? kArchiveFileName : kDataFileName;
  // With no course selected the result is still this header line.
  std::string csv = "date,course,units,hours,cost,codes,remarks\r\n";
  int count = 0;
  std::string scratch;
  forEachSelectedCourse(files, directory, source, filters, loc::exportRead,
                        [&](const CourseRecord& record) {
                          appendCourse(csv, record, scratch);
                          ++count;
                          // Only standard output is fed in pieces; a named file is replaced in one
                          // go and needs the whole text kept until the end.
                          if (!output && csv.size() >= kFlushSize) {
                            io.out.write(csv);
                            csv.clear();
                          }
                        });
  if (!output) {
    // What is left since the last full piece, or everything if that size was not reached.
    io.out.write(csv);
    return 0;
  }
  const auto [outputDirectory, outputName] = splitPath(*output);
  struct stat info {};
  if (::stat(outputDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    throw CommandFailure(*output + ": no such directory " + outputDirectory);
  }
  PosixFiles outputFiles(outputDirectory);
  outputFiles.replace(outputName, csv, loc::exportWrite);
  // The count goes to standard output only on this path, where it cannot mix with the CSV.
  io.out.write(coursesText(count) + " written to " + *output + "\n");
  return 0;
}

}  // namespace korvanel::commands
