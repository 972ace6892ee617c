/*
 * Tests the options file from its text form to its place on disk. The first group formats options,
 * changes single lines of the result and parses it again, mostly starting from sampleOptions,
 * whose values cannot be mistaken for defaults. The later groups save and load through a
 * TestPlatform with a temporary directory and a speaker that records its tones. Together they fix
 * two rules: a failed parse keeps the values read before the bad line, and a failed save leaves
 * the file, the options in memory and the speaker untouched.
 */
#include "core/options_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/program_options.hpp"
#include "core/program_state.hpp"
#include "platform/error.hpp"
#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

using testing::TestPlatform;

// Splits at CR LF only, so a lone CR or LF stays inside its line. A final line end adds no empty
// entry, which lets a complete file count as exactly 66 lines.
std::vector<std::string> splitLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Puts the line end after the last line too, so joining the lines of a formatted file with the
// default end gives back the same bytes.
std::string joinLines(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string content;
  for (const auto& line : lines) content += line + end;
  return content;
}

// Options whose every value differs from the defaults, so a value read into the wrong
// field or left unread shows.
ProgramOptions sampleOptions() {
  ProgramOptions o;
  o.fullName = "Pat Q. Lindqvist, RN";
  o.position = "Charge Nurse";
  o.employer = "Mercy General";
  o.street = "12 Elm Street";
  o.boxApt = "Apt. 4";
  o.city = "Springfield";
  o.state = "IL";
  o.zip = "62701";
  o.phone = "(217) 555-0100";
  o.otherInfo = "Lic. 123-456";
  o.printName = " ";
  o.printPosition = "X";
  o.printEmployer = "X";
  o.printAddress = " ";
  o.printPhone = " ";
  o.printOther = "X";
  o.printUnits = " ";
  o.printHours = "X";
  o.printCosts = "X";
  o.printCodes = "X";
  o.printRemarks = "X";
  o.printTotals = " ";
  o.reportTitle = "MY COURSES";
  o.soundSetting = "OFF";
  o.unitsToHoursFactor = 0.5f;
  for (int i = 0; i < kColourRoleCount; ++i) {
    // Role 3 gets 3 + 16 = 19, which puts one foreground above 15 through the round trip; its
    // background is (3 + 1) % 8 = 4.
    o.colours.roles[static_cast<std::size_t>(i)] = {i % 16 + (i == 3 ? 16 : 0), (i + 1) % 8};
  }
  o.customColours = "YES";
  return o;
}

// Compares the formatted texts, which covers what the file stores without naming each field. The
// factor is also compared as a number, so two close values that share one text would still be told
// apart.
void expectSameOptions(const ProgramOptions& a, const ProgramOptions& b) {
  EXPECT_EQ(formatOptionsFile(a), formatOptionsFile(b));
  EXPECT_EQ(a.unitsToHoursFactor, b.unitsToHoursFactor);
}

TEST(OptionsFile, WritesTheSixtySixLinesByteForByte) {
  const std::vector<std::string> expected = {
      R"("Pat Q. Lindqvist, RN")", R"("Charge Nurse")", R"("Mercy General")", R"("12 Elm Street")",
      R"("Apt. 4")", R"("Springfield")", R"("IL")", R"("62701")", R"("(217) 555-0100")",
      R"("Lic. 123-456")",
      // print flags
      R"(" ")", R"("X")", R"("X")", R"(" ")", R"(" ")", R"("X")", R"(" ")", R"("X")", R"("X")",
      R"("X")", R"("X")", R"(" ")", R"("MY COURSES")", R"("OFF")", ".5",
      // colour pairs, Border first
      "0", "1", "1", "2", "2", "3", "19", "4", "4", "5", "5", "6", "6", "7", "7", "0", "8", "1",
      "9", "2", "10", "3", "11", "4", "12", "5", "13", "6", "14", "7", "15", "0", "0", "1", "1",
      "2", "2", "3", "3", "4", R"("YES")"};
  // 10 texts, 12 print flags, the title, the sound setting and the factor make 25 lines; 20 colour
  // pairs add 40 and the custom colours answer is the last. Checking the list first shows a slip
  // in the test itself before the long comparison.
  ASSERT_EQ(expected.size(), 66u);
  EXPECT_EQ(formatOptionsFile(sampleOptions()), joinLines(expected));
}

