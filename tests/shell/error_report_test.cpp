#include "shell/error_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/numeric_text.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/keyboard.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"
#include "shell/help.hpp"
#include "ui/box.hpp"

namespace korvanel {
namespace {

using testing::rowText;
using testing::TestPlatform;
using testing::textAt;
using testing::Tone;

const std::string kSmallErrorFile =
    "53,\"File not found.\",\"Check the directory.\"\r\n"
    "61,\"Disk full, sorry.\",\"Free some space.\"\r\n"
    "61,\"A second entry for 61\",\"never shown\"\r\n"
    "-1,\"Unexpected error \",\"Please report it.\"\r\n"
    "70,\"After the catch-all\",\"never read\"\r\n";

class ErrorReport : public ::testing::Test {
 protected:
  ErrorReport() {
    // Distinct colours per role, so a text written in the wrong role shows.
    for (int i = 0; i < kColourRoleCount; ++i) {
      state.options.colours.roles[static_cast<std::size_t>(i)] = {i % 16, i % 8};
    }
    state.options.colours[ColourRole::ErrorBox] = {15, 4};
    state.options.colours[ColourRole::ErrorBoxText] = {14, 4};
    state.options.colours[ColourRole::ErrorBoxHighlight] = {12, 4};
  }

  void report(int number, int location) {
    platform.keyboard.pressPlain(key::escape);
    reportError(state, number, location);
    EXPECT_EQ(platform.keyboard.pending(), 0u) << platform.screen.dump();
  }

  std::string screenRow(int row) const { return rowText(platform.screen, row); }
  // The text a row holds where a centred text of `length` cells starts.
  std::string centredAt(int row, std::size_t length) const {
    const int cells = static_cast<int>(length);
    return textAt(platform.screen, row, centreColumn(cells), cells);
  }
  // The box's inner columns of a row, between its borders, without the blanks around.
  std::string insideBox(int row) const {
    std::string text = screenRow(row);
    const auto first = text.find("║");
    const auto last = text.rfind("║");
    if (first == std::string::npos || first == last) return text;
    text = text.substr(first + 3, last - first - 3);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
  }
  const Cell& cell(int row, int column) const { return platform.screen.cell(row, column); }

