#include "records/archive_move.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"
#include "records_fixture.hpp"

namespace korvanel {
namespace {

using recordstest::course;
using recordstest::courses;
using recordstest::fileOf;
using testing::FaultyFiles;
using testing::TempDirectory;
using Outcome = ArchiveRecovery::Outcome;

// The program killed at the Nth write-type call (write, fsync, rename, ftruncate), before
// the call is made: an exception no file code catches stands for the signal, so the
// files are left exactly as a killed process leaves them.
struct Killed {};
class KillingFiles : public FaultyFiles {
 public:
  using FaultyFiles::FaultyFiles;
  int killAt = 0;
  int calls = 0;

 protected:
  long sysWrite(int fd, const char* data, std::size_t size) override {
    step();
    return FaultyFiles::sysWrite(fd, data, size);
  }
  int sysFsync(int fd) override {
    step();
    return FaultyFiles::sysFsync(fd);
  }
  int sysRename(const char* from, const char* to) override {
    step();
    return FaultyFiles::sysRename(from, to);
  }
  int sysFtruncate(int fd, long long length) override {
    step();
    return FaultyFiles::sysFtruncate(fd, length);
  }

 private:
  void step() {
    if (++calls == killAt) throw Killed{};
  }
};

// The archive's records as the program writes them (an end-of-file mark and what follows
// it gone, the last line ended).
std::string archiveRecords(const std::string& bytes) {
  std::string out;
  RecordReader reader(bytes);
  while (auto r = reader.readRecordLine(0)) out += writeRecordLine(*r);
  return out;
}

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  RecordReader reader(bytes);
  while (auto r = reader.readRecordLine(0)) lines.push_back(writeRecordLine(*r));
  return lines;
}

struct ArchiveMoveTest : ::testing::Test {
  TempDirectory dir;
  KillingFiles files{dir.path().string()};

  const std::vector<CourseRecord> data = courses(5);
  const std::string oldArchive = fileOf({course(90)});
  // Courses 2 and 4 go.
  const std::string moved = fileOf({course(2), course(4)});
  const std::string kept = fileOf({course(1), course(3), course(5)});

  void setUpFiles(const std::string& archive) {
    for (const auto& name : dir.fileNames()) std::filesystem::remove(dir / name);
    dir.writeFile(kDataFileName, fileOf(data));
    dir.writeFile(kArchiveFileName, archive);
    files.disarm();
    files.killAt = 0;
    files.calls = 0;
  }

  ArchiveMove theMove() {
    ArchiveMove move;
    move.movedLines = moved;
    move.keptLines = kept;
    move.dataSeen = files.identify(kDataFileName, 0);
    move.archiveSeen = files.identify(kArchiveFileName, 0);
    return move;
  }

  // Every course of the start is in exactly one of the two files, each file is its old
  // or its new version, and no journal is left.
  void expectEachCourseOnce(const std::string& archiveBefore) {
    const std::string dataNow = dir.readFile(kDataFileName);
    const std::string archiveNow = dir.readFile(kArchiveFileName);
    const bool moveDone = dataNow == kept;
    EXPECT_TRUE(moveDone || dataNow == fileOf(data));
    EXPECT_EQ(linesOf(archiveNow),
              linesOf(moveDone ? archiveRecords(archiveBefore) + moved : archiveBefore));
    std::vector<std::string> all = linesOf(dataNow);
    for (const auto& line : linesOf(archiveNow)) all.push_back(line);
    std::vector<std::string> expected = linesOf(fileOf(data) + archiveBefore);
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_FALSE(dir.hasFile(kJournalFileName));
  }
};

TEST_F(ArchiveMoveTest, AMoveThatWorksLeavesTheCoursesInTheArchiveOnly) {
  setUpFiles(oldArchive);
  const ArchiveMoveDone done = moveToArchive(files, theMove());
  EXPECT_EQ(dir.readFile(kDataFileName), kept);
  EXPECT_EQ(dir.readFile(kArchiveFileName), oldArchive + moved);
  EXPECT_FALSE(dir.hasFile(kJournalFileName));
  EXPECT_EQ(done.data, files.identify(kDataFileName, 0));
  EXPECT_EQ(done.archive, files.identify(kArchiveFileName, 0));
  EXPECT_EQ(recoverArchiveMove(files, 0).outcome, Outcome::NoJournal);
}

// A full disk at any write-type call of the move: the move is thrown back whole, or (a
// failure after the data file is in place) reported as done; nothing needs the next
// start, and the next start finds nothing to do.
TEST_F(ArchiveMoveTest, AFailureAtAnyCallLeavesEachCourseInOneFile) {
  for (auto call :
       {FaultyFiles::Call::write, FaultyFiles::Call::fsync, FaultyFiles::Call::rename}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + " #" + std::to_string(n));
      setUpFiles(oldArchive);
      files.failAt(call, n, ENOSPC);
      bool inPlace = false;
      try {
        moveToArchive(files, theMove());
      } catch (const KorvanelError& e) {
        inPlace = e.changeInPlace();
      }
      if (!files.fired()) break;
      files.disarm();
      EXPECT_EQ(inPlace, dir.readFile(kDataFileName) == kept);
      expectEachCourseOnce(oldArchive);
      EXPECT_EQ(recoverArchiveMove(files, 0).outcome, Outcome::NoJournal);
    }
  }
}