TEST(OptionsFile, DefaultsWriteTheStandardLines) {
  const auto lines = splitLines(formatOptionsFile(ProgramOptions{}));
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], "\"\"");  // an empty text is two quotes
  const std::vector<std::string> flags(lines.begin() + 10, lines.begin() + 22);
  EXPECT_THAT(flags, ::testing::ElementsAre("\"X\"", "\" \"", "\" \"", "\"X\"", "\"X\"", "\" \"",
                                            "\"X\"", "\" \"", "\" \"", "\" \"", "\" \"", "\"X\""));
  EXPECT_EQ(lines[22], "\"CONTINUING EDUCATION COURSE REPORT\"");
  EXPECT_EQ(lines[23], "\"ON\"");
  EXPECT_EQ(lines[24], "0");
  EXPECT_EQ(lines[65], "\"NO\"");
}

TEST(OptionsFile, ColourLinesHoldTheRolePairsInRoleOrder) {
  struct Case {
    ColourRole role;
    int foregroundLine;  // 1-based; the background is on the next line
  } const cases[] = {
      {ColourRole::Border, 26},
      {ColourRole::WorkSpace, 34},
      {ColourRole::ErrorBoxText, 56},
      {ColourRole::PromptBoxHighlight, 64},
  };
  for (const auto& c : cases) {
    ProgramOptions options;
    options.colours[c.role] = {14, 3};
    const auto lines = splitLines(formatOptionsFile(options));
    const auto index = static_cast<std::size_t>(c.foregroundLine - 1);
    EXPECT_EQ(lines[index], "14") << "line " << c.foregroundLine;
    EXPECT_EQ(lines[index + 1], "3") << "line " << c.foregroundLine + 1;

    // Reading back shows that the parser follows the same role order as the writer; the line
    // checks above cover the writer alone.
    ProgramOptions read;
    ASSERT_TRUE(parseOptionsFile(formatOptionsFile(options), read));
    EXPECT_EQ(read.colours[c.role], (ColourPair{14, 3})) << "line " << c.foregroundLine;
  }
}

TEST(OptionsFile, RoundTripsEveryValue) {
  ProgramOptions read;
  ASSERT_TRUE(parseOptionsFile(formatOptionsFile(sampleOptions()), read));
  expectSameOptions(read, sampleOptions());
  EXPECT_EQ(read.fullName, "Pat Q. Lindqvist, RN");  // the comma stays in the name
  EXPECT_EQ(read.printName, " ");                    // a blank flag is one blank
  EXPECT_EQ(read.unitsToHoursFactor, 0.5f);
}

// A file with one line changed from the sample's, to see how a single value is read.
std::string sampleWithLine(int lineNumber, const std::string& text) {
  auto lines = splitLines(formatOptionsFile(sampleOptions()));
  lines[static_cast<std::size_t>(lineNumber - 1)] = text;
  return joinLines(lines);
}

// The number is rounded first and its range checked afterwards: 32767.4 becomes 32767 and is
// accepted, while 32767.5 becomes 32768 and is refused. Exponents are allowed here, unlike in
// numericValue, and a value too small to represent reads as 0.
TEST(OptionsFile, ColourNumbersAreSixteenBitSigned) {
  struct Case {
    const char* text;
    bool readable;
    int value;
  } const cases[] = {
      {"7", true, 7},         {" 12 ", true, 12},       {"-1", true, -1},
      {"+3", true, 3},        {"1E1", true, 10},        {"1e1", true, 10},
      {"25E-1", true, 2},  // 2.5 rounds half to even
      {"7.6", true, 8},       {"7.4", true, 7},         {"7.5", true, 8},
      {"6.5", true, 6},       {"-1.5", true, -2},       {"-0.5", true, 0},
      {"32767", true, 32767}, {"-32768", true, -32768}, {"32767.4", true, 32767},
      {"32767.5", false, 0},  // rounds to 32768
      {"40000", false, 0},    {"-32769", false, 0},     {"1E400", false, 0},
      {"1E-400", true, 0},    {"", false, 0},           {"abc", false, 0},
      {"12abc", false, 0},    {"\"7\"", false, 0},      {"1E", false, 0},
      {"1.2.3", false, 0},    {".", false, 0},
  };
  for (const auto& c : cases) {
    ProgramOptions read;
    const bool ok = parseOptionsFile(sampleWithLine(33, c.text), read);
    EXPECT_EQ(ok, c.readable) << "line 33 \"" << c.text << "\"";
    if (ok) {
      EXPECT_EQ(read.colours[ColourRole::Help].background, c.value) << c.text;
    }
    // Line 33 is the fourth role's background: everything before it stays read.
    EXPECT_EQ(read.colours[ColourRole::BorderTitle].foreground, 2) << c.text;
  }
}

