#include <array>
#include <string>

#include "commands/commands.hpp"
#include "core/numeric_text.hpp"
#include "core/record_filters.hpp"
#include "platform/error_locations.hpp"
#include "platform/posix_files.hpp"
#include "records/archive_move.hpp"
#include "records/record_file.hpp"
#include "shell/instance_lock.hpp"

namespace korvanel::commands {

namespace {

constexpr std::string_view kHelp =
    "Usage: korvanel archive --before DATE [--codes CODES] [--dry-run] [DIR]\n"
    "Move the courses dated before DATE (MM/DD/YYYY or YYYY-MM-DD; DATE itself stays)\n"
    "from the data file to the end of the archive, in file order, as the Archive screen\n"
    "does: one transaction across the two files, completed or undone by the next start\n"
    "when it is interrupted. Works on a data file of any size, also one over the 300\n"
    "courses the screens can change.\n"
    "\n"
    "  --before DATE    move the courses dated before DATE\n"
    "  --codes CODES    only those that also carry every one of the code characters\n"
    "  --dry-run        report what would be moved, write nothing\n"
    "  -h, --help       show this help\n"
    "\n"
    "DIR is the data directory, chosen as `korvanel [DIR]` chooses it. Refused while\n"
    "KORVANEL runs there, and while the archive holds data after an end-of-file mark.\n";

constexpr std::array<OptionSpec, 3> kOptions = {{
    {"--before", true},
    {"--codes", true},
    {"--dry-run", false},
}};

std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// The calendar day before `date` (which is valid and after 01/01/1901), so that "before
// DATE" is the filters' inclusive range that ends the day before.
FilterDate previousDay(const FilterDate& date) {
  int month = static_cast<int>(numericValue(date.month));
  int day = static_cast<int>(numericValue(date.day));
  int year = static_cast<int>(numericValue(date.year));
  if (--day == 0) {
    if (--month == 0) {
      month = 12;
      --year;
    }
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    day = kDays[static_cast<std::size_t>(month - 1)];
    // Divisibility by 4 alone is the calendar rule within 1901-2099.
    if (month == 2 && year % 4 == 0) day = 29;
  }
  return FilterDate{twoDigits(month), twoDigits(day), std::to_string(year)};
}

// The data file's record lines parted into those the filters move and those that stay.
struct PartedLines {
  std::string moved;
  std::string kept;
  int movedCount = 0;
  int keptCount = 0;
};

PartedLines partDataFile(PosixFiles& files, FilterSettings& filters, const std::string& dataPath) {
  PartedLines parted;
  RecordFileReader reader(files, kDataFileName, loc::archiveCommandRead);
  while (const std::optional<CourseRecord> record = reader.next()) {
    if (testRecordFilters(filters, *record)) {
      parted.moved += writeRecordLine(*record);
      ++parted.movedCount;
    } else {
      parted.kept += writeRecordLine(*record);
      ++parted.keptCount;
    }
  }
  // Replacing such a file would drop whatever stands behind its mark.
  if (reader.damagedAfterEndMark()) {
    throw CommandFailure(dataPath +
                         ": holds data after its end-of-file mark (Ctrl-Z); nothing is moved "
                         "until it is mended");
  }
  return parted;
}

// "Before DATE" as the filters' inclusive range that ends the day before.
void endBefore(FilterSettings& filters, const FilterDate& before) {
  const FilterDate last = previousDay(before);
  filters.endMonth = last.month;
  filters.endDay = last.day;
  filters.endYear = last.year;
  filters.dateFilterText = "before " + before.key();
}

void refuseDamagedArchive(PosixFiles& files, const std::string& archivePath) {
  if (recordFileDamagedAfterEndMark(files, kArchiveFileName, loc::archiveCheck)) {
    throw CommandFailure(archivePath +
                         ": holds data after its end-of-file mark (Ctrl-Z); courses archived now "
                         "could never be read back, so nothing is moved until it is mended");
  }
}

}  // namespace

int archiveCommand(std::span<const std::string> args, CommandIo& io) {
  const std::optional<ParsedArguments> given = argumentsOrHelp(args, kOptions, kHelp, io);
  if (!given) return 0;
  const ParsedArguments& parsed = *given;
  const std::optional<std::string> beforeText = parsed.value("--before");
  if (!beforeText) throw UsageError("say which courses to move: --before DATE");
  const FilterDate before = dateOption("--before", *beforeText);
  FilterSettings filters = commandFilters(parsed);
  const std::string directory = dataDirectory(parsed.operands, io);
  const bool dryRun = parsed.has("--dry-run");

  // Held for the whole run, so the full-screen program cannot start in between.
  const auto lock = lockDataDirectory(directory);
  PosixFiles files(directory);
  settleUnfinishedMove(files, directory, dryRun, io);
  const std::string dataPath = directory + "/" + kDataFileName;
  const std::string archivePath = directory + "/" + kArchiveFileName;

  refuseDamagedArchive(files, archivePath);
  if (before.key() == "19010101") {
    io.out.write("no course is dated before 01/01/1901; nothing to move\n");
    return 0;
  }
  endBefore(filters, before);

  if (!files.exists(kDataFileName)) throw CommandFailure(dataPath + ": no such file");
  // Taken before the data file is read, so that a change made meanwhile is refused.
  ArchiveMove move;
  move.dataSeen = files.identify(kDataFileName, loc::archiveCommandRead);
  PartedLines parted = partDataFile(files, filters, dataPath);
  const std::string shownDate = before.month + "/" + before.day + "/" + before.year;
  if (parted.movedCount == 0) {
    io.out.write("no course to move: none dated before " + shownDate +
                 (isCodeFilterSet(filters) ? " carries the codes " + filters.codeFilter : "") +
                 "\n");
    return 0;
  }
  if (dryRun) {
    io.out.write(coursesText(parted.movedCount) + " would be moved to " + archivePath + "; " +
                 coursesText(parted.keptCount) + " would stay; nothing written\n");
    return 0;
  }
  requireWritable(files, directory, {kArchiveFileName, kDataFileName});
  // A missing archive is made empty first, as the full-screen program's start makes it.
  files.createIfMissing(kArchiveFileName, loc::archiveAppend);
  move.archiveSeen = files.identify(kArchiveFileName, loc::archiveAppend);
  // One transaction across the two files, as the Archive screen moves courses.
  move.movedLines = std::move(parted.moved);
  move.keptLines = std::move(parted.kept);
  moveToArchive(files, move);
  io.out.write(coursesText(parted.movedCount) + " moved to " + archivePath + "; " +
               coursesText(parted.keptCount) + " left in " + dataPath + "\n");
  return 0;
}

}  // namespace korvanel::commands