// Killed at any call, also in the middle of an append that takes several writes: the
// next start's recovery completes or undoes the move and says which.
TEST_F(ArchiveMoveTest, AKilledMoveIsCompletedOrUndoneAtTheNextStart) {
  struct Case {
    const char* what;
    std::string archive;
    std::size_t writeLimit;
  };
  const Case cases[] = {
      {"an archive ending in a line end", oldArchive, 0},
      {"writes of 7 bytes at a time", oldArchive, 7},
      {"an empty archive", "", 0},
      // Written anew first without the mark, or with its last line ended.
      {"an archive ending in an end-of-file mark", oldArchive + "\x1a", 0},
      {"an archive whose last line is unfinished", oldArchive.substr(0, oldArchive.size() - 2), 0},
  };
  for (const auto& c : cases) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", killed at call " + std::to_string(n));
      setUpFiles(c.archive);
      files.limitWrites(c.writeLimit);
      files.killAt = n;
      bool killed = false;
      try {
        moveToArchive(files, theMove());
      } catch (const Killed&) {
        killed = true;
      }
      if (!killed) break;
      files.disarm();
      files.killAt = 0;
      const bool journalLeft = dir.hasFile(kJournalFileName);
      const ArchiveRecovery recovery = recoverArchiveMove(files, 0);
      expectEachCourseOnce(c.archive);
      if (!journalLeft) {
        EXPECT_EQ(recovery.outcome, Outcome::NoJournal);
        continue;
      }
      EXPECT_EQ(recovery.outcome,
                dir.readFile(kDataFileName) == kept ? Outcome::Completed : Outcome::Undone);
      const std::vector<std::string> named = {"03/03/2001 Course 2", "05/05/2001 Course 4"};
      EXPECT_EQ(recovery.courses, named);
    }
  }
}

// The data file cannot be replaced and the archive cannot be cut back: the courses are
// in both files, the failure says which, and the journal stays until a start can cut.
TEST_F(ArchiveMoveTest, AnArchiveThatCannotBeCutBackKeepsTheJournalUntilItCan) {
  setUpFiles(oldArchive);
  files.failAt(FaultyFiles::Call::rename, 2, ENOSPC);
  files.failTruncates(EPERM);
  try {
    moveToArchive(files, theMove());
    ADD_FAILURE() << "the failed move was not reported";
  } catch (const CoursesInBothFiles& e) {
    EXPECT_EQ(e.number(), errnum::diskFull);
    EXPECT_EQ(e.location(), loc::archiveReplaceData);
    EXPECT_EQ(e.courses(),
              (std::vector<std::string>{"03/03/2001 Course 2", "05/05/2001 Course 4"}));
  }
  EXPECT_EQ(dir.readFile(kArchiveFileName), oldArchive + moved);
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf(data));

  files.failAt(FaultyFiles::Call::write, 0, 0);
  files.failTruncates(EPERM);
  const ArchiveRecovery stillStuck = recoverArchiveMove(files, 0);
  EXPECT_EQ(stillStuck.outcome, Outcome::NotCutBack);
  EXPECT_EQ(stillStuck.errorNumber, errnum::permissionDenied);
  EXPECT_TRUE(dir.hasFile(kJournalFileName));

  files.disarm();
  EXPECT_EQ(recoverArchiveMove(files, 0).outcome, Outcome::Undone);
  expectEachCourseOnce(oldArchive);
}