// 1E39 is beyond the largest 32-bit float, about 3.4E38, and makes the line unreadable, while
// 1E-60 is too small for one and is accepted as 0.
TEST(OptionsFile, FactorIsReadAsThirtyTwoBitFloat) {
  struct Case {
    const char* text;
    bool readable;
    float value;
  } const cases[] = {
      {".5", true, 0.5f},    {"0", true, 0.0f},   {"10", true, 10.0f}, {"1.2", true, 1.2f},
      {"1E1", true, 10.0f},  {"1.5", true, 1.5f}, {" 2 ", true, 2.0f}, {"1E-60", true, 0.0f},
      {"1E39", false, 0.0f}, {"x", false, 0.0f},  {"", false, 0.0f},
  };
  for (const auto& c : cases) {
    ProgramOptions read;
    const bool ok = parseOptionsFile(sampleWithLine(25, c.text), read);
    EXPECT_EQ(ok, c.readable) << "line 25 \"" << c.text << "\"";
    if (ok) {
      EXPECT_EQ(read.unitsToHoursFactor, c.value) << c.text;
    }
  }
}

TEST(OptionsFile, FactorIsWrittenAsItsShortestText) {
  struct Case {
    float factor;
    const char* line;
  } const cases[] = {{0.0f, "0"}, {10.0f, "10"}, {0.5f, ".5"}, {1.5f, "1.5"}, {1.2f, "1.2"}};
  for (const auto& c : cases) {
    ProgramOptions options;
    options.unitsToHoursFactor = c.factor;
    EXPECT_EQ(splitLines(formatOptionsFile(options))[24], c.line);
  }
}

// Blanks outside the quotes are dropped and those inside kept. A missing closing quote lets the
// value run to the end of the line, and a line without quotes is trimmed. An empty line is a valid
// empty text here, though it is an error for a number.
TEST(OptionsFile, TextValueIsBetweenTheQuotes) {
  struct Case {
    const char* line;
    const char* value;
  } const cases[] = {
      {R"("Pat, RN")", "Pat, RN"},
      {R"("Pat" and the rest, skipped)", "Pat"},
      {R"(   "  Pat  "   )", "  Pat  "},
      {R"("")", ""},
      {R"("unterminated)", "unterminated"},
      {"  hand edited  ", "hand edited"},  // no quote at all
      {"", ""},
  };
  for (const auto& c : cases) {
    ProgramOptions read;
    ASSERT_TRUE(parseOptionsFile(sampleWithLine(1, c.line), read)) << c.line;
    EXPECT_EQ(read.fullName, c.value) << c.line;
    EXPECT_EQ(read.position, "Charge Nurse") << c.line;  // the next line is still line 2
  }
}

TEST(OptionsFile, SixtyFiveLinesFailButKeepWhatWasRead) {
  auto lines = splitLines(formatOptionsFile(sampleOptions()));
  lines.pop_back();
  // The second content adds an empty line after the 65th. It fails as well, so a trailing empty
  // line does not pass for the missing last value.
  for (const std::string& content : {joinLines(lines), joinLines(lines) + "\r\n"}) {
    ProgramOptions read;
    EXPECT_FALSE(parseOptionsFile(content, read));
    EXPECT_EQ(read.fullName, "Pat Q. Lindqvist, RN");
    EXPECT_EQ(read.otherInfo, "Lic. 123-456");
    EXPECT_EQ(read.colours[ColourRole::PromptBoxHighlight], (ColourPair{3, 4}));
    EXPECT_EQ(read.customColours, "NO");  // never read
  }
}

