/*
 * Turns a command's arguments into checked settings and holds the steps commands share around the
 * data directory. Arguments are first parted into options and operands, and later helpers read
 * dates, code filters and the directory from that result. Trouble in what the user typed is thrown
 * as UsageError, trouble in the environment or on disk as CommandFailure. A command that changes
 * files follows a fixed order, as archiveCommand does: take the lock and keep it, settle an
 * unfinished move, and only then read the files, check that they can be written and change them.
 */
#include "commands/command_line.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/numeric_text.hpp"
#include "core/record_filters.hpp"
#include "platform/cp437.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/files.hpp"
#include "records/archive_move.hpp"
#include "records/record_file.hpp"
#include "shell/instance_lock.hpp"

namespace korvanel::commands {

namespace {

// The pointer returned points into the caller's option table, so it is valid only as long as that
// table is; null means the name is not in it.
const OptionSpec* findSpec(std::span<const OptionSpec> specs, std::string_view name) {
  for (const OptionSpec& spec : specs) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// Empty text counts as not digits, and parseCourseDate relies on this to refuse a missing part.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The three parts of "A<sep>B<sep>C", or nothing when the separator is not there twice.
std::optional<std::array<std::string_view, 3>> threeParts(std::string_view text, char sep) {
  const std::size_t first = text.find(sep);
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(sep, first + 1);
  // A third separator is refused as well, so "1/2/2020/5" is not read as a date with a strange
  // year. The parts themselves may still be empty, as in "//".
  if (second == std::string_view::npos || text.find(sep, second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return std::array<std::string_view, 3>{
      text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
}

// The fallback reason for an error that brings no detail of its own; an unlisted number gets the
// general sentence, so the result is never empty.
std::string reasonOf(int number) {
  switch (number) {
    case errnum::fileNotFound:
      return "no such file";
    case errnum::permissionDenied:
      return "permission denied";
    case errnum::diskFull:
      return "the disk is full";
    case errnum::inputPastEnd:
      return "the file ends inside a course, or holds data after its end-of-file mark";
    case errnum::pathFileAccess:
      return "not a plain file, or not usable";
    case errnum::pathNotFound:
      return "no such directory";
    case errnum::badFileName:
      return "not a valid file name";
    case errnum::deviceIo:
      return "the disk did not confirm the write";
    case errnum::tooManyFiles:
      return "too many open files";
    default:
      return "the file could not be used";
  }
}

}  // namespace

bool ParsedArguments::has(std::string_view name) const {
  for (const auto& option : options) {
    if (option.first == name) return true;
  }
  return false;
}

// The last occurrence wins. This matters only for an option marked repeatable, since
// parseArguments refuses a second use of the others; values() gives them all in the order typed.
std::optional<std::string> ParsedArguments::value(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& option : options) {
    if (option.first == name) found = option.second;
  }
  return found;
}

std::vector<std::string> ParsedArguments::values(std::string_view name) const {
  std::vector<std::string> found;
  for (const auto& option : options) {
    if (option.first == name) found.push_back(option.second);
  }
  return found;
}

// Goes through the arguments once, left to right, and throws UsageError at the first one it cannot
// accept. Options and operands may be mixed in any order.
ParsedArguments parseArguments(std::span<const std::string> args,
                               std::span<const OptionSpec> specs) {
  ParsedArguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Everything behind "--" is an operand, even when it starts with a dash; the + 1 leaves out
      // the "--" itself.
      parsed.operands.insert(parsed.operands.end(), args.begin() + static_cast<long>(i) + 1,
                             args.end());
      break;
    }
    if (arg == "-h" || arg == "--help") {
      parsed.help = true;
      continue;
    }
    // An empty argument and a lone "-" are operands too; dataDirectory refuses the empty one
    // later.
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    // Without an equals sign find gives npos and substr then takes the whole argument.
    // "--before=2020-01-31" gives the name "--before", and the value is cut out below.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // Only names with two dashes are looked up, so a short option other than -h ends as unknown.
    // The name must match in full; abbreviations are not accepted.
    const OptionSpec* spec = arg.starts_with("--") ? findSpec(specs, name) : nullptr;
    if (spec == nullptr) throw UsageError("unknown option '" + name + "'");
    std::string value;
    if (spec->takesValue) {
      if (equals != std::string::npos) {
        // "--codes=" gives an empty value, which passes here; refusing it is left to the code that
        // reads the option.
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so in "--before --dry-run" the second
        // word becomes the value. Moving i keeps the loop from reading it again.
        value = args[++i];
      } else {
        throw UsageError("the option " + name + " needs a value");
      }
    } else if (equals != std::string::npos) {
      throw UsageError("the option " + name + " takes no value");
    }
    if (!spec->repeatable && parsed.has(name)) {
      throw UsageError("the option " + name + " can be given only once");
    }
    parsed.options.emplace_back(name, std::move(value));
  }
  return parsed;
}

// An empty result means the help has been written and the caller should end with success. Help is
// shown only after all arguments have parsed, so a wrong option beside --help still throws.
std::optional<ParsedArguments> argumentsOrHelp(std::span<const std::string> args,
                                               std::span<const OptionSpec> specs,
                                               std::string_view help, CommandIo& io) {
  ParsedArguments parsed = parseArguments(args, specs);
  if (!parsed.help) return parsed;
  io.out.write(help);
  return std::nullopt;
}

std::string dateProblemText(DateProblem problem) {
  switch (problem) {
    case DateProblem::none:
      return {};
    case DateProblem::month:
      return "the month must be 1 to 12";
    case DateProblem::day:
      return "that month has no such day";
    case DateProblem::leapYear:
      return "February has no such day in that year";
    case DateProblem::year:
      // The year's text stands after the switch, so that the function also returns something for a
      // value outside the listed ones.
      break;
  }
  return "the year must be 1901 to 2099";
}

DateParse parseCourseDate(std::string_view text) {
  std::string_view month;
  std::string_view day;
  std::string_view year;
  if (const auto us = threeParts(text, '/')) {
    month = (*us)[0];
    day = (*us)[1];
    year = (*us)[2];
  } else if (const auto iso = threeParts(text, '-')) {
    year = (*iso)[0];
    month = (*iso)[1];
    day = (*iso)[2];
  }
  // Text that fits neither form leaves the three views empty and is refused here. One-digit months
  // and days pass, so "1/5/2020" is accepted, but the year needs four digits. The limits on length
  // also keep the numbers small before they are converted.
  if (!allDigits(month) || !allDigits(day) || !allDigits(year) || month.size() > 2 ||
      day.size() > 2 || year.size() != 4) {
    return {std::nullopt, "not a date (MM/DD/YYYY or YYYY-MM-DD)"};
  }
  const DateProblem problem =
      checkCourseDate(numericValue(month), numericValue(day), numericValue(year));
  if (problem != DateProblem::none) return {std::nullopt, dateProblemText(problem)};
  return {normaliseFilterDate(month, day, year), {}};
}

FilterDate dateOption(std::string_view option, std::string_view text) {
  DateParse parsed = parseCourseDate(text);
  if (!parsed.date) {
    throw UsageError(std::string(option) + " " + std::string(text) + ": " + parsed.problem);
  }
  return *parsed.date;
}

std::string cp437Option(std::string_view option, std::string_view text) {
  std::optional<std::string> converted = cp437::fromUtf8Exact(text);
  if (!converted) {
    throw UsageError(std::string(option) + " " + std::string(text) +
                     ": holds a character that code page 437 cannot hold");
  }
  return *converted;
}

FilterSettings commandFilters(const ParsedArguments& parsed) {
  FilterSettings filters;
  const std::optional<std::string> from = parsed.value("--from");
  const std::optional<std::string> to = parsed.value("--to");
  if (from || to) {
    if (from) {
      const FilterDate begin = dateOption("--from", *from);
      filters.beginMonth = begin.month;
      filters.beginDay = begin.day;
      filters.beginYear = begin.year;
    }
    if (to) {
      const FilterDate end = dateOption("--to", *to);
      filters.endMonth = end.month;
      filters.endDay = end.day;
      filters.endYear = end.year;
    }
    // The texts compare in date order because year comes first and the parts have fixed widths:
    // "20240131" sorts before "20240201". When only one option is given, the other side is the
    // bound FilterSettings starts with.
    const std::string lower = filters.beginYear + filters.beginMonth + filters.beginDay;
    const std::string upper = filters.endYear + filters.endMonth + filters.endDay;
    if (lower > upper) throw UsageError("the date given by --to is before the one of --from");
    filters.dateFilterText = lower + "-" + upper;
  }
  if (const std::optional<std::string> codes = parsed.value("--codes")) {
    std::string code = cp437Option("--codes", *codes);
    // As the code filter form keeps it: trailing blanks go, leading ones stay.
    while (!code.empty() && code.back() == ' ') code.pop_back();
    if (code.empty()) throw UsageError("--codes needs at least one code character");
    // Counted after the conversion to code page 437, where a character is one byte, so an accented
    // letter that takes two bytes in UTF-8 counts once.
    if (code.size() > 5) throw UsageError("--codes takes at most 5 characters");
    filters.codeFilter = code;
    filters.codeFilterText = code;
  }
  return filters;
}

// An operand wins over the default directory, and the current directory is used only when the
// command has no default at all. A default that is present but empty means HOME was not set.
std::string dataDirectory(const std::vector<std::string>& operands, const CommandIo& io) {
  if (operands.size() > 1) throw UsageError("only one data directory can be named");
  std::string directory;
  if (!operands.empty()) {
    directory = operands.front();
    if (directory.empty()) throw UsageError("the data directory name is empty");
  } else if (io.defaultDirectory) {
    directory = *io.defaultDirectory;
    if (directory.empty()) {
      throw CommandFailure("HOME is not set; name the data directory: korvanel VERB ... DIR");
    }
  } else {
    directory = ".";
  }
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) {
    // Kept at once, since building the message texts could overwrite errno.
    const int err = errno;
    if (err == ENOENT) throw CommandFailure(directory + ": no such data directory");
    throw CommandFailure(directory + ": " + std::strerror(err));
  }
  if (!S_ISDIR(info.st_mode)) throw CommandFailure(directory + " is not a directory");
  return directory;
}

std::string fileErrorText(const KorvanelError& error) {
  // The message is "error N at L: [PATH][: detail]"; the path is what the user knows, and
  // a detail given there is more exact than the number's reason. A failure that carries
  // only the program's name of its file gets that name in front.
  std::string_view what = error.what();
  // With the number for a full disk, "error N at L: /d/F" leaves the subject "/d/F", which has no
  // detail, and the result is "/d/F: the disk is full (error N)".
  const std::size_t colon = what.find(": ");
  std::string subject = colon == std::string_view::npos ? "" : std::string(what.substr(colon + 2));
  // A slash is the sign that the subject already names a path. Without one, the file name is put
  // in front: "F" and "some detail" become "F: some detail", which then counts as detailed below.
  if (!error.file().empty() && subject.find('/') == std::string::npos) {
    subject = error.file() + (subject.empty() ? "" : ": " + subject);
  }
  const std::string number = " (error " + std::to_string(error.number()) + ")";
  // A damaged record file's detail says where the grammar broke, not what that means.
  const bool detailed =
      subject.find(": ") != std::string::npos && error.number() != errnum::inputPastEnd;
  if (detailed) return subject + number;
  return (subject.empty() ? "" : subject + ": ") + reasonOf(error.number()) + number;
}

// Courses are handed over one at a time in file order, and the reference is valid only during the
// call, so take must copy what it keeps. If the reader throws on a damaged file, the courses
// before the damage have already been handed over.
void forEachSelectedCourse(Files& files, std::string_view directory, std::string_view name,
                           FilterSettings& filters, int location,
                           const std::function<void(const CourseRecord&)>& take) {
  if (!files.exists(name)) {
    throw CommandFailure(std::string(directory) + "/" + std::string(name) + ": no such file");
  }
  RecordFileReader reader(files, name, location);
  while (const std::optional<CourseRecord> record = reader.next()) {
    if (testRecordFilters(filters, *record)) take(*record);
  }
}

void requireWritable(Files& files, const std::string& directory,
                     std::initializer_list<std::string_view> names) {
  // Creating or replacing a file needs write and search permission on the directory, whatever the
  // permissions of the file itself.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    throw CommandFailure(directory + ": cannot write in the data directory: " +
                         std::strerror(errno) + "; nothing changed");
  }
  for (const std::string_view name : names) {
    const std::optional<std::string> onDisk = files.find(name);
    // A file that does not exist yet is no obstacle; the directory check covers creating it.
    if (!onDisk) continue;
    const std::string path = directory + "/" + *onDisk;
    struct stat info {};
    // The mode bits are tested besides access because access grants root writing even to a file
    // marked read-only.
    const bool writable = ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) != 0 &&
                          ::access(path.c_str(), W_OK) == 0;
    if (!writable) throw CommandFailure(path + ": the file is read-only; nothing changed");
  }
}