  TestPlatform platform;
  ProgramState state{platform.platform};
};

TEST_F(ErrorReport, EachErrorShowsItsOwnEntryAndTheCatchAllIsAppendedOnce) {
  platform.dir.writeFile(kErrorMessageFileName, kSmallErrorFile);
  struct Step {
    int number;
    int location;
    const char* first;
    const char* second;
  } const steps[] = {
      {61, 3140, "Disk full, sorry.", "Free some space."},
      {53, 1500, "File not found.", "Check the directory."},
      {53, 1500, "File not found.", "Check the directory."},
      {99, 1200, "Unexpected error 99 at 1200", "Please report it."},
      {70, 5100, "Unexpected error 70 at 5100", "Please report it."},  // entry after the catch-all
      {61, 3150, "Disk full, sorry.", "Free some space."},  // the first entry for 61 only
  };
  for (const auto& s : steps) {
    report(s.number, s.location);
    EXPECT_EQ(centredAt(10, std::string_view(s.first).size()), s.first) << s.number;
    EXPECT_EQ(centredAt(11, std::string_view(s.second).size()), s.second) << s.number;
    EXPECT_EQ(state.errorReport.firstLine, s.first);
    EXPECT_EQ(state.errorReport.secondLine, s.second);
    const std::string reportRow =
        "(Report Error  " + std::to_string(s.number) + "  at  " + std::to_string(s.location) + " )";
    EXPECT_EQ(textAt(platform.screen, 12, 25, static_cast<int>(reportRow.size())), reportRow);
  }
}

// Error 62 from the code that meets each damaged file: the box names that file and what
// can be done with it, never the backup for a file the backup does not hold; where the
// file is not known, the error-message file's advice stands.
TEST_F(ErrorReport, ADamagedFileIsNamedWithWhatCanBeDoneAboutIt) {
  platform.dir.writeFile(kErrorMessageFileName,
                         "62,\"A file ended too soon.\",\"General advice.\"\r\n"
                         "-1,\"Unexpected error \",\"Please report it.\"\r\n");
  const std::string good = "\"03\",\"07\",\"1996\",\"Course\",\"1.5\",\"15\",\"\",\"\",\"\"\r\n";
  const std::string cut = good + "\"01\",\"02\",";
  Files& files = state.platform.files;
  auto readAll = [&files](const char* name) {
    RecordFileReader reader(files, name, loc::textFileRead);
    while (reader.next()) {
    }
  };
  struct Case {
    const char* what;
    std::function<void()> fail;
    const char* advice;
  };
  const Case cases[] = {
      {"an archive cut inside a course, read by a report",
       [&] {
         platform.dir.writeFile("korvanel.arc", cut);
         readAll("korvanel.arc");
       },
       "Leave KORVANEL, then mend KORVANEL.ARC in an editor: no backup holds it."},
      {"an archive from DOS with data after its end mark, appended to",
       [&] {
         std::filesystem::remove(platform.dir.path() / "korvanel.arc");
         platform.dir.writeFile("KORVANEL.ARC", good + "\x1a" + good);
         files.append("korvanel.arc", good, loc::archiveAppend);
       },
       "Leave KORVANEL, then mend KORVANEL.ARC in an editor: no backup holds it."},
      {"a data file cut inside a course",
       [&] {
         platform.dir.writeFile("korvanel.dat", cut);
         readAll("korvanel.dat");
       },
       "Leave KORVANEL, then mend KORVANEL.DAT or copy KORVANEL.BAK over it."},
      {"a backup cut inside a course",
       [&] {
         platform.dir.writeFile("korvanel.bak", cut);
         readAll("korvanel.bak");
       },
       "KORVANEL.BAK is damaged; your courses in KORVANEL.DAT are untouched."},
      {"a help index without the topic",
       [&] {
         platform.dir.writeFile("korvanel.idx", "1,\"OTHER TOPIC\",\"keys\"\r\n");
         findHelpIndexEntry(files, "MAIN MENU");
       },
       "Leave KORVANEL and delete KORVANEL.IDX: korvanel copies it in anew."},
      {"no file named", [] { throw KorvanelError(errnum::inputPastEnd, loc::unknown); },
       "General advice."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.fail();
      ADD_FAILURE() << "no error";
    } catch (const KorvanelError& e) {
      ASSERT_EQ(e.number(), errnum::inputPastEnd) << e.what();
      platform.keyboard.pressPlain(key::escape);
      reportError(state, e.number(), e.location(), adviceFor(e));
      EXPECT_EQ(centredAt(10, 22), "A file ended too soon.") << platform.screen.dump();
      EXPECT_EQ(centredAt(11, std::string_view(c.advice).size()), c.advice)
          << platform.screen.dump();
      EXPECT_LE(std::string_view(c.advice).size(), kMaxErrorLineLength);
    }
  }
  // Another error about a named file keeps its own entry's advice.
  platform.keyboard.pressPlain(key::escape);
  reportError(
      state, errnum::diskFull, loc::archiveAppend,
      adviceFor(KorvanelError(errnum::diskFull, loc::archiveAppend).inFile("korvanel.arc")));
  EXPECT_EQ(centredAt(11, 17), "Please report it.");
}

TEST_F(ErrorReport, NineCharacterLinesGiveAnElevenColumnBox) {
  platform.dir.writeFile(kErrorMessageFileName, "61,\"123456789\",\"abcdefghi\"\r\n");
  report(61, 7026);

  // Box rows 7-13, columns 32-46: blank, border, 11 inner columns, border, blank.
  EXPECT_EQ(textAt(platform.screen, 7, 32, 15), " ╔═══════════╗ ");
  // Rows 8 and 12 carry the title and the report row over the borders.
  for (int row = 9; row <= 11; ++row) {
    EXPECT_EQ(textAt(platform.screen, row, 33, 1), "║") << row;
    EXPECT_EQ(textAt(platform.screen, row, 45, 1), "║") << row;
  }
  EXPECT_EQ(textAt(platform.screen, 13, 32, 15), " ╚═══════════╝ ");
  EXPECT_EQ(cell(7, 32).foreground, 15);

  // Centred: one blank between each line and the borders.
  EXPECT_EQ(textAt(platform.screen, 10, 34, 11), " 123456789 ");
  EXPECT_EQ(textAt(platform.screen, 11, 34, 11), " abcdefghi ");
  EXPECT_EQ(cell(10, 35).foreground, 14);
  // The text blanks start at column 41 - 11 / 2 = 36 and run w - 2 = 9 columns.
  EXPECT_EQ(cell(9, 35).foreground, 15);  // still the box's own colour
  EXPECT_EQ(cell(9, 36).foreground, 14);
  EXPECT_EQ(cell(9, 44).foreground, 14);

  // The report row starts at column 25 and runs past both sides of the box.
  EXPECT_EQ(textAt(platform.screen, 12, 25, 29), "(Report Error  61  at  7026 )");
  EXPECT_EQ(cell(12, 25).foreground, 14);
  EXPECT_EQ(cell(12, 53).foreground, 14);

  // The title blinks in the highlight colours from column 29.
  EXPECT_EQ(textAt(platform.screen, 8, 29, 21), " !!!  E R R O R  !!! ");
  EXPECT_EQ(cell(8, 30).foreground, 12);
  EXPECT_TRUE(cell(8, 30).blink);

  // The ESC box below at row 18.
  EXPECT_EQ(textAt(platform.screen, 19, 30, 20), " Press ESC to Abort ");
}

TEST_F(ErrorReport, TheLongerLineSetsTheWidth) {
  struct Case {
    std::string first;
    std::string second;
  } const cases[] = {
      {"a first line longer than the second", "short"},
      {"short", "a second line that is longer than the first one"},
      {"even", "odd"},
  };
  for (const auto& c : cases) {
    platform.dir.writeFile(kErrorMessageFileName, "5,\"" + c.first + "\",\"" + c.second + "\"\r\n");
    platform.screen.clear();
    report(5, 1);
    const int innerWidth = static_cast<int>(std::max(c.first.size(), c.second.size())) + 2;
    const int left = centreColumn(innerWidth) - 2;
    EXPECT_EQ(textAt(platform.screen, 7, left, 2), " ╔") << c.first;
    EXPECT_EQ(textAt(platform.screen, 7, left + innerWidth + 2, 2), "╗ ") << c.first;
    EXPECT_EQ(textAt(platform.screen, 9, left + innerWidth + 2, 1), "║") << c.first;
    EXPECT_EQ(textAt(platform.screen, 7, left + innerWidth + 4, 1), " ") << c.first;
  }
}

TEST_F(ErrorReport, OnlyEscLeavesAndOtherKeysDoNotBeep) {
  platform.dir.writeFile(kErrorMessageFileName, kSmallErrorFile);
  state.options.soundSetting = "ON";
  platform.keyboard.pressPlain(key::enter)
      .type("xYn ")
      .pressExtended(key::f1)
      .pressExtended(key::f10)
      .pressExtended(key::up)
      .pressPlain(key::escape)
      .type("after");
  reportError(state, 61, 1);
  EXPECT_EQ(platform.keyboard.pending(), 5u);  // "after" is left for the recovery point
  EXPECT_EQ(platform.speaker.tones, (std::vector<Tone>{{100, 4}, {75, 4}, {50, 4}}));
}

TEST_F(ErrorReport, WithoutEscTheBoxNeverLeaves) {
  platform.dir.writeFile(kErrorMessageFileName, kSmallErrorFile);
  platform.keyboard.pressPlain(key::enter).type("q");
  EXPECT_THROW(reportError(state, 61, 1), testing::ScriptExhausted);
}

TEST_F(ErrorReport, SoundOnlyWhenOn) {
  platform.dir.writeFile(kErrorMessageFileName, kSmallErrorFile);
  for (const char* setting : {"OFF", "on", "", "YES"}) {
    state.options.soundSetting = setting;
    report(61, 1);
    EXPECT_TRUE(platform.speaker.tones.empty()) << setting;
  }
}

TEST_F(ErrorReport, AMissingOrEntrylessFileStillShowsTheNumbers) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file at all
  } const cases[] = {
      {"missing file", nullptr},
      {"empty file", ""},
      {"no entry and no catch-all", "53,\"File not found.\",\"x\"\r\n"},
      {"a file ending inside an entry", "53,\"File"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(platform.dir / kErrorMessageFileName);
    if (c.content != nullptr) platform.dir.writeFile(kErrorMessageFileName, c.content);
    report(61, 3140);
    EXPECT_THAT(insideBox(10), ::testing::HasSubstr("61 at 3140")) << c.name;
    EXPECT_THAT(insideBox(11), ::testing::HasSubstr("KORVANEL.ERR")) << c.name;
    EXPECT_EQ(textAt(platform.screen, 12, 25, 29), "(Report Error  61  at  3140 )") << c.name;
  }
}

TEST(ErrorEntry, ReadsTheFileFormat) {
  struct Case {
    const char* name;
    const char* file;
    int number;
    const char* first;
    const char* second;
  } const cases[] = {
      {"quoted texts with commas", "7,\"Out, of memory\",\"Close, then retry\"\r\n", 7,
       "Out, of memory", "Close, then retry"},
      {"unquoted texts end at the comma", "7,Out of memory,Close then retry\r\n", 7,
       "Out of memory", "Close then retry"},
      {"blanks before a value are skipped", "  7,   \"A\",   B\r\n", 7, "A", "B"},
      {"values on separate lines", "7\r\n\"A\"\r\n\"B\"\r\n", 7, "A", "B"},
      {"lone LF line ends", "5,\"x\",\"y\"\n7,\"A\",\"B\"\n", 7, "A", "B"},
      {"rest after a closing quote skipped", "7,\"A\" junk,\"B\" more\r\n", 7, "A", "B"},
      {"blank lines between entries are passed over", "5,\"x\",\"y\"\r\n\r\n\r\n7,\"A\",\"B\"\r\n",
       7, "A", "B"},
      {"unquoted texts lose their trailing blanks", "7,A  ,B  \r\n", 7, "A", "B"},
      {"a catch-all numbered by a negative fraction", "-.5,\"Other: \",\"B\"\r\n", -1,
       "Other: 7 at 1", "B"},
      {"an earlier number with more digits", "70,\"no\",\"no\"\r\n7,\"A\",\"B\"\r\n", 7, "A", "B"},
      {"a line over 72 characters is cut",
       "7,\"0123456789012345678901234567890123456789012345678901234567890123456789ABCDEF\",\"B\"",
       7, "0123456789012345678901234567890123456789012345678901234567890123456789AB", "B"},
  };
  for (const auto& c : cases) {
    const ErrorReportState entry = findErrorEntry(c.file, 7, 1);
    EXPECT_EQ(entry.number, c.number) << c.name;
    EXPECT_EQ(entry.firstLine, c.first) << c.name;
    EXPECT_EQ(entry.secondLine, c.second) << c.name;
  }
}

// The supplied file: an entry for every error number the program can raise, lines that
// fit the box, and a catch-all last that still fits with the largest numbers appended.
class SuppliedErrorFile : public ::testing::Test {
 protected:
  static std::string source() {
    std::ifstream in(std::filesystem::path(KORVANEL_SOURCE_DIR) / "data" / "korvanel.err.txt",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// The numbers of the errnum table, read from its header so that a number added there
// later is checked too.
std::vector<int> errorNumbersOfTheTable() {
  std::ifstream in(std::filesystem::path(KORVANEL_SOURCE_DIR) / "src" / "platform" / "error.hpp");
  std::string line;
  bool inTable = false;
  std::vector<int> numbers;
  const std::regex entry(R"(^\s*inline constexpr int \w+ = (\d+);)");
  while (std::getline(in, line)) {
    if (line.find("namespace errnum {") != std::string::npos) inTable = true;
    if (inTable && line.find("}  // namespace errnum") != std::string::npos) break;
    std::smatch match;
    if (inTable && std::regex_search(line, match, entry)) numbers.push_back(std::stoi(match[1]));
  }
  return numbers;
}

TEST_F(SuppliedErrorFile, HasAnEntryForEveryErrorNumber) {
  const std::string file = source();
  ASSERT_FALSE(file.empty());
  const std::vector<int> numbers = errorNumbersOfTheTable();
  // The printer's numbers and the last one of the table, so a misread header shows.
  for (const int known : {errnum::invalidArgument, errnum::deviceTimeout, errnum::deviceFault,
                          errnum::outOfPaper, errnum::deviceUnavailable, errnum::pathNotFound}) {
    ASSERT_THAT(numbers, ::testing::Contains(known));
  }
  std::set<std::string> firstLines;
  for (const int number : numbers) {
    const ErrorReportState entry = findErrorEntry(file, number, 1);
    EXPECT_EQ(entry.number, number) << "no entry for error " << number;
    EXPECT_FALSE(entry.firstLine.empty()) << number;
    EXPECT_FALSE(entry.secondLine.empty()) << number;
    firstLines.insert(entry.firstLine);
  }
  EXPECT_EQ(firstLines.size(), numbers.size()) << "two errors share a first line";
}

// A full disk or a failing device can stop an operation between its two writes (an
// archive appends the records before it rewrites the data file, so they are then in
// both files): these entries must not tell the user that nothing changed, nor to just
// do it again, which would archive the same records twice.
TEST_F(SuppliedErrorFile, ErrorsThatCanFollowAHalfMadeChangeDoNotClaimNothingChanged) {
  const std::string file = source();
  for (const int number : {errnum::diskFull, errnum::deviceIo}) {
    const ErrorReportState entry = findErrorEntry(file, number, loc::archiveReplaceData);
    ASSERT_EQ(entry.number, number);
    for (const std::string& line : {entry.firstLine, entry.secondLine}) {
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("left as it was"))) << number;
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("try again"))) << number;
    }
  }
}