TEST(OptionsFile, ToleratesWhatHandEditedFilesEndWith) {
  const std::string crlf = formatOptionsFile(sampleOptions());
  const auto lines = splitLines(crlf);
  std::string withoutLastLineEnd = crlf;
  // Takes off the two bytes of the final CR LF.
  withoutLastLineEnd.resize(withoutLastLineEnd.size() - 2);
  struct Case {
    const char* name;
    std::string content;
  } const cases[] = {
      {"lone LF", joinLines(lines, "\n")},
      {"lone CR", joinLines(lines, "\r")},
      {"trailing empty lines", crlf + "\r\n\r\n"},
      {"Ctrl-Z end mark", crlf + "\x1a"},
      {"Ctrl-Z then rubbish", crlf + "\x1a" + "rubbish\r\n"},
      {"no final line end", withoutLastLineEnd},
      {"lines after the 66th", crlf + "\"extra\"\r\n1\r\n"},
  };
  for (const auto& c : cases) {
    ProgramOptions read;
    EXPECT_TRUE(parseOptionsFile(c.content, read)) << c.name;
    expectSameOptions(read, sampleOptions());
  }
}

TEST(OptionsFile, HostileBytesNeverCrashAndStayBounded) {
  // The fixed seed produces the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::string binary(4096, '\0');
  for (auto& byte : binary) byte = static_cast<char>(random() & 0xff);
  const std::string longLine = "\"" + std::string(1 << 20, 'A') + "\"\r\n";

  ProgramOptions read;
  EXPECT_FALSE(parseOptionsFile(binary, read));
  EXPECT_FALSE(parseOptionsFile(sampleWithLine(40, std::string(1 << 20, '9')), read));
  EXPECT_FALSE(parseOptionsFile(std::string(1000, '\0'), read));

  // The CR LF of longLine is cut off because sampleWithLine adds its own; left in, it would insert
  // an empty line and shift the values after it. The overlong name does not fail the parse but is
  // cut to kMaxOptionsTextLength.
  ASSERT_TRUE(parseOptionsFile(sampleWithLine(1, longLine.substr(0, longLine.size() - 2)), read));
  EXPECT_EQ(read.fullName.size(), kMaxOptionsTextLength);

  // The length 5 is given because a string built from the bare literal would stop at the zero
  // byte.
  ASSERT_TRUE(parseOptionsFile(sampleWithLine(2, std::string("\"a\0b\"", 5)), read));
  EXPECT_EQ(read.position, std::string("a\0b", 3));  // bytes are kept as they are
}

TEST(OptionsFile, AByteThatWouldBreakTheLinesIsWrittenAsABlank) {
  ProgramOptions options = sampleOptions();
  // Holds a quote, a CR, an LF and a Ctrl-Z. Each becomes one blank, so the CR LF pair leaves two
  // and the length stays 7.
  options.fullName = "A\"B\r\nC\x1a";
  ProgramOptions read;
  ASSERT_TRUE(parseOptionsFile(formatOptionsFile(options), read));
  EXPECT_EQ(read.fullName, "A B  C ");
  // This value is on the last line, so reading it correctly shows that the name did not split into
  // extra lines.
  EXPECT_EQ(read.customColours, "YES");
}

// Gives each test its own platform, directory and program state. The platform has to be declared
// before the state, because members are initialised in that order and the state is built from it.
class OptionsFileOnDisk : public ::testing::Test {
 protected:
  TestPlatform platform;
  ProgramState state{platform.platform};
};

TEST_F(OptionsFileOnDisk, MissingFileFailsAndChangesNothing) {
  ProgramOptions read;
  EXPECT_FALSE(loadOptions(*platform.files, read));
  expectSameOptions(read, ProgramOptions{});
  // A failed load must not create the file either.
  EXPECT_TRUE(platform.dir.fileNames().empty());
}

TEST_F(OptionsFileOnDisk, SaveWritesTheCandidateThenAdoptsIt) {
  ProgramOptions candidate = sampleOptions();
  // The sample has the sound off, which would keep the completed sound from being heard below.
  candidate.soundSetting = "ON";
  saveOptions(state, candidate);
  EXPECT_EQ(platform.dir.readFile(kOptionsFileName), formatOptionsFile(candidate));
  expectSameOptions(state.options, candidate);
  EXPECT_FALSE(platform.speaker.tones.empty());  // the completed sound

  ProgramOptions read;
  ASSERT_TRUE(loadOptions(*platform.files, read));
  expectSameOptions(read, candidate);
}

