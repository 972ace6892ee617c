#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "record_ops_fixture.hpp"
#include "records/archive_move.hpp"
#include "records/delete_archive.hpp"
#include "records/purge_archive.hpp"
#include "records/record_form.hpp"
#include "records/sort_list.hpp"
#include "records/undo_changes.hpp"

namespace korvanel {
namespace {

using recordstest::course;
using recordstest::courses;
using recordtest::fileOf;
using testing::FaultyFiles;

using OutsideChangeTest = recordtest::RecordOpsTest;

// Another program changes the data file while an operation's screen waits for the user:
// when the operation comes to write, nothing is written, the box says what happened, the
// table stays, every later change is refused, and the next start is told to keep the
// backup.
TEST_F(OutsideChangeTest, AFileChangedBehindTheProgramsBackIsNeverWritten) {
  struct Change {
    const char* what;
    std::function<void(testing::TempDirectory&)> apply;
    const char* shown;
  };
  const Change changes[] = {
      {"deleted", [](testing::TempDirectory& d) { std::filesystem::remove(d / kDataFileName); },
       "Another program has removed KORVANEL.DAT since KORVANEL last used it."},
      {"appended to",
       [](testing::TempDirectory& d) {
         d.writeFile(kDataFileName, fileOf(courses(4)) + fileOf({course(50), course(51)}));
       },
       "Another program has changed KORVANEL.DAT since KORVANEL last used it."},
      {"cut short",
       [](testing::TempDirectory& d) { d.writeFile(kDataFileName, fileOf(courses(1))); },
       "Another program has changed KORVANEL.DAT since KORVANEL last used it."},
      {"replaced by junk",
       [](testing::TempDirectory& d) { d.writeFile(kDataFileName, std::string(300, '\x07')); },
       "Another program has changed KORVANEL.DAT since KORVANEL last used it."},
  };
  struct Operation {
    const char* what;
    std::function<void(ProgramState&)> run;
    const char* keys;
    bool f10;
  };
  const Operation operations[] = {
      {"add", addRecord, "01021994", true},   {"edit", editRecord, "b\t\t\tChanged", true},
      {"delete", deleteRecords, "B", false},  {"archive", archiveRecords, "A", false},
      {"sort by date", sortList, "DA", true}, {"undo", undoChanges, "y", false},
  };
  for (const auto& change : changes) {
    for (const auto& operation : operations) {
      SCOPED_TRACE(std::string(change.what) + ", then " + operation.what);
      std::filesystem::remove(dir / kJournalFileName);
      start(courses(4), fileOf({course(90)}));
      state.dataWriteGuard = {};
      const std::vector<CourseRecord> before = table();
      bool changed = false;
      keyboard.onWait = [&] {
        if (!changed) change.apply(dir);
        changed = true;
        // The box is answered when it waits (the sort's pass would take a key typed
        // earlier as it looks for ESC).
        if (keys().pending() == 0 && screenShows("Strike any key")) keys().type(" ");
      };
      keys().type(operation.keys);
      if (operation.f10) keys().pressExtended(key::f10);
      try {
        operation.run(state);
      } catch (const testing::ScriptExhausted&) {
        ADD_FAILURE() << "the keys ran out:\n" << tp.screen.dump();
      }
      keyboard.onWait = nullptr;

      EXPECT_TRUE(screenShows(change.shown)) << tp.screen.dump();
      EXPECT_TRUE(
          screenShows("Nothing was written, and changes are refused for the rest of this run."));
      EXPECT_EQ(keys().pending(), 0u);
      EXPECT_EQ(table(), before);
      EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf({course(90)}));
      EXPECT_EQ(dir.readFile(kBackupFileName), fileOf(courses(4)));
      EXPECT_TRUE(state.dataWriteGuard.blocked());
      EXPECT_FALSE(tonesContain(recordtest::completedTune()));
      // The note for the next start is all that was written.
      EXPECT_EQ(recoverArchiveMove(*files, 0).outcome, ArchiveRecovery::Outcome::KeepBackup);
    }
  }
}

// A file the program read and changed itself stays its own: its own writes are what it
// remembers, so a second change goes through.
TEST_F(OutsideChangeTest, TheProgramsOwnWritesAreNotTakenForAnotherProgramsChange) {
  start(courses(4), fileOf({course(90)}));
  keys().type("A ");
  archiveRecords(state);
  keys().type("A ");
  archiveRecords(state);
  keys().type("01021994").pressExtended(key::f10);
  addRecord(state);
  EXPECT_FALSE(state.dataWriteGuard.blocked()) << state.dataWriteGuard.reason;
  EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf({course(90), course(1), course(2)}));
  EXPECT_EQ(state.records.recordCount(), 3);
  EXPECT_FALSE(dir.hasFile(kJournalFileName));
}

// An Add whose append ran out of space part-way and whose cut-back failed as well: the box
// says that the file's end is damaged, and no second record is stacked behind it.
TEST_F(OutsideChangeTest, AnAppendThatCannotBeCutBackStopsEveryFurtherChange) {
  start(courses(3));
  files->limitWrites(20);
  files->failAt(FaultyFiles::Call::write, 2, ENOSPC);
  files->failTruncates(EPERM);
  keys().type("01021994").pressExtended(key::f10).type(" ");
  EXPECT_EQ(failureLocation([&] { addRecord(state); }), loc::appendToDataFile);
  files->disarm();
  EXPECT_TRUE(screenShows("and cutting it off failed too: the end of the file is damaged."))
      << tp.screen.dump();
  EXPECT_TRUE(state.dataWriteGuard.blocked());
  EXPECT_EQ(table(), courses(3));
  const std::string damaged = dir.readFile(kDataFileName);
  EXPECT_EQ(damaged.size(), fileOf(courses(3)).size() + 20);

  keys().type(" ");
  addRecord(state);
  EXPECT_TRUE(screenShows("a failed write left part of a record at the end of KORVANEL.DAT."));
  EXPECT_EQ(dir.readFile(kDataFileName), damaged);
}

TEST_F(OutsideChangeTest, AnArchiveChangedBehindTheProgramsBackIsNotPurged) {
  start(courses(2), fileOf({course(90)}));
  state.archiveFileEmpty = false;
  const std::string grown = fileOf({course(90), course(91)});
  bool changed = false;
  keyboard.onWait = [&] {
    if (!changed) dir.writeFile(kArchiveFileName, grown);
    changed = true;
  };
  keys().type("y ");
  purgeArchive(state);
  keyboard.onWait = nullptr;
  EXPECT_TRUE(screenShows("Another program has changed KORVANEL.ARC since KORVANEL last used it."));
  EXPECT_EQ(dir.readFile(kArchiveFileName), grown);
  EXPECT_FALSE(state.archiveFileEmpty);
  EXPECT_FALSE(screenShows("Successfully Purged"));
}

}  // namespace
}  // namespace korvanel
