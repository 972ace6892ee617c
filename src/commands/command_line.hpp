#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/filter_settings.hpp"
#include "core/record_rules.hpp"
#include "core/record_table.hpp"
#include "reports/filter_texts.hpp"

namespace korvanel {

class Files;
class InstanceLock;
class KorvanelError;

namespace commands {

// Where a verb writes: standard output and standard error in the program, strings in
// the tests. A failing write throws, so a full disk behind a redirection is a failed run.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view text) = 0;
};

struct CommandIo {
  TextSink& out;
  TextSink& err;
  // The launcher's choice of data directory for a verb given without DIR: empty when it
  // could choose none (no HOME), nothing when the program was started without it (the
  // current directory then).
  std::optional<std::string> defaultDirectory;
};

// Wrong arguments: exit status 2, with a pointer to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A refused or failed run: exit status 1.
class CommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One option a verb takes: "--name", with a value ("--name VALUE" or "--name=VALUE")
// or without.
struct OptionSpec {
  std::string_view name;
  bool takesValue = false;
  bool repeatable = false;
};

struct ParsedArguments {
  bool help = false;
  // Every option given, in order, with its value (empty for a flag).
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;

  bool has(std::string_view name) const;
  // The value of an option given at most once.
  std::optional<std::string> value(std::string_view name) const;
  std::vector<std::string> values(std::string_view name) const;
};

// Options may come before and between the operands; "--" ends them; "-h" and "--help"
// ask for the verb's help. An unknown option, a missing value or a repeated single
// option is a UsageError.
ParsedArguments parseArguments(std::span<const std::string> args,
                               std::span<const OptionSpec> specs);

// The verb's arguments, or nothing when they ask for help, which is then written.
std::optional<ParsedArguments> argumentsOrHelp(std::span<const std::string> args,
                                               std::span<const OptionSpec> specs,
                                               std::string_view help, CommandIo& io);

// A date as the screens take it, MM/DD/YYYY (month and day of one or two digits), or
// ISO YYYY-MM-DD; checked by the record form's date rule and given with two-digit month
// and day. Without a date, `problem` says why.
struct DateParse {
  std::optional<FilterDate> date;
  std::string problem;
};
DateParse parseCourseDate(std::string_view text);

// A plain-words reason for each date problem ("the month must be 1 to 12").
std::string dateProblemText(DateProblem problem);

// The date of a DATE option, or a UsageError naming the option.
FilterDate dateOption(std::string_view option, std::string_view text);

// A command-line text (UTF-8) in code page 437, or a UsageError naming the option.
std::string cp437Option(std::string_view option, std::string_view text);

// The filters of --from, --to and --codes, set as the filters menu sets them: the date
// range inclusive at both ends (a missing end open, as "Prior to" and "After" leave it),
// the code filter of at most 5 characters. A range that ends before it begins, or an
// empty or over-long code filter, is a UsageError.
FilterSettings commandFilters(const ParsedArguments& parsed);

// The data directory: the one operand, else the launcher's choice, else the current
// directory. It must exist: no verb creates one. More operands are a UsageError.
std::string dataDirectory(const std::vector<std::string>& operands, const CommandIo& io);

// A file error as a user reads it: "PATH: reason (error N)".
std::string fileErrorText(const KorvanelError& error);

// Every course of the record file `name` of the directory that passes the filters, in
// file order, read as a stream (a file of any size). A missing file is a
// CommandFailure; a damaged one throws KorvanelError.
void forEachSelectedCourse(Files& files, std::string_view directory, std::string_view name,
                           FilterSettings& filters, int location,
                           const std::function<void(const CourseRecord&)>& take);

// Refuses, before anything is written, a run whose writes would fail for want of
// permission: each named file of the directory that exists must be writable (its own
// write bits, also for root, as the file service asks), and so must the directory.
void requireWritable(Files& files, const std::string& directory,
                     std::initializer_list<std::string_view> names);

// Keeps the full-screen program (and any other changing verb) out of the directory for
// as long as it is held; refused with the lock's own message while the program runs there.
std::unique_ptr<InstanceLock> lockDataDirectory(const std::string& directory);

// A move to the archive that a killed run left unfinished (its journal still there) is
// completed or undone first, as the full-screen program's start does, and said on
// standard error. The verbs that change files call it with the directory locked; when the
// archive cannot be cut back the courses are in both files and the run is refused.
void finishInterruptedMove(Files& files, CommandIo& io);

// The verbs that only read refuse while a move's journal is there: until the move is
// finished a course may stand in both files, and a total would count it twice.
void refuseDuringMove(Files& files, const std::string& directory);

// For the verbs that change files: a dry run writes nothing, not even the repair of an
// unfinished move, so it refuses like a reading verb; a real run finishes the move first.
void settleUnfinishedMove(Files& files, const std::string& directory, bool dryRun, CommandIo& io);

// "1 course", "64 courses".
std::string coursesText(int n);

// The directory and the name of a path given on the command line ("out.csv" is in ".").
std::pair<std::string, std::string> splitPath(std::string_view path);

}  // namespace commands
}  // namespace korvanel