// A journal whose files match neither side of the move (another program changed them
// since) changes nothing; one that cannot be read is only removed.
TEST_F(ArchiveMoveTest, ARecoveryTouchesOnlyWhatTheJournalRecognises) {
  struct Case {
    const char* what;
    std::string data;     // written over the data file after the kill, when not empty
    std::string archive;  // the same for the archive
    Outcome outcome;
  };
  const Case cases[] = {
      {"the data file was changed since", fileOf(courses(2)), "", Outcome::LeftAsFound},
      {"the archive ends in something else", "", oldArchive + fileOf({course(77)}),
       Outcome::LeftAsFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setUpFiles(oldArchive);
    files.killAt = 4;  // the journal is written (write, fsync, rename), the append killed
    EXPECT_THROW(moveToArchive(files, theMove()), Killed);
    files.killAt = 0;
    ASSERT_TRUE(dir.hasFile(kJournalFileName));
    if (!c.data.empty()) dir.writeFile(kDataFileName, c.data);
    if (!c.archive.empty()) dir.writeFile(kArchiveFileName, c.archive);
    const std::string dataBefore = dir.readFile(kDataFileName);
    const std::string archiveBefore = dir.readFile(kArchiveFileName);
    EXPECT_EQ(recoverArchiveMove(files, 0).outcome, c.outcome);
    EXPECT_EQ(dir.readFile(kDataFileName), dataBefore);
    EXPECT_EQ(dir.readFile(kArchiveFileName), archiveBefore);
    EXPECT_FALSE(dir.hasFile(kJournalFileName));
  }

  for (const std::string junk : {"", "KORVANEL ARCHIVE MOVE\r\nARCHIVE LENGTH x\r\n", "\x01\x02"}) {
    setUpFiles(oldArchive);
    dir.writeFile(kJournalFileName, junk);
    EXPECT_EQ(recoverArchiveMove(files, 0).outcome, Outcome::Unreadable);
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(data));
    EXPECT_EQ(dir.readFile(kArchiveFileName), oldArchive);
    EXPECT_FALSE(dir.hasFile(kJournalFileName));
  }
}

// Before anything is written: both files must be those the caller saw, and writable.
TEST_F(ArchiveMoveTest, AMoveIsRefusedBeforeItWritesAnything) {
  struct Case {
    const char* what;
    std::function<void(TempDirectory&)> change;
    bool outside;
  };
  const Case cases[] = {
      {"data file removed", [](TempDirectory& d) { std::filesystem::remove(d / kDataFileName); },
       true},
      {"archive removed", [](TempDirectory& d) { std::filesystem::remove(d / kArchiveFileName); },
       true},
      {"data file appended to",
       [](TempDirectory& d) { d.writeFile(kDataFileName, fileOf(courses(6))); }, true},
      {"archive cut short", [](TempDirectory& d) { d.writeFile(kArchiveFileName, ""); }, true},
      {"data file read-only",
       [](TempDirectory& d) {
         std::filesystem::permissions(d / kDataFileName, std::filesystem::perms(0444));
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setUpFiles(oldArchive);
    const ArchiveMove move = theMove();
    c.change(dir);
    const auto before = dir.fileNames();
    const std::string dataBefore = dir.hasFile(kDataFileName) ? dir.readFile(kDataFileName) : "";
    files.failAt(FaultyFiles::Call::write, 0, 0);
    bool outside = false;
    EXPECT_THROW(
        {
          try {
            moveToArchive(files, move);
          } catch (const FileChangedOutside& e) {
            outside = true;
            throw;
          }
        },
        KorvanelError);
    EXPECT_EQ(outside, c.outside);
    EXPECT_EQ(files.writes(), 0);
    EXPECT_EQ(dir.fileNames(), before);
    if (dir.hasFile(kDataFileName)) {
      EXPECT_EQ(dir.readFile(kDataFileName), dataBefore);
      std::filesystem::permissions(dir / kDataFileName, std::filesystem::perms(0644));
    }
  }
}

}  // namespace
}  // namespace korvanel
