/*
 * Exercises loading, backing up, rewriting and appending on real files in a temporary directory. A
 * test typically puts a data file there, runs an operation on the state and then looks at the
 * table, the bytes on disk, the screen, the tones and the write guard. The guard links the
 * operations: a load that is incomplete, or a write the disk did not confirm, leaves a reason in
 * it, and later changes to the data file are refused while it stands. Other tests make a chosen
 * disk call fail, to see which content is in place afterwards.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"
#include "ui/colours.hpp"

namespace korvanel {
namespace {

using testing::FaultyFiles;
using testing::Tone;
using testing::trimmedRow;

// The month is n % 12 + 1 in two digits: course(8) has 09, course(9) has 10 and course(12) is back
// at 01. Name and remark carry n itself, so different numbers never give equal records and a wrong
// order is noticed.
CourseRecord course(int n) {
  return CourseRecord{n % 12 < 9 ? "0" + std::to_string(n % 12 + 1) : std::to_string(n % 12 + 1),
                      "15",
                      "2001",
                      "Course number " + std::to_string(n),
                      "1.5",
                      "15",
                      "45.00",
                      "AB",
                      "remark " + std::to_string(n)};
}

// Counts from 1, so fileOf(3) holds course(1) to course(3), and a shorter file is the exact
// beginning of a longer one. Each line ends in CR LF, which some cases cut off as the last two
// characters.
std::string fileOf(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += writeRecordLine(course(i));
  return bytes;
}

// Opened in binary mode so that the CR LF pairs arrive unchanged on a platform that would
// translate them; the backup is compared byte for byte with this content.
std::string sampleDataFile() {
  std::ifstream in(std::string(KORVANEL_SOURCE_DIR) + "/tests/records/data/korvanel.dat",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compared with the guard's whole reason, so it has to match the loader's text to the letter.
constexpr const char* kDamagedAfterMarkReason =
    "its records end at a Ctrl-Z mark with more data after it.";

// The tune of a load that ran to its end. Tests compare it with the complete list of tones, so
// tones from earlier steps must be cleared first.
const std::vector<Tone> kCompleted = {{1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}};

// A fresh state on real files that can be told to fail.
struct RecordFilesTest : ::testing::Test {
  RecordFilesTest() { state.options.colours = builtInScheme(SchemeChoice::Default); }

  // Runs while tp is being initialised. The platform receives the owning pointer; faulty keeps a
  // plain one to the same object, so that a test can still order failures.
  std::unique_ptr<Files> makeFiles() {
    auto f = std::make_unique<FaultyFiles>(dir.path().string());
    faulty = f.get();
    return f;
  }

  // Gives 0 when nothing was raised. That alone does not mean a complete load: a file over
  // capacity also gives 0 and is told apart by the guard.
  int loadError() {
    try {
      loadRecordTable(state);
    } catch (const KorvanelError& e) {
      return e.number();
    }
    return 0;
  }

  // Leaves the marks of the entries out, so the table can be compared with a plain list of
  // records.
  std::vector<CourseRecord> tableRecords() const {
    std::vector<CourseRecord> out;
    for (const auto& e : state.records.entries) out.push_back(e.record);
    return out;
  }

  // Declared first and so destroyed last, after the platform that works on files in it.
  testing::TempDirectory dir;
  // Must stay declared before tp. makeFiles sets it during the initialisation of tp, and a member
  // declared later would be set back to null afterwards.
  FaultyFiles* faulty = nullptr;
  testing::TestPlatform tp{makeFiles()};
  ProgramState state{tp.platform};
};

TEST_F(RecordFilesTest, LoadCopiesAProgramWrittenFileToABackupByteForByte) {
  struct Case {
    const char* what;
    std::string data;
    int count;
  };
  const Case cases[] = {
      {"the sample file", sampleDataFile(), 64},
      {"three records", fileOf(3), 3},
      {"a full table", fileOf(300), 300},
  };
  for (const auto& c : cases) {
    dir.writeFile("korvanel.dat", c.data);
    dir.writeFile("korvanel.bak", "old backup\r\n");
    // The cases share one state, so the tones and the guard of the case before have to go, or the
    // checks below would see them.
    tp.speaker.tones.clear();
    state.dataWriteGuard = {};

    ASSERT_EQ(loadError(), 0) << c.what;
    EXPECT_EQ(state.records.recordCount(), c.count) << c.what;
    EXPECT_EQ(dir.readFile("korvanel.bak"), c.data) << c.what;
    // A load only reads the data file; its bytes must be the same afterwards.
    EXPECT_EQ(dir.readFile("korvanel.dat"), c.data) << c.what;
    EXPECT_FALSE(state.dataWriteGuard.blocked()) << c.what;
    EXPECT_EQ(tp.speaker.tones, kCompleted) << c.what;
    EXPECT_EQ(testing::textAt(tp.screen, 9, 19, 41), " Loading Data and Creating Back%up . . . ")
        << c.what;
    EXPECT_EQ(testing::textAt(tp.screen, 11, 38, 5), "100 %") << c.what;
  }
  // These two lines rely on the full table being the last case: its 300 courses fill entries 0 to
  // 299 with course(1) to course(300).
  EXPECT_EQ(state.records.entries[0].record, course(1));
  EXPECT_EQ(state.records.entries[299].record, course(300));
}

// A file without records is a normal load: the old backup is replaced by an empty one, and the box
// and the tune appear as they do for a full file.
TEST_F(RecordFilesTest, LoadOfAnEmptyFileShowsTheProgressBoxAndWritesAnEmptyBackup) {
  dir.writeFile("korvanel.dat", "");
  dir.writeFile("korvanel.bak", "stale\r\n");
  ASSERT_EQ(loadError(), 0);
  EXPECT_EQ(state.records.recordCount(), 0);
  EXPECT_TRUE(dir.hasFile("korvanel.bak"));
  EXPECT_EQ(dir.readFile("korvanel.bak"), "");
  EXPECT_EQ(testing::textAt(tp.screen, 9, 19, 41), " Loading Data and Creating Back%up . . . ");
  EXPECT_EQ(tp.speaker.tones, kCompleted);
}

TEST_F(RecordFilesTest, LoadKeepsTheUpperCaseNamesOfOldFiles) {
  dir.writeFile("KORVANEL.DAT", fileOf(2));
  dir.writeFile("KORVANEL.BAK", "old");
  ASSERT_EQ(loadError(), 0);
  // The exact list of names shows that no lower-case twin was created beside the old files.
  EXPECT_EQ(dir.fileNames(), (std::vector<std::string>{"KORVANEL.BAK", "KORVANEL.DAT"}));
  EXPECT_EQ(dir.readFile("KORVANEL.BAK"), fileOf(2));
}

// Unquoted items, lone line feeds, an empty line and a final mark are all accepted as a whole
// file. The backup is therefore written anew from the records, quoted, with CR LF and without the
// mark, while the edited data file keeps its bytes and may still be changed.
TEST_F(RecordFilesTest, LoadOfAHandEditedFileWritesTheBackupInTheProgramsFormat) {
  const std::string edited =
      "03,07,1996,Infection Control Update,1.5,15,45.00,AB,evening class\n"
      "\"11\",\"30\",\"1995\",\"<<< No Course Name Entered >>>\",\"\",\"0.0\",\"\",\"\",\"\"\n"
      "\r\n\x1a";
  dir.writeFile("korvanel.dat", edited);
  ASSERT_EQ(loadError(), 0);
  EXPECT_EQ(state.records.recordCount(), 2);
  EXPECT_EQ(dir.readFile("korvanel.bak"),
            "\"03\",\"07\",\"1996\",\"Infection Control Update\",\"1.5\",\"15\",\"45.00\",\"AB\","
            "\"evening class\"\r\n"
            "\"11\",\"30\",\"1995\",\"<<< No Course Name Entered >>>\",\"\",\"0.0\",\"\",\"\",\"\""
            "\r\n");
  EXPECT_EQ(dir.readFile("korvanel.dat"), edited);
  EXPECT_FALSE(state.dataWriteGuard.blocked());
}

// The counting pass writes its running count into the blanks that end the message; a
// disk that fails after the third record leaves it at 3 on the screen.
TEST_F(RecordFilesTest, AFailedLoadShowsTheCountReachedAndBlocksWrites) {
  // Streams that fail once `limit` bytes have been read.
  struct FailingStream : FileStream {
    std::unique_ptr<FileStream> inner;
    // Bytes that may still be handed out. A read never gives more than this, and the first read
    // after it has reached 0 raises instead of reporting the end of the file.
    std::size_t left;
    std::size_t read(char* buffer, std::size_t size) override {
      // The location given here is the one that turns up as 3110 in the guard's reason.
      if (left == 0) throw KorvanelError(errnum::deviceIo, loc::loadRecordTable, "injected");
      const std::size_t n = inner->read(buffer, std::min(size, left));
      left -= n;
      return n;
    }
  };
  struct FailingReads : FaultyFiles {
    using FaultyFiles::FaultyFiles;
    std::size_t limit = 0;
    // Each opened stream gets the full limit again, so the budget counts per opening and not for
    // the whole load.
    std::unique_ptr<FileStream> openStream(std::string_view name, int location) override {
      auto stream = std::make_unique<FailingStream>();
      stream->inner = FaultyFiles::openStream(name, location);
      stream->left = limit;
      return stream;
    }
  };
  // Needs a platform and a state of its own, since the fixture's are already built on other files.
  // Both work in the same directory, so dir can still write and read the files. The limit must be
  // set before the pointer is moved away.
  auto files = std::make_unique<FailingReads>(dir.path().string());
  // Exactly three whole records get through; the failure strikes where the end of the file would
  // have been found.
  files->limit = fileOf(3).size();
  testing::TestPlatform failing{std::move(files)};
  ProgramState s{failing.platform};
  s.options.colours = builtInScheme(SchemeChoice::Default);
  dir.writeFile("korvanel.dat", fileOf(3));
  dir.writeFile("korvanel.bak", "good backup\r\n");
  try {
    loadRecordTable(s);
    FAIL() << "the failed read was not reported";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::deviceIo);
  }
  EXPECT_EQ(testing::rowText(failing.screen, 11, 25, 54), " Checking Data File . . .   3 ");
  // The text starts at column 25 and the 3 is its 29th character, which puts it at column 25 + 28
  // = 53.
  const Cell& units = failing.screen.cell(11, 53);
  const ColourPair highlight = s.options.colours[ColourRole::MessageBoxHighlight];
  EXPECT_EQ(units.foreground, highlight.foreground);
  EXPECT_EQ(units.background, highlight.background);
  EXPECT_EQ(dir.readFile("korvanel.bak"), "good backup\r\n");
  // The failure came while the records were still being counted, so none had reached the table. A
  // broken last record, by contrast, leaves the records before it loaded.
  EXPECT_EQ(s.records.recordCount(), 0);
  EXPECT_EQ(s.dataWriteGuard.reason, "loading it stopped with error 57 at 3110.");
}

// Whatever stops the load, the old backup survives and the data file is never written
// again in that run.
TEST_F(RecordFilesTest, AnIncompleteLoadKeepsTheBackupAndTheDataFile) {
  struct Case {
    const char* what;
    std::string data;
    int error;
    // The records in the table after the load, which may be fewer than the file holds.
    int count;
    std::string reason;
    // Above 0 only where the file is over capacity and could be counted to its end; the reason
    // then names the same number.
    int coursesInFile = 0;
  };
  // An error of 0 with a reason is a load that finished but did not take in everything. For the
  // long item, substr(4) drops the quoted month of course(1), so 5000 characters stand in its
  // place and are cut to 4096. The last case puts 17 * 1024 * 1024 blanks between the 300th record
  // and the damage.
  const Case cases[] = {
      {"over capacity", fileOf(305), 0, 300,
       "it holds 305 courses; only the first 300 were loaded.", 305},
      {"far over capacity", fileOf(1000), 0, 300,
       "it holds 1000 courses; only the first 300 were loaded.", 1000},
      {"an item too long to keep", "\"" + std::string(5000, 'x') + "\"" + fileOf(1).substr(4), 0, 1,
       "an item in it is longer than 4096 characters."},
      // The records before the damage are loaded; the error still goes to the trap.
      {"a broken last record", fileOf(4) + "\"01\",", errnum::inputPastEnd, 4,
       "loading it stopped with error 62 at 3110."},
      {"a record cut by an end-of-file mark", fileOf(2) + "\"01\",\x1a", errnum::inputPastEnd, 2,
       "loading it stopped with error 62 at 3110."},
      {"data after an end-of-file mark", fileOf(3) + "\x1a" + fileOf(2), 0, 3,
       "its records end at a Ctrl-Z mark with more data after it."},
      // Beyond the capacity the file is counted as a stream, at any size; damaged data
      // there leave the number of courses untold, but nothing of the file is lost either.
      {"over capacity, then damaged", fileOf(300) + std::string(17u << 20, ' ') + "x", 0, 300,
       "it holds more than 300 records; only the first 300 were loaded."},
  };
  for (const auto& c : cases) {
    dir.writeFile("korvanel.dat", c.data);
    dir.writeFile("korvanel.bak", "good backup\r\n");
    // Without this the reason of the case before would still stand.
    state.dataWriteGuard = {};
    EXPECT_EQ(loadError(), c.error) << c.what;
    EXPECT_EQ(state.records.recordCount(), c.count) << c.what;
    EXPECT_EQ(state.dataWriteGuard.reason, c.reason) << c.what;
    EXPECT_EQ(state.dataWriteGuard.coursesInFile, c.coursesInFile) << c.what;
    EXPECT_EQ(dir.readFile("korvanel.bak"), "good backup\r\n") << c.what;

    // One key for each of the three refused calls below; that none is pending afterwards shows
    // that the refusals waited for a key and took all three.
    tp.keyboard.type("xyz");
    // A refusal is a false result and not an exception.
    EXPECT_FALSE(rewriteDataFile(state, std::vector{course(9)})) << c.what;
    EXPECT_FALSE(appendToDataFile(state, course(9))) << c.what;
    EXPECT_FALSE(replaceDataFile(state, fileOf(1), loc::unknown)) << c.what;
    EXPECT_EQ(tp.keyboard.pending(), 0u) << c.what;
    EXPECT_EQ(dir.readFile("korvanel.dat"), c.data) << c.what;
  }
}

// The restore question counts the courses a backup holds; restoring it loads them. Both
// read the same bytes the same way, or courses the load would read are counted as none.
TEST_F(RecordFilesTest, CountingAndLoadingAgreeOnWhatAFileHolds) {
  // Takes one half out of every CR LF, which leaves lone LF or lone CR line ends.
  const auto without = [](std::string bytes, char c) {
    std::erase(bytes, c);
    return bytes;
  };
  // The search goes on behind the inserted text. When a CR is replaced by two blanks and a CR,
  // searching from the same place would find the new CR again and never end.
  const auto replaced = [](std::string bytes, std::string_view from, std::string_view to) {
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
      bytes.replace(at, from.size(), to);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int courses;
    bool damaged;  // counted: a damaged rest; loaded: error 62 or data after the mark
  };
  // The blank-line case joins fileOf(1) and fileOf(2), hence 1 + 2 = 3 courses. An item longer
  // than the reader keeps counts as a course and not as damage, although the load blocks writes
  // for it.
  const Case cases[] = {
      {"an empty file", "", 0, false},
      {"CR LF line ends", fileOf(3), 3, false},
      {"lone LF line ends", without(fileOf(3), '\r'), 3, false},
      {"lone CR line ends", without(fileOf(3), '\n'), 3, false},
      {"blank lines before, between and after",
       "\r\n \r\n" + fileOf(1) + "\r\n\n  " + fileOf(2) + " \r\n", 3, false},
      {"blanks around the items",
       " " + replaced(replaced(fileOf(2), "\",\"", "\" ,  \""), "\r", "  \r"), 2, false},
      {"no final line end", fileOf(3).substr(0, fileOf(3).size() - 2), 3, false},
      {"a hand-edited line", "03,07,1996,Infection Control,1.5,15,45.00,AB,evening\r\n" + fileOf(1),
       2, false},
      {"a record over two lines", replaced(fileOf(1), "\"2001\",", "\"2001\"\r\n"), 1, false},
      {"an item longer than kept", "\"" + std::string(5000, 'x') + "\"" + fileOf(1).substr(4), 1,
       false},
      {"a final mark and blank lines", fileOf(2) + "\x1a\r\n \x1a", 2, false},
      {"a mark mid-file", fileOf(2) + "\x1a" + fileOf(1), 2, true},
      {"junk after the mark", fileOf(2) + "\x1ajunk", 2, true},
      {"a mark inside a record", fileOf(2) + "\"01\",\"1\x1a" + fileOf(1), 2, true},
      {"an item cut off by the end", fileOf(1) + "\"01\",\"15\",\"20", 1, true},
      {"a half record at the end", fileOf(2) + "\"01\",\"15\"\r\n", 2, true},
      {"junk only", "\x01\x02 junk, more\r\n", 0, true},
  };
  for (const auto& c : cases) {
    dir.writeFile("korvanel.dat", c.bytes);
    state.dataWriteGuard = {};
    // Counts before the load, on the same bytes; a load does not change the data file.
    const RecordLineCount counted = countRecordLines(tp.platform.files, kDataFileName, 3998);
    const int error = loadError();
    // Asks for this one reason and not just for a blocked guard, because a cut item blocks writes
    // too without being damage in this sense.
    const bool loadDamaged =
        error == errnum::inputPastEnd || state.dataWriteGuard.reason == kDamagedAfterMarkReason;
    EXPECT_EQ(counted.count, c.courses) << c.what;
    EXPECT_EQ(state.records.recordCount(), c.courses) << c.what;
    EXPECT_EQ(counted.restDamaged, c.damaged) << c.what;
    EXPECT_EQ(loadDamaged, c.damaged) << c.what;
    // Any other error number would mean that something besides the content of the file went wrong.
    EXPECT_TRUE(error == 0 || error == errnum::inputPastEnd) << c.what;
  }
}

// A final mark, with only blanks and line ends after it, is the end of a whole file.
TEST_F(RecordFilesTest, AFinalEndOfFileMarkLoadsTheWholeFile) {
  dir.writeFile("korvanel.dat", fileOf(3) + "\x1a\r\n \x1a");
  ASSERT_EQ(loadError(), 0);
  EXPECT_EQ(state.records.recordCount(), 3);
  EXPECT_FALSE(state.dataWriteGuard.blocked());
  // The backup holds the three records only; the marks and blanks behind them are not copied.
  EXPECT_EQ(dir.readFile("korvanel.bak"), fileOf(3));
}

TEST_F(RecordFilesTest, OverCapacityNamesTheReasonWhenAChangeIsRefused) {
  dir.writeFile("korvanel.dat", fileOf(305));
  ASSERT_EQ(loadError(), 0);
  EXPECT_EQ(state.dataWriteGuard.reason, "it holds 305 courses; only the first 300 were loaded.");
  // The first 300 courses are kept, not the last, so the table ends with course(300) and not
  // course(305).
  EXPECT_EQ(state.records.entries.back().record, course(300));

  // Removes the tones of the load, so that only those of the refusal are compared.
  tp.speaker.tones.clear();
  // Queued beforehand, because the refusal shows its message and waits for a key.
  tp.keyboard.press(key::plain(key::enter));
  EXPECT_FALSE(dataFileWritable(state));
  EXPECT_NE(trimmedRow(tp.screen, 9).find("The data file cannot be changed in this run:"),
            std::string::npos);
  EXPECT_NE(trimmedRow(tp.screen, 10).find("it holds 305 courses; only the first 300 were loaded."),
            std::string::npos);
  EXPECT_NE(trimmedRow(tp.screen, 11).find("Viewing, totals and reports still work."),
            std::string::npos);
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{{300, 3}, {150, 3}}));
}

TEST_F(RecordFilesTest, AFailedBackupWriteKeepsTheOldBackupAndBlocksWrites) {
  dir.writeFile("korvanel.dat", fileOf(3));
  dir.writeFile("korvanel.bak", "good backup\r\n");
  // Fails the first write of the load. The data file is only read, so this write belongs to the
  // backup.
  faulty->failAt(FaultyFiles::Call::write, 1, ENOSPC);
  try {
    loadRecordTable(state);
    FAIL() << "the load did not report the full disk";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::diskFull);
    EXPECT_EQ(e.location(), loc::writeBackup);
  }
  EXPECT_EQ(dir.readFile("korvanel.bak"), "good backup\r\n");
  // No half-written file may remain beside the two.
  EXPECT_EQ(dir.fileNames(), (std::vector<std::string>{"korvanel.bak", "korvanel.dat"}));
  EXPECT_EQ(state.dataWriteGuard.reason, "writing the backup stopped with error 61 at 3120.");
}

// A write whose new file is in place although the disk did not confirm it: the table may
// no longer match the file, so the guard stops further changes and says why truthfully.
TEST_F(RecordFilesTest, AnUnconfirmedWriteBlocksFurtherChangesAndSaysItIsInTheFile) {
  dir.writeFile("korvanel.dat", fileOf(3));
  // The second fsync comes when the new file has already taken the old one's place. A failure of
  // the first, tested with the rewrites further down, leaves the old content.
  faulty->failAt(FaultyFiles::Call::fsync, 2, EIO);
  EXPECT_THROW(loadRecordTable(state), KorvanelError);
  EXPECT_EQ(dir.readFile("korvanel.bak"), fileOf(3)) << "the new backup is in place";
  EXPECT_EQ(state.dataWriteGuard.reason,
            "the disk did not confirm writing the backup (error 57 at 3120).");

  // Lifts the block from the failed backup; otherwise the rewrite would be refused before it
  // reached the disk.
  state.dataWriteGuard = {};
  // The disk reports no space left, yet the reason below names error 57, not the 61 of a write
  // that ran out of space: a change that was not confirmed is told as a device error.
  faulty->failAt(FaultyFiles::Call::fsync, 2, ENOSPC);
  EXPECT_THROW(rewriteDataFile(state, std::vector{course(7)}), KorvanelError);
  EXPECT_EQ(dir.readFile("korvanel.dat"), writeRecordLine(course(7)));
  EXPECT_EQ(state.dataWriteGuard.reason,
            "the disk did not confirm its last change (error 57 at 3140).");
  // Answers the message of the refused append.
  tp.keyboard.type(" ");
  EXPECT_FALSE(appendToDataFile(state, course(8)));
  EXPECT_EQ(dir.readFile("korvanel.dat"), writeRecordLine(course(7)));
}

TEST_F(RecordFilesTest, ResizeTableEmptiesRecordsAndMarks) {
  // Two filled entries with marks, so that growing to three has something to clear: the old
  // entries must come out as blank as the added one.
  state.records.entries.assign(2, TableEntry{course(1), "SKIP", "SKIP"});
  resizeTable(state, 3);
  ASSERT_EQ(state.records.recordCount(), 3);
  for (const auto& e : state.records.entries) {
    EXPECT_EQ(e.record, CourseRecord{});
    EXPECT_EQ(e.dateMark, "");
    EXPECT_EQ(e.codeMark, "");
  }
  EXPECT_EQ(testing::textAt(tp.screen, 11, 32, 16), " Thinking . . . ");

  // The nearest sizes outside the range, one below 0 and one above the 300 courses a table can
  // hold.
  for (int bad : {-1, 301}) {
    try {
      resizeTable(state, bad);
      // Records the failure and goes on, so the other value is still tried.
      ADD_FAILURE() << bad;
    } catch (const KorvanelError& e) {
      EXPECT_EQ(e.number(), errnum::indexOutOfRange);
    }
  }
  // A refused size leaves the table as it was.
  EXPECT_EQ(state.records.recordCount(), 3);
}

// The size of the table decides how much is read: with room for 3, the fourth course in the file
// is left alone, and this does not block writes.
TEST_F(RecordFilesTest, ReloadReadsTheRecordsTheTableWasSizedFor) {
  dir.writeFile("korvanel.dat", fileOf(4));
  resizeTable(state, 3);
  reloadFromDataFile(state);
  EXPECT_EQ(tableRecords(), (std::vector<CourseRecord>{course(1), course(2), course(3)}));
  EXPECT_EQ(testing::textAt(tp.screen, 11, 38, 5), "100 %");
  EXPECT_FALSE(state.dataWriteGuard.blocked());
}

// The table expects 3 records and the file ends after 2. That raises the error of a file that ends
// too early, and the guard then keeps the unfilled table from being written over the file.
TEST_F(RecordFilesTest, AReloadThatFindsTooFewRecordsBlocksWrites) {
  dir.writeFile("korvanel.dat", fileOf(2));
  resizeTable(state, 3);
  try {
    reloadFromDataFile(state);
    FAIL() << "a short file was accepted";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::inputPastEnd);
    EXPECT_EQ(e.location(), loc::reloadFromDataFile);
  }
  EXPECT_TRUE(state.dataWriteGuard.blocked());
  tp.keyboard.type(" ");
  // Refused although the three records handed in are complete; the guard does not look at them.
  EXPECT_FALSE(rewriteDataFile(state, std::vector{course(1), course(2), course(3)}));
  EXPECT_EQ(dir.readFile("korvanel.dat"), fileOf(2));
}

// The file gets exactly the records handed in, in their order, under the name it already has.
TEST_F(RecordFilesTest, RewriteWritesTheRecordsAndAFailedOneKeepsTheOldFile) {
  dir.writeFile("KORVANEL.DAT", fileOf(3));
  EXPECT_TRUE(rewriteDataFile(state, std::vector{course(3), course(1)}));
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), writeRecordLine(course(3)) + writeRecordLine(course(1)));
  EXPECT_EQ(testing::textAt(tp.screen, 11, 38, 5), "100 %");

  const std::string before = dir.readFile("KORVANEL.DAT");
  // All three calls fail before the new file is in place, so the old one must remain, with nothing
  // left beside it. Such a failure does not set the guard either: the next round reaches the disk
  // and raises again instead of being refused.
  for (auto call :
       {FaultyFiles::Call::write, FaultyFiles::Call::fsync, FaultyFiles::Call::rename}) {
    faulty->failAt(call, 1, EIO);
    EXPECT_THROW(rewriteDataFile(state, std::vector{course(7)}), KorvanelError);
    EXPECT_EQ(dir.readFile("KORVANEL.DAT"), before);
    EXPECT_EQ(dir.fileNames(), std::vector<std::string>{"KORVANEL.DAT"});
  }
}

// Takes finished lines instead of records, and a failure carries the location passed in, here
// 3333, so the caller's own number is reported.
TEST_F(RecordFilesTest, ReplaceDataFileWritesTheLinesAndReportsAtTheCallersLocation) {
  dir.writeFile("KORVANEL.DAT", fileOf(3));
  EXPECT_TRUE(replaceDataFile(state, fileOf(1), 3333));
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), fileOf(1));
  EXPECT_EQ(dir.fileNames(), std::vector<std::string>{"KORVANEL.DAT"});

  faulty->failAt(FaultyFiles::Call::rename, 1, EACCES);
  try {
    replaceDataFile(state, fileOf(2), 3333);
    FAIL() << "the failed rename was not reported";
  } catch (const KorvanelError& e) {
    EXPECT_EQ(e.number(), errnum::permissionDenied);
    EXPECT_EQ(e.location(), 3333);
  }
  EXPECT_EQ(dir.readFile("KORVANEL.DAT"), fileOf(1));
}

TEST_F(RecordFilesTest, AppendKeepsEveryRecordWhole) {
  struct Case {
    const char* what;
    std::string old;
  };
  // The new record must be readable in each case: it may not run into a last line without a line
  // end, nor stand behind a mark, where the reader would never reach it.
  const Case cases[] = {
      {"a file written by the program", fileOf(2)},
      {"no final line end", fileOf(2).substr(0, fileOf(2).size() - 2)},
      {"an end-of-file mark", fileOf(2) + "\x1a"},
      {"an end-of-file mark and a line end", fileOf(2) + "\x1a\r\n"},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    dir.writeFile("korvanel.dat", c.old);
    // The test has just written the file behind the program's back; this makes the state know it
    // in its present form before the append.
    rememberRecordFile(state, kDataFileName, 0);
    EXPECT_TRUE(appendToDataFile(state, course(3))) << c.what;
    const std::string bytes = dir.readFile("korvanel.dat");
    RecordReader reader(bytes);
    std::vector<CourseRecord> read;
    while (auto r = reader.readRecordLine(loc::unknown)) read.push_back(*r);
    std::vector<CourseRecord> expected;
    // Every old content but the empty one holds the same two courses.
    if (!c.old.empty()) expected = {course(1), course(2)};
    expected.push_back(course(3));
    EXPECT_EQ(read, expected) << c.what;
  }

  dir.writeFile("korvanel.dat", fileOf(2));
  rememberRecordFile(state, kDataFileName, 0);
  // The very first write fails, so not a byte of the new record may be left in the file.
  faulty->failAt(FaultyFiles::Call::write, 1, ENOSPC);
  EXPECT_THROW(appendToDataFile(state, course(3)), KorvanelError);
  EXPECT_EQ(dir.readFile("korvanel.dat"), fileOf(2));
}

}  // namespace
}  // namespace korvanel
