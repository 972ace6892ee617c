/*
 * Adds the courses of a CSV file to the data file in a single write at the very end. The command
 * locks the data directory, takes the units-to-hours factor from the options, parses the whole
 * CSV, and only then counts what the data file holds. Each stage throws when something is wrong,
 * so the write is reached only after every check has passed. The helpers share no state and report
 * a refusal by throwing CommandFailure.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "commands/csv_courses.hpp"
#include "core/options_file.hpp"
#include "core/program_options.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/posix_files.hpp"
#include "records/record_file.hpp"
#include "shell/instance_lock.hpp"

namespace korvanel::commands {

namespace {

// The limit of 300 courses is plain text here, while refuseOverCapacity works with
// kRecordCapacity; the two must be changed together.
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

std::string readCsvFile(const std::string& path) {
  // The CSV file may lie anywhere, so its own directory gets a separate PosixFiles, apart from the
  // one for the data directory.
  const auto [directory, name] = splitPath(path);
  PosixFiles files(directory);
  if (!files.exists(name)) throw CommandFailure(path + ": no such file");
  std::unique_ptr<FileStream> stream = files.openStream(name, loc::importRead);
  std::string bytes;
  char buffer[1 << 16];
  // A read of 0 bytes ends the loop; a short read is fine, since only the n bytes received are
  // appended.
  while (const std::size_t n = stream->read(buffer, sizeof buffer)) {
    bytes.append(buffer, n);
    // Tested after each chunk, so an oversized file is given up at most 64 KiB past the cap
    // instead of being read whole into memory.
    if (bytes.size() > kCsvCap) throw CommandFailure(path + ": too large for a list of courses");
  }
  return bytes;
}

// How many courses the data file holds now; refuses a data file that takes no appends,
// and a missing one whose backup still holds courses (the full-screen program asks about
// restoring them first).
int heldCourses(Files& files, const std::string& directory) {
  // For messages only; the Files calls take the bare file name.
  const std::string dataPath = directory + "/" + kDataFileName;
  if (!files.exists(kDataFileName)) {
    if (files.exists(kBackupFileName)) {
      RecordFileReader backup(files, kBackupFileName, loc::importCheckData);
      // One record is enough to refuse. A backup without any falls through to the 0 below, and the
      // import then creates the data file.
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

// All or nothing: refused when the data file's `held` courses and the `good` new ones
// would not all fit.
void refuseOverCapacity(int held, int good) {
  // With a capacity of 300, 290 held and 15 new make 305: refused, and the message says 10 of the
  // 15 would still fit.
  if (held + good > kRecordCapacity) {
    // A data file already over capacity would give a negative room; it is reported as 0.
    const int room = std::max(0, kRecordCapacity - held);
    throw CommandFailure("nothing imported: the data file holds " + coursesText(held) +
                         " and takes at most " + std::to_string(kRecordCapacity) + "; " +
                         std::to_string(room) + " of the " + std::to_string(good) +
                         " would still fit");
  }
}

}  // namespace

int importCommand(std::span<const std::string> args, CommandIo& io) {
  const std::optional<ParsedArguments> given = argumentsOrHelp(args, kOptions, kHelp, io);
  if (!given) return 0;
  const ParsedArguments& parsed = *given;
  if (parsed.operands.empty()) throw UsageError("name the CSV file to import");
  if (parsed.operands.front().empty()) throw UsageError("the file name is empty");
  const std::string csvPath = parsed.operands.front();
  // Without the CSV name, the remaining operands have the form dataDirectory gets from commands
  // that take only DIR. The begin() + 1 relies on the empty list having been refused above.
  const std::vector<std::string> rest(parsed.operands.begin() + 1, parsed.operands.end());
  const std::string directory = dataDirectory(rest, io);
  const bool dryRun = parsed.has("--dry-run");

  // Held for the whole run, so the full-screen program cannot start in between.
  const auto lock = lockDataDirectory(directory);

  PosixFiles files(directory);
  settleUnfinishedMove(files, directory, dryRun, io);
  ProgramOptions options;
  // loadOptions can fail after storing some of the values, so the factor is used only when the
  // whole file was read; otherwise 0 is passed on.
  const float factor = loadOptions(files, options) ? options.unitsToHoursFactor : 0.0f;

  const CsvCourses read = coursesFromCsv(readCsvFile(csvPath), factor);
  if (!read.headerProblem.empty()) throw CommandFailure(csvPath + ": " + read.headerProblem);
  // Every refused row is reported before the throw below, so the user can correct them all in one
  // go.
  for (const std::string& refused : read.refused) io.err.write(csvPath + ": " + refused + "\n");
  const int good = static_cast<int>(read.courses.size());
  const int bad = static_cast<int>(read.refused.size());
  // One refused row stops the import: 3 bad rows beside 47 good ones give "3 of 50 rows refused".
  if (bad > 0) {
    throw CommandFailure("nothing imported: " + std::to_string(bad) + " of " +
                         std::to_string(good + bad) + " rows refused");
  }
  if (good == 0) throw CommandFailure(csvPath + ": holds no courses");
  // All record lines are joined before the data file is touched, so one call can write them.
  std::string lines;
  for (const CourseRecord& course : read.courses) lines += writeRecordLine(course);

  // Counted under the lock taken above, which is still held when the lines are written.
  const int held = heldCourses(files, directory);
  refuseOverCapacity(held, good);
  const std::string target = directory + "/" + kDataFileName;
  // Leaves only after the capacity check, so a dry run refuses for the same rows and the same lack
  // of room as a real import.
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
  // The new total is worked out from the count taken before the write; the data file is not read
  // again.
  io.out.write(coursesText(good) + " imported into " + target + " (" + coursesText(held + good) +
               " there now)\n");
  return 0;
}

}  // namespace korvanel::commands
