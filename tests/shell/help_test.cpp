/*
 * Drives the help window through scripted keys and checks what it leaves behind: screen cells,
 * speaker tones, program state and the number of file reads. The fixture wraps real file access in
 * a counting layer and hands it to the test platform, on which the program state is built. Some
 * tests copy the built help files into the temporary directory, to check the shipped topics and
 * links. Others write small files by hand, to fix the index syntax, the record format, the window
 * layout and the error numbers. Keys must be queued before showHelp is called, because it takes
 * them from the script while it runs.
 */
#include "shell/help.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/posix_files.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

using testing::TestPlatform;
using testing::Tone;

// KORVANEL_BINARY_DIR must be defined at compile time. The paths below it are only read; tests
// work on copies in their own directory.
const std::filesystem::path kBuiltFiles =
    std::filesystem::path(KORVANEL_BINARY_DIR) / "share" / "korvanel";

// The links each topic offers besides M and H, as the program documents them.
const std::map<std::string, std::map<char, std::string>>& expectedLinks() {
  // Built once, on the first call. Callers compare an iterator from one call with end() from
  // another, which is valid only because each call returns this same map. A topic without an entry
  // here has no links besides M and H, and the tests treat it as an empty set.
  static const std::map<std::string, std::map<char, std::string>> links = {
      {"MAIN MENU",
       {{'C', "CEU FILE MENU"},
        {'F', "FILTERS MENU"},
        {'T', "QUICK TOTALS"},
        {'R', "REPORTS MENU"},
        {'A', "ARCHIVE MENU"},
        {'O', "OPTIONS MENU"}}},
      {"CEU FILE MENU",
       {{'A', "ADDING RECORDS"},
        {'E', "EDITING RECORDS"},
        {'D', "DELETING RECORDS"},
        {'S', "SORTING CEU RECORDS"},
        {'U', "UNDOING CHANGES"}}},
      {"FILTERS MENU",
       {{'D', "USING DATE FILTERS"}, {'C', "USING CODE FILTERS"}, {'R', "REMOVING FILTERS"}}},
      {"REPORTS MENU",
       {{'O', "VIEWING REPORTS ON SCREEN"},
        {'P', "PRINTING REPORTS"},
        {'D', "SAVING REPORTS TO TEXT FILE"}}},
      {"ARCHIVE MENU",
       {{'A', "ARCHIVING RECORDS"}, {'P', "PURGING ARCHIVE FILE"}, {'R', "REPORTS MENU"}}},
      {"OPTIONS MENU",
       {{'D', "UPDATING PERSONAL DATA"},
        {'U', "UNITS TO HOURS FACTOR"},
        {'S', "TOGGLING SOUND ON/OFF"},
        {'P', "ADJUSTING PRINT OPTIONS"},
        {'C', "COLORS MENU"}}},
      {"COLORS MENU", {{'A', "ALTERNATE COLORS"}, {'C', "CUSTOM COLORS"}}},
      {"ADDING RECORDS", {{'K', "EDITING KEYS"}, {'T', "EDITING TIPS"}}},
      {"EDITING RECORDS", {{'K', "EDITING KEYS"}, {'T', "EDITING TIPS"}}},
      {"UPDATING PERSONAL DATA", {{'K', "EDITING KEYS"}, {'T', "EDITING TIPS"}}},
  };
  return links;
}

// Counts the program's reads, so a test can tell a redrawn window (index read again)
// from a key that was only refused.
class CountingFiles : public Files {
 public:
  // Must be set before any method is called, as each forwards to it unchecked. The fixture can
  // fill it only after the platform exists, since the directory path comes from there.
  std::unique_ptr<Files> inner;
  // Counts calls for the whole index file. Tests reset it by hand when an earlier run must not
  // count.
  int indexReads = 0;
  int helpReads = 0;