// Going from ON to OFF has to be silent and from OFF to ON has to play, so the new options must be
// in force before the sound starts. The tune is five tones.
TEST_F(OptionsFileOnDisk, TheCompletedSoundFollowsTheSettingJustSaved) {
  struct Case {
    const char* before;
    const char* saved;
    bool tune;
  };
  for (const Case c : {Case{"ON", "OFF", false}, Case{"OFF", "ON", true}, Case{"OFF", "OFF", false},
                       Case{"ON", "ON", true}}) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.saved);
    // The platform is shared by the four cases, so tones from the previous one would spoil the
    // count.
    platform.speaker.tones.clear();
    state.options.soundSetting = c.before;
    ProgramOptions candidate = state.options;
    candidate.soundSetting = c.saved;
    saveOptions(state, candidate);
    EXPECT_EQ(platform.speaker.tones.size(), c.tune ? 5u : 0u);
  }
}

TEST_F(OptionsFileOnDisk, AnUpperCaseFileIsReadAndReplacedUnderItsName) {
  platform.dir.writeFile("KORVANEL.CFG", formatOptionsFile(sampleOptions()));
  ASSERT_TRUE(loadOptions(*platform.files, state.options));
  ProgramOptions candidate = state.options;
  candidate.fullName = "Changed";
  saveOptions(state, candidate);
  // One entry under the old name shows that the save replaced this file instead of writing a
  // second one beside it.
  EXPECT_THAT(platform.dir.fileNames(), ::testing::ElementsAre("KORVANEL.CFG"));
  EXPECT_EQ(platform.dir.readFile("KORVANEL.CFG"), formatOptionsFile(candidate));
}

TEST(OptionsFileSave, AFailedWriteKeepsTheOldFileAndOptionsAndPlaysNoSound) {
  testing::TempDirectory dir;
  auto faulty = std::make_unique<testing::FaultyFiles>(dir.path().string());
  // The reference is taken before the pointer is moved into the platform. It stays valid because
  // the object itself does not move, and the test needs it to set up the failures.
  auto& files = *faulty;
  TestPlatform platform(std::move(faulty));
  ProgramState state(platform.platform);

  state.options = sampleOptions();
  state.options.soundSetting = "ON";  // so a completed tune would be heard
  const ProgramOptions before = state.options;
  const std::string old = formatOptionsFile(before);
  dir.writeFile(kOptionsFileName, old);
  ProgramOptions candidate = state.options;
  candidate.fullName = "New Name";
  // Fails the save while writing, while flushing to disk and while renaming. Each time the old
  // file has to survive whole, so the new content may take its name only as the last step.
  for (const auto call : {testing::FaultyFiles::Call::write, testing::FaultyFiles::Call::fsync,
                          testing::FaultyFiles::Call::rename}) {
    files.failAt(call, 1, ENOSPC);
    try {
      saveOptions(state, candidate, 5310);
      // Records the failure without throwing, so the handler below does not swallow it.
      ADD_FAILURE() << "the save did not fail";
    } catch (const KorvanelError& e) {
      // The location passed to saveOptions has to come back in the error.
      EXPECT_EQ(e.location(), 5310);
    }
    EXPECT_EQ(dir.readFile(kOptionsFileName), old);
    EXPECT_THAT(dir.fileNames(), ::testing::ElementsAre(kOptionsFileName)) << "no temporary left";
    expectSameOptions(state.options, before);
  }
  // Checked once after the loop, as tones from any of the three attempts would still be recorded.
  EXPECT_TRUE(platform.speaker.tones.empty());
}

TEST(OptionsFileSave, ADirectoryInThePlaceOfTheFileFailsAndStaysADirectory) {
  TestPlatform platform;
  ProgramState state(platform.platform);
  std::filesystem::create_directory(platform.dir / kOptionsFileName);
  ProgramOptions candidate = sampleOptions();
  // With the sound on, silence at the end shows that the save never reached its completed sound.
  candidate.soundSetting = "ON";
  EXPECT_THROW(saveOptions(state, candidate), KorvanelError);
  EXPECT_TRUE(std::filesystem::is_directory(platform.dir / kOptionsFileName));
  // The directory must be the sole entry, so the failed save may leave no temporary file beside
  // it.
  EXPECT_THAT(platform.dir.fileNames(), ::testing::ElementsAre(kOptionsFileName));
  expectSameOptions(state.options, ProgramOptions{});
  EXPECT_TRUE(platform.speaker.tones.empty());
}

}  // namespace
}  // namespace korvanel
