#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_fixture.hpp"
#include "platform/testing/faulty_files.hpp"
#include "records/archive_move.hpp"
#include "records/record_file.hpp"

namespace korvanel::commandstest {
namespace {

// The program killed at its Nth rename: an exception no file code catches stands for
// the signal, so the files stay as a killed process leaves them.
struct Killed {};
class KillingFiles : public testing::FaultyFiles {
 public:
  using FaultyFiles::FaultyFiles;
  int killAtRename = 0;

 protected:
  int sysRename(const char* from, const char* to) override {
    if (++renames_ == killAtRename) throw Killed{};
    return FaultyFiles::sysRename(from, to);
  }

 private:
  int renames_ = 0;
};

std::string line(const char* year, const char* name) {
  return writeRecordLine(CourseRecord{"06", "01", year, name, "", "1", "", "", ""});
}

// A move of the 2001 course killed as the data file was about to be replaced: the
// journal is there, the archive holds the course, the data file still holds it too.
struct InterruptedMove : ::testing::Test {
  InterruptedMove() {
    dir.writeFile(kDataFileName, line("2001", "Old") + line("2024", "New"));
    dir.writeFile(kArchiveFileName, line("1999", "Older"));
    KillingFiles files(dir.path().string());
    ArchiveMove move;
    move.movedLines = line("2001", "Old");
    move.keptLines = line("2024", "New");
    // Renames: the journal, then the data file.
    files.killAtRename = 2;
    EXPECT_THROW(moveToArchive(files, move), Killed);
    EXPECT_TRUE(dir.hasFile(kJournalFileName));
    EXPECT_EQ(dir.readFile(kArchiveFileName), line("1999", "Older") + line("2001", "Old"));
  }
  testing::TempDirectory dir;
};

TEST_F(InterruptedMove, TheVerbsThatChangeFilesFinishItFirst) {
  const std::string d = dir.path().string();
  const RunResult r = runVerb("archive", {"--before", "2030-01-01", d});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "the archive is back as it was")) << r.err;
  EXPECT_TRUE(contains(r.err, "06/01/2001 Old")) << r.err;
  // Each course once: the undone move, then this one.
  EXPECT_EQ(dir.readFile(kArchiveFileName),
            line("1999", "Older") + line("2001", "Old") + line("2024", "New"));
  EXPECT_EQ(dir.readFile(kDataFileName), "");
  EXPECT_FALSE(dir.hasFile(kJournalFileName));
}

TEST_F(InterruptedMove, ReadingVerbsAndDryRunsRefuseAndChangeNothing) {
  const std::string d = dir.path().string();
  testing::TempDirectory outside;
  outside.writeFile("in.csv", "date,course\r\n2024-01-01,New\r\n");
  const std::vector<std::pair<const char*, std::vector<std::string>>> runs = {
      {"export", {"--archive", d}},
      {"summary", {"--archive", "--from", "2000-01-01", "--to", "2030-01-01", d}},
      {"archive", {"--dry-run", "--before", "2030-01-01", d}},
      {"import", {"--dry-run", (outside / "in.csv").string(), d}},
  };
  const std::string data = dir.readFile(kDataFileName);
  const std::string archive = dir.readFile(kArchiveFileName);
  for (const auto& [verb, args] : runs) {
    SCOPED_TRACE(verb);
    const RunResult r = runVerb(verb, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "a move to the archive is unfinished (korvanel.jnl)")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(dir.readFile(kDataFileName), data);
  EXPECT_EQ(dir.readFile(kArchiveFileName), archive);
  EXPECT_TRUE(dir.hasFile(kJournalFileName));
}

// The note of a data file changed behind the full-screen program's back is for that
// program's next start: the verbs go on as usual and leave it where it is.
TEST(OutsideChangeNote, TheVerbsLeaveItForTheProgramsNextStart) {
  testing::TempDirectory dir;
  dir.writeFile(kDataFileName, line("2001", "Old") + line("2024", "New"));
  dir.writeFile(kArchiveFileName, "");
  testing::FaultyFiles files(dir.path().string());
  noteBackupToKeep(files, 0);
  const std::string note = dir.readFile(kJournalFileName);
  const std::string d = dir.path().string();
  EXPECT_EQ(runVerb("export", {d}).status, 0);
  const RunResult r = runVerb("archive", {"--before", "2010-01-01", d});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.readFile(kArchiveFileName), line("2001", "Old"));
  EXPECT_EQ(dir.readFile(kJournalFileName), note);
}

}  // namespace
}  // namespace korvanel::commandstest