  std::optional<std::string> find(std::string_view name) override { return inner->find(name); }
  std::string read(std::string_view name, int location) override {
    // Counted before forwarding, so a read that throws is counted too.
    if (name == kHelpIndexFileName) ++indexReads;
    return inner->read(name, location);
  }
  std::string readAt(std::string_view name, long long offset, std::size_t length,
                     int location) override {
    // The help file is read in parts, so it is counted here and not in read(). The count equals
    // the number of windows shown only while a topic's records are fetched with one call.
    if (name == kHelpFileName) ++helpReads;
    return inner->readAt(name, offset, length, location);
  }
  void replace(std::string_view name, std::string_view content, int location) override {
    inner->replace(name, content, location);
  }
  void append(std::string_view name, std::string_view content, int location) override {
    inner->append(name, content, location);
  }
  void createIfMissing(std::string_view name, int location) override {
    inner->createIfMissing(name, location);
  }
  void remove(std::string_view name, int location) override { inner->remove(name, location); }
  std::string directoryPath() override { return inner->directoryPath(); }
};

// The piece may be a multi-byte character such as "═", so times counts screen columns there, not
// bytes. Zero or less gives an empty string.
std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Builds one record: two length bytes, then the text. The rest stays filled with '~', so a reader
// that goes beyond the stored length shows it in its result. Passing a length writes a count that
// disagrees with the text; -1 stores the true size. Text that does not fit after the length bytes
// would make the record longer and shift those behind it.
std::string helpRecord(std::string_view text, int length = -1) {
  std::string record(kHelpRecordSize, '~');
  const int n = length < 0 ? static_cast<int>(text.size()) : length;
  // The low byte comes first: 300 is 0x012C, so the record starts with 2C and then 01.
  record[0] = static_cast<char>(n & 0xFF);
  record[1] = static_cast<char>((n >> 8) & 0xFF);
  record.replace(2, text.size(), text);
  return record;
}

// A topic of 22 records whose line i reads "<prefix> line <i>".
std::string helpTopicRecords(std::string_view prefix) {
  std::string bytes;
  for (int i = 0; i < kHelpTopicLines; ++i)
    bytes += helpRecord(std::string(prefix) + " line " + std::to_string(i));
  return bytes;
}

// The members depend on their order: counting_ is set before tp_ takes the object, and state_
// refers to tp_.platform, so tp_ must be built before it and destroyed after it.
class HelpTest : public ::testing::Test {
 protected:
  // Ownership goes to tp_; counting_ keeps a plain pointer so that tests can reach the counters,
  // and must not be deleted here.
  HelpTest() : counting_(new CountingFiles), tp_(std::unique_ptr<Files>(counting_)) {
    counting_->inner = std::make_unique<PosixFiles>(tp_.dir.path().string());
    state_.options.soundSetting = "ON";
    // Distinct colours for the two roles the window uses, so a cell tells which it got.
    state_.options.colours[ColourRole::Help] = {14, 1};
    state_.options.colours[ColourRole::DataField] = {15, 4};
  }

  // Puts the real help files where the program under test looks for them. A failed ASSERT leaves
  // only this helper, so the calling test still goes on and reports further failures.
  void useBuiltFiles() {
    for (const char* name : {"korvanel.hlp", "korvanel.idx"}) {
      ASSERT_TRUE(std::filesystem::exists(kBuiltFiles / name)) << kBuiltFiles / name;
      tp_.dir.writeFile(name, readBuilt(name));
    }
  }

