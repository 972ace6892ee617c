/*
 * Checks the functions that read a record file from disk in pieces: the record reader, the test
 * for data behind the end mark and the count of whole-line records. Each test writes exact bytes
 * into a temporary directory and reads them back through PosixFiles. The in-memory reader is the
 * yardstick for the disk reader, while the other two functions are held against tables of small
 * files with their expected answers. Files are written under lower-case names and opened under the
 * program's upper-case ones, so finding them that way is relied on throughout.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/posix_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"

namespace korvanel {
namespace {

// Handed to the readers as the caller's location; errors must come back carrying it.
constexpr int kLocation = 3998;

CourseRecord course(int n) {
  // The last item is 0 to 96 characters long depending on n, so lines differ in length and the
  // ends of the reader's pieces fall at ever different places within a record.
  return CourseRecord{"01",
                      "02",
                      "1994",
                      "Course " + std::to_string(n),
                      "1.5",
                      "2",
                      "10",
                      "AB",
                      std::string(static_cast<std::size_t>(n % 97), 'r')};
}

std::string linesOf(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += writeRecordLine(course(i));
  return bytes;
}

// The directory must be declared before files, which is built from its path; members are
// initialised in the order of their declaration.
struct RecordFileReaderTest : ::testing::Test {
  testing::TempDirectory dir;
  PosixFiles files{dir.path().string()};
};

// The reader on disk gives exactly what the reader in memory gives, also where records
// and items straddle the pieces it reads.
TEST_F(RecordFileReaderTest, ReadsWhatTheReaderInMemoryReads) {
  // What follows the last full record: nothing, an end mark, a mark with junk behind it, or a
  // record that breaks off after two items.
  const std::string tail[] = {"", "\x1a", "\x1a junk", "\"01\",\"02\""};
  for (const std::string& end : tail) {
    // Record 3001 has a name of 70000 characters, too long to be kept whole. It must still count
    // as a record, and itemsCut() must report the cut.
    const std::string bytes = linesOf(3000) + "\"01\",\"02\",\"1994\",\"" +
                              std::string(70000, 'n') + "\",\"\",\"\",\"\",\"\",\"\"\r\n" + end;
    dir.writeFile("korvanel.arc", bytes);

    std::vector<CourseRecord> inMemory;
    int memoryError = 0;
    RecordReader memory(bytes);
    try {
      while (auto r = memory.readRecordLine(kLocation)) inMemory.push_back(*r);
    } catch (const KorvanelError& e) {
      memoryError = e.number();
    }

    std::vector<CourseRecord> onDisk;
    int diskError = 0;
    RecordFileReader disk(files, "KORVANEL.ARC", kLocation);
    try {
      while (auto r = disk.next()) onDisk.push_back(*r);
    } catch (const KorvanelError& e) {
      EXPECT_EQ(e.location(), kLocation);
      diskError = e.number();
    }
    EXPECT_EQ(onDisk, inMemory) << end;
    // Both readers must stop in the same way, be it at the end (0) or with the same error number.
    EXPECT_EQ(diskError, memoryError) << end;
    EXPECT_EQ(disk.recordsRead(), static_cast<int>(onDisk.size())) << end;
    EXPECT_EQ(onDisk.size(), 3001u) << end;
    EXPECT_TRUE(disk.itemsCut()) << end;
    // The questions about the end mark are asked only when reading came to a normal end.
    if (!diskError) {
      EXPECT_EQ(disk.endMarkFound(), memory.endMarkFound()) << end;
      EXPECT_EQ(disk.damagedAfterEndMark(), end == "\x1a junk") << end;
    }
  }
}

// No whole-file cap: a record file larger than anything read whole is read to its end.
TEST_F(RecordFileReaderTest, ReadsAFileOfAnySize) {
  const std::string line = writeRecordLine(course(96));
  // Rounding down and adding one line makes the file just larger than 17 MiB, whatever the length
  // of a line.
  const std::size_t count = 17u * 1024u * 1024u / line.size() + 1;
  {
    // The inner block closes the stream, so all bytes are on disk before the reader opens the
    // file.
    std::ofstream out(dir / "korvanel.arc", std::ios::binary);
    for (std::size_t i = 0; i < count; ++i) out << line;
  }
  RecordFileReader reader(files, kArchiveFileName, kLocation);
  std::size_t read = 0;
  while (auto r = reader.next()) {
    // All lines are alike, so the content is compared once and the rest are only counted.
    if (read == 0) {
      EXPECT_EQ(*r, course(96));
    }
    ++read;
  }
  EXPECT_EQ(read, count);
  EXPECT_FALSE(reader.damagedAfterEndMark());
}

TEST_F(RecordFileReaderTest, OpeningRefusesAMissingFileAndADirectory) {
  const auto errorOf = [&](std::string_view name) {
    try {
      RecordFileReader reader(files, name, kLocation);
    } catch (const KorvanelError& e) {
      EXPECT_EQ(e.location(), kLocation);
      return e.number();
    }
    // 0 means that the constructor threw nothing.
    return 0;
  };
  EXPECT_EQ(errorOf(kArchiveFileName), errnum::fileNotFound);
  // The same name now belongs to a directory, which has to give a different error from the missing
  // file.
  std::filesystem::create_directory(dir / "korvanel.arc");
  EXPECT_EQ(errorOf(kArchiveFileName), errnum::pathFileAccess);
}

TEST_F(RecordFileReaderTest, DamagedAfterEndMarkLooksOnlyBehindTheFirstMark) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nothing: no file
    bool damaged;
  };
  // Blanks, line ends and further marks behind the first mark are harmless; anything else is
  // damage. Junk without a mark before it does not count here. The last case puts 100000 blanks
  // before the "x", so the search has to go on to the end of the file.
  const Case cases[] = {
      {"no file", std::nullopt, false},
      {"an empty file", "", false},
      {"no mark", linesOf(2) + "junk", false},
      {"a final mark", linesOf(2) + "\x1a", false},
      {"a mark, blanks, line ends and marks", linesOf(2) + "\x1a \r\n\x1a\n  ", false},
      {"a record behind the mark", linesOf(1) + "\x1a" + linesOf(1), true},
      {"junk far behind the mark", linesOf(1) + "\x1a" + std::string(100000, ' ') + "x", true},
  };
  for (const auto& c : cases) {
    // Removes the file of the case before, so that "no file" really finds none. Here a missing
    // file is simply not damaged, whereas opening a reader on it is an error.
    std::filesystem::remove(dir / "korvanel.arc");
    if (c.bytes) dir.writeFile("korvanel.arc", *c.bytes);
    EXPECT_EQ(recordFileDamagedAfterEndMark(files, kArchiveFileName, kLocation), c.damaged)
        << c.what;
  }
}

// Records that stand on whole lines count as courses, as the loader would read them; junk
// never does.
TEST_F(RecordFileReaderTest, CountRecordLinesCountsWholeLineRecordsFromTheFirstOn) {
  const std::string hand = "03,07,1996,Infection Control Update,1.5,15,45.00,AB,evening\r\n";
  const std::string eight = "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\"\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    // Records from the start of the file up to the first place that is out of step. Good lines
    // behind that place are not added: one course, a junk line and two more courses give 1.
    int count;
    // True when something other than blanks, line ends or a final mark remains behind the counted
    // records. It tells a count of 0 for an empty file from a count of 0 for junk.
    bool restDamaged;
  };
  // A record needs nine items and must end where a line ends, but it may run over several lines:
  // four items on one line and five on the next make one record. CR LF, a lone CR and a lone LF
  // all count as line ends, and the last line may lack one.
  const Case cases[] = {
      {"an empty file", "", 0, false},
      {"program-written lines", linesOf(3), 3, false},
      {"blank lines at the end", linesOf(3) + "\r\n \r\n", 3, false},
      {"no line end after the last line", linesOf(3).substr(0, linesOf(3).size() - 2), 3, false},
      {"lone line feeds", "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"\n", 1, false},
      {"junk bytes", std::string("\x01\x02garbage\xff\r\n", 12), 0, true},
      // A hand-edited course: the loader reads it, so a restore question must count it.
      {"nine unquoted items", hand, 1, false},
      {"eight items", eight, 0, true},
      // The loader takes the first nine items as a record, but the tenth starts the next
      // one inside the line: from there on nothing is in step with the lines.
      {"ten items", "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n", 0, true},
      {"a junk line between courses", linesOf(1) + "\x01junk\r\n" + linesOf(2), 1, true},
      {"junk after two lines", linesOf(2) + "junk", 2, true},
      // The loader skips blanks and empty lines, so the courses behind them count.
      {"a blank line before the records", "\r\n" + linesOf(2), 2, false},
      {"blanks and empty lines between records", linesOf(1) + " \r\n\n  " + linesOf(2), 3, false},
      {"blanks around the items", " \"a\" , \"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"  \r\n",
       1, false},
      {"lone carriage returns",
       "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"\r\"a\",\"b\",\"c\",\"d\",\"e\","
       "\"f\",\"g\",\"h\",\"i\"\r",
       2, false},
      {"junk after a lone carriage return", linesOf(1).substr(0, linesOf(1).size() - 1) + "junk", 1,
       true},
      {"a final end-of-file mark", linesOf(2) + "\x1a\r\n", 2, false},
      {"records behind an end-of-file mark", linesOf(2) + "\x1a" + linesOf(1), 2, true},
      {"a mark inside a line", linesOf(2) + "\"01\",\"0\x1a", 2, true},
      {"a quoted item across a line end", "\"a\r\nb\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n",
       1, false},
      {"a record over two lines", "\"a\",\"b\",\"c\",\"d\"\r\n\"e\",\"f\",\"g\",\"h\",\"i\"\r\n", 1,
       false},
      {"a half line at the end", linesOf(1) + "\"01\",\"02\"", 1, true},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so only its own bytes are counted.
    dir.writeFile("korvanel.bak", c.bytes);
    const RecordLineCount counted = countRecordLines(files, kBackupFileName, kLocation);
    EXPECT_EQ(counted.count, c.count) << c.what;
    EXPECT_EQ(counted.restDamaged, c.restDamaged) << c.what;
  }
}

}  // namespace
}  // namespace korvanel
