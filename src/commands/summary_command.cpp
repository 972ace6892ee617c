/*
 * Totals the courses of a period, overall and for each code character, and compares the sums with
 * the amounts the user needs. Dates and needs are taken from the arguments before the directory is
 * opened, so a malformed need fails before any course is read. A single callback then adds each
 * selected record, from the data file and optionally the archive, to one set of running totals.
 * The table and the verdicts both come from those totals, and the overall verdict becomes the exit
 * status.
 */
#include <array>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "core/numeric_text.hpp"
#include "platform/cp437.hpp"
#include "platform/error_locations.hpp"
#include "platform/posix_files.hpp"
#include "records/record_file.hpp"
#include "reports/report_pass.hpp"
#include "ui/field_editor.hpp"
#include "ui/masks.hpp"

namespace korvanel::commands {

namespace {

constexpr std::string_view kHelp =
    "Usage: korvanel summary [--archive] --from DATE --to DATE [--need HOURS]\n"
    "                        [--need-code CODE=HOURS]... [--units] [DIR]\n"
    "Total the courses dated from --from to --to (both included; MM/DD/YYYY or\n"
    "YYYY-MM-DD) of the data file: the number of courses, units, hours and cost, in all\n"
    "and for each code character. The sums are those of the quick totals screen.\n"
    "\n"
    "  --archive               count the courses of the archive (korvanel.arc) too\n"
    "  --need HOURS            the hours needed in the period, in all\n"
    "  --need-code CODE=HOURS  the hours needed of courses carrying the code character\n"
    "                          CODE (case-sensitive); may be given more than once\n"
    "  --units                 the needs are CE units, not hours\n"
    "  -h, --help              show this help\n"
    "\n"
    "With needs, each is shown as met or with what is still missing, and a last line\n"
    "says \"met\" or \"short\". Exit status: 0 when every need is met, 1 when one is short\n"
    "(or the run failed), 2 on a usage error.\n"
    "\n"
    "DIR is the data directory, chosen as `korvanel [DIR]` chooses it.\n";

// The second value marks an option that is followed by a value, the third one that may be
// repeated; needsOf reads the repeated one with values() rather than value().
constexpr std::array<OptionSpec, 6> kOptions = {{
    {"--archive", false},
    {"--from", true},
    {"--to", true},
    {"--need", true},
    {"--need-code", true, true},
    {"--units", false},
}};

// One requirement to compare with the totals. The code is a code page 437 byte, as in the records,
// and is turned into UTF-8 only for output.
struct Need {
  std::optional<char> code;  // none: all courses
  // Hours, or units under --units; the choice holds for the whole run and is made in appendNeeds.
  double amount = 0;
  std::string shown;  // as the user wrote it, for the message
};

// A need's amount: digits with at most one decimal point.
double amountOf(std::string_view option, std::string_view text) {
  bool point = false;
  // Also serves as the verdict: a wrong character resets it, so "12x" and "1.2.3" fail although
  // digits were seen, and "" and "." fail because none were. "2." and ".5" pass.
  bool digit = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else {
      digit = false;
      break;
    }
  }
  if (!digit) {
    throw UsageError(std::string(option) + " " + std::string(text) + ": not a number");
  }
  // numericValue alone would be too lenient: it skips blanks, takes a sign and stops quietly at a
  // stray character. The loop above has ruled all of these out.
  return numericValue(text);
}

// The overall need comes first, then the code needs; appendNeeds prints them in this order.
std::vector<Need> needsOf(const ParsedArguments& parsed) {
  std::vector<Need> needs;
  if (const auto need = parsed.value("--need")) {
    needs.push_back(Need{std::nullopt, amountOf("--need", *need), *need});
  }
  for (const std::string& given : parsed.values("--need-code")) {
    // The last '=' separates the parts, so '=' can itself be a code: "==2" gives code "=" and
    // amount "2".
    const std::size_t equals = given.rfind('=');
    if (equals == std::string::npos) {
      throw UsageError("--need-code " + given + ": give CODE=HOURS, for example E=2");
    }
    // Converted before the length test, so that an accented letter, several bytes in UTF-8, counts
    // as one character.
    const std::string code = cp437Option("--need-code", given.substr(0, equals));
    // A blank is refused because the totals skip blanks in a record's codes and so never have an
    // entry for one.
    if (code.size() != 1 || code == " ") {
      throw UsageError("--need-code " + given + ": CODE is one code character");
    }
    const std::string amount = given.substr(equals + 1);
    needs.push_back(Need{code[0], amountOf("--need-code", amount), amount});
  }
  return needs;
}

std::string utf8(std::string_view cp437Text) {
  return cp437::documentToUtf8(cp437Text);
}

// The label is filled or cut to 14 places and the masks add 10, 12, 12 and 16, so the columns end
// at 24, 36, 48 and 64, matching the heading in summaryCommand.
std::string totalsLine(std::string_view label, const ReportTotals& t) {
  std::string line(label);
  line.resize(14, ' ');
  return line + formatWithMask("##########", t.count) +
         formatWithMask("##########.#", t.unitsTotal) +
         formatWithMask("##########.#", t.hoursTotal) +
         formatWithMask("#############.##", t.costTotal) + "\n";
}

// To a tenth, as the totals show units and hours.
std::string tenths(double value) {
  return trimBlanks(formatWithMask("##########.#", value));
}

std::string dateText(const FilterSettings& f, bool begin) {
  return begin ? f.beginMonth + "/" + f.beginDay + "/" + f.beginYear
               : f.endMonth + "/" + f.endDay + "/" + f.endYear;
}

using CodeTotals = std::map<unsigned char, ReportTotals>;

// Adds a line for each need, then whether all are met; returns whether they are.
bool appendNeeds(std::string& text, const std::vector<Need>& needs, const ReportTotals& all,
                 const CodeTotals& byCode, bool units) {
  // Stays true when there are no needs, so a plain summary exits with 0.
  bool met = true;
  if (!needs.empty()) text += "\n";
  for (const Need& need : needs) {
    // Zero totals for a code that no selected course carries: such a need is reported with its
    // full amount missing.
    const ReportTotals none;
    const ReportTotals* totals = &all;
    if (need.code) {
      // The cast must match the one used when the map is filled; where char is signed, codes above
      // 127 would otherwise be negative.
      const auto found = byCode.find(static_cast<unsigned char>(*need.code));
      totals = found == byCode.end() ? &none : &found->second;
    }
    // Compared as shown, to a tenth: a float sum of 29.999998 is the 30.0 the user reads.
    const double have = numericValue(tenths(units ? totals->unitsTotal : totals->hoursTotal));
    const std::string what = std::string(units ? "units" : "hours") +
                             (need.code ? " of code " + utf8(std::string(1, *need.code)) : "");
    text += "Need " + need.shown + " " + what + ": have " + tenths(have);
    // Both sides come from numericValue, so a need of 12.3 and a total shown as 12.3 are the same
    // double and count as met. With 30 needed and 27.5 there, 2.5 is missing.
    if (have >= need.amount) {
      text += ", met\n";
    } else {
      met = false;
      text += ", missing " + tenths(need.amount - have) + "\n";
    }
  }
  if (!needs.empty()) text += met ? "met\n" : "short\n";
  return met;
}

}  // namespace