// The caller must keep the returned object for as long as it works on the files; a result that is
// dropped ends the hold.
std::unique_ptr<InstanceLock> lockDataDirectory(const std::string& directory) {
  auto lock = std::make_unique<InstanceLock>(directory);
  if (lock->status() != InstanceLock::Status::Acquired) {
    throw CommandFailure(lock->message(directory));
  }
  return lock;
}

// Call it with the directory locked and before reading the files, because recovery may change both
// of them. Returning normally means the command may go on; only an archive that could not be cut
// back stops it.
void finishInterruptedMove(Files& files, CommandIo& io) {
  using Outcome = ArchiveRecovery::Outcome;
  const ArchiveRecovery recovery = recoverArchiveMove(files, loc::commandRecoverMove);
  std::string said;
  switch (recovery.outcome) {
    case Outcome::NoJournal:
      return;
    case Outcome::Completed:
      said =
          "the last move to the archive was interrupted after the data file was saved; it "
          "is now complete, these courses are in the archive only:";
      break;
    case Outcome::Undone:
      said =
          "the last move to the archive was interrupted before the data file was saved; the "
          "archive is back as it was, these courses are in the data file only:";
      break;
    case Outcome::LeftAsFound:
      said =
          "the last move to the archive was interrupted and a file was changed since; both "
          "are left as they are, check in which of the two these courses are:";
      break;
    case Outcome::NotCutBack:
      throw CommandFailure(
          "the last move to the archive was interrupted and the archive could not be cut back "
          "(error " +
          std::to_string(recovery.errorNumber) +
          "): its courses are in both files; nothing is changed until that is mended");
    case Outcome::KeepBackup:
      // The note is for the full-screen program's next start, which makes the backup.
      noteBackupToKeep(files, loc::commandRecoverMove);
      return;
    case Outcome::Unreadable:
      said =
          "the journal of an interrupted move to the archive could not be read; it was "
          "removed, no other file was changed";
      break;
  }
  for (const std::string& course : recovery.courses) said += "\n  " + course;
  // The report goes to the error stream, so the command's own output stays free of it.
  io.err.write("korvanel: " + said + "\n");
}

void refuseDuringMove(Files& files, const std::string& directory) {
  if (moveUnfinished(files, loc::commandRecoverMove)) {
    throw CommandFailure(directory +
                         ": a move to the archive is unfinished (korvanel.jnl); start korvanel "
                         "there, or run korvanel archive, to finish it first");
  }
}

// A dry run promises to write nothing, so it cannot finish the move and refuses instead of
// reporting on files that are halfway through one.
void settleUnfinishedMove(Files& files, const std::string& directory, bool dryRun, CommandIo& io) {
  if (dryRun) {
    refuseDuringMove(files, directory);
  } else {
    finishInterruptedMove(files, io);
  }
}

std::string coursesText(int n) {
  return std::to_string(n) + (n == 1 ? " course" : " courses");
}

// "a.csv" gives "." and "a.csv", "d/a.csv" gives "d" and "a.csv", and "/a.csv" gives "/" and
// "a.csv". A path that ends in a slash gives an empty file name.
std::pair<std::string, std::string> splitPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  std::string directory(path.substr(0, slash));
  if (directory.empty()) directory = "/";
  return {directory, std::string(path.substr(slash + 1))};
}

}  // namespace korvanel::commands