  static std::string readBuilt(const char* name) {
    // Binary mode keeps the length bytes and the line ends as they are on disk.
    std::ifstream in(kBuiltFiles / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Shows help for `topic` with the keys of `keys` (one key per character) then ESC.
  void runHelp(std::string_view topic, std::string_view keys) {
    state_.helpTopic = std::string(topic);
    // ESC is queued last because it ends the help window; without it the script would run out
    // while showHelp still waits for a key. Topic changes happen within this one call, and the
    // last topic shown stays in state_.helpTopic.
    tp_.keyboard.type(keys).pressPlain(key::escape);
    showHelp(state_);
  }

  static std::string titleFor(std::string_view topic) {
    return " Help:  " + std::string(topic) + " ";
  }
  // Cuts the title out of screen row 1, between the two frame pieces that enclose it. The row is
  // UTF-8, so the start moves on by the byte size of "╡" and not by one. Without both pieces the
  // result is empty, which never equals a titleFor() string.
  std::string shownTitle() const {
    const std::string row = testing::rowText(tp_.screen, 1);
    const auto open = row.find("╡");
    const auto close = row.find("╞");
    if (open == std::string::npos || close == std::string::npos) return {};
    return row.substr(open + std::string("╡").size(), close - open - std::string("╡").size());
  }
  // Counts only the refusal tone. Tones pile up over several runs, so a test that wants the count
  // of one run clears them first.
  std::size_t beeps() const {
    std::size_t n = 0;
    for (const Tone& t : tp_.speaker.tones)
      if (t == Tone{100, 4}) ++n;
    return n;
  }

  CountingFiles* counting_;
  TestPlatform tp_;
  ProgramState state_{tp_.platform};
};

// The letters a key line offers: each "X=" at the start of a word.
std::set<char> keyLineLetters(std::string_view keyLine) {
  std::set<char> letters;
  // "C=Cee K=Keys" gives C and K, while an "=" inside a word gives nothing. Writing the bound as i
  // + 1 < size keeps an empty line from wrapping below zero and keeps the look at the next
  // character in range.
  for (std::size_t i = 0; i + 1 < keyLine.size(); ++i)
    if ((i == 0 || keyLine[i - 1] == ' ') && keyLine[i + 1] == '=') letters.insert(keyLine[i]);
  return letters;
}

// What the window offers (the program's link table) and what it tells the user (the key
// line of the built index) must both be the documented links.
TEST_F(HelpTest, KeyLinesAndLinkTableNameExactlyTheDocumentedLinks) {
  useBuiltFiles();
  for (std::string_view topic : helpTopicNames()) {
    SCOPED_TRACE(std::string(topic));
    const auto found = expectedLinks().find(std::string(topic));
    std::map<char, std::string> expected;
    if (found != expectedLinks().end()) expected = found->second;

    std::map<char, std::string> table;
    // Collected into a map so that the order of the program's table does not matter to the
    // comparison.
    for (const HelpLink& link : helpLinks(topic)) table[link.letter] = std::string(link.topic);
    EXPECT_EQ(table, expected);

    std::set<char> letters;
    for (const auto& [letter, target] : expected) letters.insert(letter);
    const HelpIndexEntry entry = findHelpIndexEntry(*tp_.files, topic);
    // M and H belong in neither set: the window itself adds "M=Main H=Help" behind the key line,
    // as WindowLayout shows.
    EXPECT_EQ(keyLineLetters(entry.keyLine), letters) << entry.keyLine;
  }
}

TEST_F(HelpTest, EveryLinkLeadsToItsTopicInEitherCase) {
  useBuiltFiles();
  for (const auto& [topic, links] : expectedLinks()) {
    for (const auto& [letter, target] : links) {
      // Adding the distance from 'A' to 'a' turns 'C' into 'c'. This needs capital ASCII letters
      // as the keys of expectedLinks().
      for (char typed : {letter, static_cast<char>(letter - 'A' + 'a')}) {
        SCOPED_TRACE(topic + " key " + typed);
        runHelp(topic, std::string(1, typed));
        EXPECT_EQ(state_.helpTopic, target);
        EXPECT_EQ(shownTitle(), titleFor(target)) << tp_.screen.dump();
      }
    }
  }
  // The tones are not cleared between runs, so this one check covers both cases of each link.
  EXPECT_EQ(beeps(), 0u);
}

TEST_F(HelpTest, JourneysThroughTopics) {
  useBuiltFiles();
  struct Case {
    const char* start;
    const char* keys;
    const char* shownLast;
    std::size_t beeps;
  };
  // "ARP" goes from MAIN MENU to ARCHIVE MENU, then REPORTS MENU, and there P means PRINTING
  // REPORTS; taken from the archive topic it would have been PURGING ARCHIVE FILE. In "tM" the
  // refused t costs one beep and leaves the topic, after which M still works.
  const Case cases[] = {
      {"MAIN MENU", "C", "CEU FILE MENU", 0},
      {"MAIN MENU", "CU", "UNDOING CHANGES", 0},
      {"MAIN MENU", "CUM", "MAIN MENU", 0},
      {"HELP", "H", "HELP", 0},
      {"QUICK TOTALS", "h", "HELP", 0},
      {"UNDOING CHANGES", "m", "MAIN MENU", 0},
      // T leads to the tips only from the three form topics.
      {"EDITING KEYS", "T", "EDITING KEYS", 1},
      {"EDITING KEYS", "tM", "MAIN MENU", 1},
      {"UPDATING PERSONAL DATA", "kT", "EDITING KEYS", 1},
      // A link belongs to the topic shown, not to the one help started from.
      {"MAIN MENU", "AR", "REPORTS MENU", 0},
      {"MAIN MENU", "ARP", "PRINTING REPORTS", 0},
      {"OPTIONS MENU", "CA", "ALTERNATE COLORS", 0},
      {"MAIN MENU", "S", "MAIN MENU", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " keys " + c.keys);
    tp_.speaker.tones.clear();
    runHelp(c.start, c.keys);
    EXPECT_EQ(state_.helpTopic, c.shownLast);
    EXPECT_EQ(shownTitle(), titleFor(c.shownLast)) << tp_.screen.dump();
    EXPECT_EQ(beeps(), c.beeps);
    // The last key read was ESC, yet callers must find F1 in lastKey once help has ended.
    EXPECT_EQ(state_.lastKey, key::f1);
  }
}

// Every key that is not a link of the topic shown beeps and leaves the window as it was:
// no file is read again and no cell changes.
TEST_F(HelpTest, OtherKeysBeepWithoutRedrawing) {
  useBuiltFiles();
  const std::vector<std::string> alwaysRefused = {key::extended(key::f1),
                                                  key::extended(key::up),
                                                  key::extended(key::f2),
                                                  key::plain(key::enter),
                                                  "1",
                                                  " ",
                                                  ";"};
  for (const auto& topic : helpTopicNames()) {
    SCOPED_TRACE(std::string(topic));
    std::vector<std::string> refused = alwaysRefused;
    const auto found = expectedLinks().find(std::string(topic));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (letter == 'M' || letter == 'H') continue;
      // The topic's own links would change the window, as would M and H above, so they are left
      // out. For MAIN MENU 18 letters remain, which makes 36 keys in both cases and 43 with the
      // seven fixed ones.
      if (found != expectedLinks().end() && found->second.count(letter)) continue;
      refused.push_back(std::string(1, letter));
      refused.push_back(std::string(1, static_cast<char>(letter - 'A' + 'a')));
    }
    state_.helpTopic = std::string(topic);
    tp_.keyboard.pressPlain(key::escape);
    showHelp(state_);
    // This run, with ESC alone, gives the picture that the run with refused keys must match.
    const std::string before = tp_.screen.dump();

    // Reset after the reference run, so that the single read expected below is the first drawing
    // of the second run.
    counting_->indexReads = 0;
    tp_.speaker.tones.clear();
    for (const auto& k : refused) tp_.keyboard.press(k);
    tp_.keyboard.pressPlain(key::escape);
    showHelp(state_);

    EXPECT_EQ(counting_->indexReads, 1) << "the window was drawn again for a refused key";
    // ";" is refused by the key reader itself, with the same beep.
    EXPECT_EQ(beeps(), refused.size());
    EXPECT_EQ(state_.helpTopic, topic);
    EXPECT_EQ(tp_.screen.dump(), before);
  }
}

TEST_F(HelpTest, EveryChangeOfTopicReadsTheIndexAgain) {
  useBuiltFiles();
  // Five windows: MAIN MENU, CEU FILE MENU, MAIN MENU, HELP and HELP again. The second H leads to
  // the topic already shown and still counts as a change, so both files are read for it.
  runHelp("MAIN MENU", "CMHH");
  EXPECT_EQ(counting_->indexReads, 5);
  EXPECT_EQ(counting_->helpReads, 5);
}

TEST_F(HelpTest, WindowLayout) {
  // A topic starting at record 23 uses records 23 to 44, so the index must be believed.
  tp_.dir.writeFile("korvanel.hlp", helpTopicRecords("other") + helpTopicRecords("saving"));
  // 58 columns of key line and the 13 of "M=Main H=Help" fill columns 1 to 71. The bar then stands
  // in column 72 and "ESC=Exit" ends in column 80.
  const std::string keyLine(58, 'k');
  tp_.dir.writeFile("korvanel.idx", "1,\"OTHER\",\"\"\r\n23,\"SAVING REPORTS TO TEXT FILE\",\"" +
                                        keyLine + "\"\r\n");
  runHelp("SAVING REPORTS TO TEXT FILE", "");
  const ScreenModel& s = tp_.screen;
  using testing::rowText;
  using testing::textAt;

  const std::string title = " Help:  SAVING REPORTS TO TEXT FILE ";
  // The columns checked below rest on this width: "╡" in column 21, the title in 22 to 57 and "╞"
  // in 58.
  ASSERT_EQ(title.size(), 36u);
  EXPECT_EQ(rowText(s, 1), "╔" + repeated("═", 19) + "╡" + title + "╞" + repeated("═", 21) + "╗");
  EXPECT_EQ(textAt(s, 1, 21, 1), "╡");
  EXPECT_EQ(textAt(s, 1, 58, 1), "╞");
  for (int i = 0; i < kHelpTopicLines; ++i) {
    const std::string line = "saving line " + std::to_string(i);
    // The 22 lines fill rows 2 to 23. One blank and 77 columns of text between the bars make 80.
    EXPECT_EQ(rowText(s, i + 2), "║ " + line + std::string(77 - line.size(), ' ') + "║");
  }
  // The "╦" falls in column 72, right above the bar of the key line in row 25.
  EXPECT_EQ(rowText(s, 24), "╚" + repeated("═", 24) + "╡ For Additional Help, Type ╞" +
                                repeated("═", 17) + "╦" + repeated("═", 7) + "╝");
  EXPECT_EQ(rowText(s, 25), keyLine + "M=Main H=Help║ESC=Exit");
  // The state keeps the text from the index alone, without the ending the window adds.
  EXPECT_EQ(state_.helpKeyLine, keyLine);

  auto colours = [&](int row, int column) {
    return std::pair<int, int>(s.cell(row, column).foreground, s.cell(row, column).background);
  };
  EXPECT_EQ(colours(3, 1), std::pair(14, 1));   // frame
  EXPECT_EQ(colours(3, 3), std::pair(14, 1));   // help text
  EXPECT_EQ(colours(1, 21), std::pair(14, 1));  // frame around the title
  EXPECT_EQ(colours(1, 22), std::pair(15, 4));  // title
  // Column 27 is the first one of the prompt set into the bottom frame, so it has the data field
  // background.
  EXPECT_EQ(s.cell(24, 27).background, 4);
  EXPECT_EQ(s.cell(25, 59).background, 4);
  // The bar belongs to the frame and keeps the help background, between two stretches in the data
  // field colour.
  EXPECT_EQ(s.cell(25, 72).background, 1);
  EXPECT_EQ(s.cell(25, 73).background, 4);
}

TEST_F(HelpTest, IndexEntriesAreReadAsWritten) {
  // The text also mixes CRLF and LF, holds an empty line and stops without a line end. Blanks
  // after an unquoted text are dropped, so the second entry yields "C=Cee".
  tp_.dir.writeFile("korvanel.idx",
                    // A quoted name may hold commas; blanks before a value are skipped; an
                    // unquoted text ends at the comma or line end; the first match wins.
                    "  45 ,  \"A, B\" , \"K=Keys, more\"\r\n"
                    "1,PLAIN NAME,C=Cee  \r\n"
                    "\r\n"
                    "67,\"A, B\",\"second\"\n"
                    "89,\"LAST\",\"\"");
  struct Case {
    const char* topic;
    long long firstRecord;
    const char* keyLine;
  };
  const Case cases[] = {
      {"A, B", 45, "K=Keys, more"},
      {"PLAIN NAME", 1, "C=Cee"},
      {"LAST", 89, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    HelpIndexEntry e = findHelpIndexEntry(*tp_.files, c.topic);
    EXPECT_EQ(e.firstRecord, c.firstRecord);
    EXPECT_EQ(e.keyLine, c.keyLine);
  }
  // Names are compared exactly.
  EXPECT_THROW(findHelpIndexEntry(*tp_.files, "plain name"), KorvanelError);
}

TEST_F(HelpTest, RecordLengthsAreCutAndNeverReadPastTheFile) {
  // Record 1 has length 0 and must read as empty despite its filler. Record 2 claims 300
  // characters and is cut to the 126 it can hold. Record 3 uses exactly that limit.
  std::string bytes = helpRecord("", 0) + helpRecord(std::string(126, 'x'), 300) +
                      helpRecord(std::string(126, 'y'), 126);
  // Fills records 4 to 21 and leaves the 22nd and last for the short one.
  for (int i = 3; i < kHelpTopicLines - 1; ++i) bytes += helpRecord("line");
  // The last record ends early: its length says 50 but only 10 characters follow.
  bytes += helpRecord("", 50).substr(0, 2) + "0123456789";
  tp_.dir.writeFile("korvanel.hlp", bytes);

  const std::vector<std::string> lines = readHelpLines(*tp_.files, 1);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(126, 'x'));
  EXPECT_EQ(lines[2], std::string(126, 'y'));
  EXPECT_EQ(lines[3], "line");
  EXPECT_EQ(lines[21], "0123456789");
}

TEST_F(HelpTest, FailuresGoToTheErrorReport) {
  // Makes 44 records, so a topic of 22 can start at record 23 at the latest; 24 would need a
  // record 45.
  const std::string twoTopics = helpTopicRecords("a") + helpTopicRecords("b");
  struct Case {
    const char* name;
    const char* index;  // nullptr: no index file
    bool helpFile;
    int number;
  };
  // A search that reaches the end of the index, or an entry whose third value is absent, reports
  // input past end. A first record that cannot be used, whether not a number, too large for 64
  // bits, below 1 or too near the end, reports a bad record number.
  const Case cases[] = {
      {"topic not in the index", "1,\"OTHER\",\"\"\r\n", true, errnum::inputPastEnd},
      {"empty index", "", true, errnum::inputPastEnd},
      {"entry cut short", "1,\"OTHER\",\"\"\r\n5,\"TOPIC\"", true, errnum::inputPastEnd},
      {"index missing", nullptr, true, errnum::fileNotFound},
      {"help file missing", "1,\"TOPIC\",\"\"\r\n", false, errnum::fileNotFound},
      {"record zero", "0,\"TOPIC\",\"\"\r\n", true, errnum::badRecordNumber},
      {"negative record", "-22,\"TOPIC\",\"\"\r\n", true, errnum::badRecordNumber},
      {"not a number", "abc,\"TOPIC\",\"\"\r\n", true, errnum::badRecordNumber},
      {"absurd record", "99999999999999999999,\"TOPIC\",\"\"\r\n", true, errnum::badRecordNumber},
      {"16-bit overflow", "40000,\"TOPIC\",\"\"\r\n", true, errnum::badRecordNumber},
      {"topic runs past the end", "24,\"TOPIC\",\"\"\r\n", true, errnum::badRecordNumber},
      {"topic starts past the end", "45,\"TOPIC\",\"\"\r\n", true, errnum::badRecordNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go first, so that no case finds what the previous one wrote. Removing a file that
    // does not exist is no error.
    std::filesystem::remove(tp_.dir / "korvanel.idx");
    std::filesystem::remove(tp_.dir / "korvanel.hlp");
    if (c.index) tp_.dir.writeFile("korvanel.idx", c.index);
    if (c.helpFile) tp_.dir.writeFile("korvanel.hlp", twoTopics);
    state_.helpTopic = "TOPIC";
    try {
      // No key is queued, so the error has to come before the window waits for one.
      showHelp(state_);
      ADD_FAILURE() << "no error";
    } catch (const KorvanelError& e) {
      EXPECT_EQ(e.number(), c.number) << e.what();
      // The location is that of showHelp whether the index, the help file or the record number was
      // at fault.
      EXPECT_EQ(e.location(), loc::showHelp);
    }
  }
  // The last topic that fits exactly is fine: records 23 to 44 of 44.
  tp_.dir.writeFile("korvanel.idx", "23,\"TOPIC\",\"\"\r\n");
  // The help file written for the last case is still in place, so only the index had to be
  // replaced.
  tp_.keyboard.pressPlain(key::escape);
  showHelp(state_);
  EXPECT_EQ(testing::textAt(tp_.screen, 2, 3, 8), "b line 0");
}

}  // namespace
}  // namespace korvanel