int summaryCommand(std::span<const std::string> args, CommandIo& io) {
  const std::optional<ParsedArguments> given = argumentsOrHelp(args, kOptions, kHelp, io);
  if (!given) return 0;
  const ParsedArguments& parsed = *given;
  if (!parsed.has("--from") || !parsed.has("--to")) {
    throw UsageError("the period is needed: --from DATE --to DATE");
  }
  FilterSettings filters = commandFilters(parsed);
  const std::vector<Need> needs = needsOf(parsed);
  const bool units = parsed.has("--units");
  const std::string directory = dataDirectory(parsed.operands, io);
  PosixFiles files(directory);
  // This command only reads, so it refuses during an unfinished move, where import settles it.
  refuseDuringMove(files, directory);

  const bool withArchive = parsed.has("--archive");
  ReportTotals all;
  CodeTotals byCode;
  // Codes "EA" add the record once to the overall totals and once each to E and A, so the code
  // lines can sum to more than the "All" line.
  const auto take = [&](const CourseRecord& record) {
    all.add(record);
    std::string seen;
    for (const char c : record.codes) {
      // A code carried twice counts the course once, as the code filter selects it.
      if (c == ' ' || seen.find(c) != std::string::npos) continue;
      seen.push_back(c);
      // The first use of a code creates its entry, so the table lists only codes found in the
      // period, in byte order: capitals before small letters.
      byCode[static_cast<unsigned char>(c)].add(record);
    }
  };
  forEachSelectedCourse(files, directory, kDataFileName, filters, loc::summaryRead, take);
  if (withArchive) {
    // The same callback again, so archived courses add to the sums already taken from the data
    // file.
    forEachSelectedCourse(files, directory, kArchiveFileName, filters, loc::summaryRead, take);
  }

  std::string text = "Courses from " + dateText(filters, true) + " to " + dateText(filters, false) +
                     (withArchive ? ", data file and archive" : ", data file") + "\n\n";
  text += "                 Courses       Units       Hours            Cost\n";
  text += totalsLine("All", all);
  for (const auto& [code, totals] : byCode) {
    text += totalsLine("Code " + utf8(std::string(1, static_cast<char>(code))), totals);
  }

  const bool met = appendNeeds(text, needs, all, byCode, units);
  // Written in one piece after all reading is done; a read that throws leaves no partial table
  // behind.
  io.out.write(text);
  return met ? 0 : 1;
}

}  // namespace korvanel::commands