TEST_F(SuppliedErrorFile, LinesFitTheBoxAndTheCatchAllComesLast) {
  const std::string file = source();
  std::istringstream lines(file);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty()) << "one entry a line, so each line below is one entry";
    EXPECT_EQ(line.find('\r'), std::string::npos) << "the source keeps LF line ends";
    // Read each line as a file of its own, to see its two texts uncut.
    const std::size_t firstQuote = line.find('"');
    ASSERT_NE(firstQuote, std::string::npos) << line;
    const std::size_t secondQuote = line.find('"', firstQuote + 1);
    const std::size_t thirdQuote = line.find('"', secondQuote + 1);
    const std::size_t fourthQuote = line.find('"', thirdQuote + 1);
    ASSERT_NE(fourthQuote, std::string::npos) << line;
    EXPECT_LE(secondQuote - firstQuote - 1, 72u) << line;
    EXPECT_LE(fourthQuote - thirdQuote - 1, 72u) << line;
    last = line;
  }
  ASSERT_LT(numericValue(last), 0) << "the last entry must be the catch-all";
  const ErrorReportState catchAll = findErrorEntry(file, 32767, 32767);
  EXPECT_LT(catchAll.number, 0);
  EXPECT_THAT(catchAll.firstLine, ::testing::EndsWith("32767 at 32767"));
  EXPECT_LE(catchAll.firstLine.size(), 72u);
}

}  // namespace
}  // namespace korvanel
