/*
 * Checks that undo puts the backup's records back into the data file and the table, that purge
 * empties the archive file, and that both leave files and table alone when answered no, refused or
 * stopped by a failure. Tests call start to lay down the files; where undo needs something to take
 * back, they then make the data file differ from the backup. Keys are queued before the operation
 * runs, since it takes them as it goes: the first answers the question, the next ends the result
 * box. Outcomes are read from the files, the table, the screen text and the tones.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/error_locations.hpp"
#include "record_ops_fixture.hpp"
#include "records/delete_archive.hpp"
#include "records/purge_archive.hpp"
#include "records/record_form.hpp"
#include "records/undo_changes.hpp"

namespace korvanel {
namespace {

using recordtest::completedTune;
using recordtest::fileOf;
using recordtest::kCautionTone;
using testing::FaultyFiles;
using testing::Tone;

// The month stays within 01 to 09 and the day within 10 to 19, so the fixed leading digit gives
// two digits: course(90) is dated 01/10. Dates repeat every 90 numbers, but the name holds n, so
// two courses with different numbers never compare equal.
CourseRecord course(int n) {
  return {"0" + std::to_string(n % 9 + 1),
          "1" + std::to_string(n % 10),
          "2001",
          "Course " + std::to_string(n),
          "1.5",
          "15",
          "",
          "AB",
          ""};
}

std::vector<CourseRecord> courses(int count) {
  std::vector<CourseRecord> out;
  for (int i = 1; i <= count; ++i) out.push_back(course(i));
  return out;
}

// Five tones falling from 2000 to 1000 in steps of 250. Tests take their presence as the sign of a
// finished undo and their absence as the sign of a refused or failed one.
const std::vector<Tone> kUndoneTune = {{2000, 1}, {1750, 1}, {1500, 1}, {1250, 1}, {1000, 1}};

using UndoTest = recordtest::RecordOpsTest;

TEST_F(UndoTest, BringsBackTheBackupByteForByteAndCanBeRepeated) {
  start(courses(4), fileOf({course(90)}));
  // Kept as the bytes on disk before any undo, so the checks below also catch an undo that alters
  // the backup itself.
  const std::string backup = dir.readFile(kBackupFileName);
  // The changes of a session: a record added, one taken out, the order changed.
  writeDataFileAsSeen(fileOf({course(3), course(1), course(5)}));
  state.records.entries.resize(3);
  // A mark that must not outlive the undo; the check below joins both marks, so it passes only
  // when both are empty.
  state.records.entries[0].dateMark = "SKIP";

  // The second round starts from a data file already equal to the backup: undo neither needs a
  // difference nor uses the backup up.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // Without this, the first tone in round two would still be the caution tone of round one.
    tp.speaker.tones.clear();
    keys().type("y").type(" ");
    undoChanges(state);
    EXPECT_EQ(dir.readFile(kDataFileName), backup);
    EXPECT_EQ(dir.readFile(kBackupFileName), backup);
    EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf({course(90)}));
    EXPECT_EQ(table(), courses(4));
    for (const auto& e : state.records.entries) EXPECT_EQ(e.dateMark + e.codeMark, "");
    EXPECT_FALSE(state.dataFileEmpty);
    EXPECT_EQ(text(11, 25, 29), " Changes Successfully Undone ");
    EXPECT_EQ(tp.speaker.tones.front(), kCautionTone);
    EXPECT_TRUE(tonesContain(kUndoneTune));
    EXPECT_EQ(keys().pending(), 0u);
  }
}

TEST_F(UndoTest, AfterAddDeleteAndArchiveTheDataFileIsTheBackupAgain) {
  start(courses(6));
  const std::string backup = dir.readFile(kBackupFileName);
  ASSERT_EQ(backup, fileOf(courses(6)));
  keys().type("03071996").type("Added course").pressExtended(key::f10);
  addRecord(state);
  ASSERT_EQ(state.records.recordCount(), 7);
  // Taken from the table because the form also supplies the items that were not typed, and the
  // expected file below needs the whole record.
  const CourseRecord added = state.records.entries[6].record;
  ASSERT_EQ(added.courseName, "Added course");
  keys().type("B").type(" ");  // delete course 2
  deleteRecords(state);
  // Deleting the second course left course 1 in first place, so A still picks it.
  keys().type("A").type(" ");  // archive course 1
  archiveRecords(state);
  ASSERT_EQ(dir.readFile(kDataFileName),
            fileOf({course(3), course(4), course(5), course(6), added}));

  keys().type("y").type(" ");
  undoChanges(state);
  EXPECT_EQ(dir.readFile(kDataFileName), backup);
  EXPECT_EQ(table(), courses(6));
  // The archived course stays in the archive as well.
  EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf({course(1)}));
  EXPECT_EQ(dir.readFile(kBackupFileName), backup);
}

TEST_F(UndoTest, TheProgressRunsBackwards) {
  start(courses(4));
  std::string progress;
  // The result box later covers row 11, so the progress has to be read at the moment the file is
  // replaced.
  files->onReplace = [&](std::string_view) {
    progress = text(9, 21, 37) + "|" + text(11, 38, 5) + "|" + text(12, 15, 50);
  };
  keys().type("y").type(" ");
  undoChanges(state);
  // Every record was written with the count running down to 0 %, the bar all shaded.
  EXPECT_EQ(progress, " Reversing Changes to CEU File . . . |  0 %|" +
                          cp437::toUtf8(std::string(50, '\xb1')));
}

TEST_F(UndoTest, TheWarningBoxAndTheQuestion) {
  start(courses(2));
  // Differs from the backup, so an undo carried out in spite of ESC would show in the file.
  writeDataFileAsSeen(fileOf({course(7)}));
  keys().pressPlain(key::escape);
  undoChanges(state);
  // ESC answers no: nothing read, nothing written.
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf({course(7)}));
  EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kCautionTone});
  EXPECT_FALSE(state.cautionFlag);
  EXPECT_EQ(text(7, 25, 29), " * * *  W A R N I N G  * * * ");
  EXPECT_TRUE(tp.screen.cell(7, 25).blink);
  EXPECT_EQ(text(9, 20, 39), "  If you proceed with this operation,  ");
  EXPECT_EQ(text(12, 20, 39), " - including any data that was added.  ");
  EXPECT_EQ(text(13, 17, 45), " ╚═════════════════════════════════════════╝ ");
}

TEST_F(UndoTest, EmptyBackupEmptiesTheDataFile) {
  start({});
  writeDataFileAsSeen(fileOf(courses(2)));
  state.records.entries.resize(2);
  // Set to false first, so that the check for true proves undo sets the flag.
  state.dataFileEmpty = false;
  keys().type("y").type(" ");
  undoChanges(state);
  EXPECT_EQ(dir.readFile(kDataFileName), "");
  EXPECT_EQ(state.records.recordCount(), 0);
  EXPECT_TRUE(state.dataFileEmpty);
  EXPECT_TRUE(screenShows("Changes Successfully Undone"));
}

// The setting is compared with its case: "on" plays no tune either. The result box appears
// whatever the setting.
TEST_F(UndoTest, TheReversedTunePlaysOnlyWhenSoundIsExactlyOn) {
  for (const char* setting : {"OFF", "on", "YES"}) {
    SCOPED_TRACE(setting);
    start(courses(1));
    state.options.soundSetting = setting;
    keys().type("y").type(" ");
    undoChanges(state);
    EXPECT_FALSE(tonesContain(kUndoneTune));
    EXPECT_TRUE(screenShows("Changes Successfully Undone"));
  }
}

TEST_F(UndoTest, ABackupThatCannotBeTakenWholeChangesNothing) {
  struct Case {
    const char* what;
    std::string backup;  // empty: no backup file at all
    int location;
    const char* count;  // the running count reached in the count box
  };
  // One record more than the table's 300, so the count stops at 300 when the next record is
  // refused.
  std::string overCapacity = fileOf(courses(301));
  // Larger than any file the program reads whole: still read as records, and refused for
  // having more than the table holds.
  const std::string longItem(4000, 'x');
  CourseRecord wide{"01", "02", "2001", longItem, longItem, longItem, longItem, longItem, longItem};
  std::string overReadCap;
  // Six items of 4000 bytes in 720 records make 17,280,000 bytes, above the 16,777,216 of 16 MiB.
  // Each item is still short enough for the reader, so the refusal comes from the record count and
  // not from item length.
  for (int i = 0; i < 720; ++i) overReadCap += writeRecordLine(wide);
  // The location separates a backup that cannot be read as records from one whose records are
  // refused. Three blanks mean that no count was shown before the failure.
  const Case cases[] = {
      {"missing", "", loc::undoReadBackup, "   "},
      {"ends inside a record", "\"01\",\"02\",\"2001\",\"cut", loc::undoReadBackup, "   "},
      {"more than 300 records", overCapacity, loc::undoCheckBackup, "300"},
      {"more than 300 records in over 16 MiB", overReadCap, loc::undoCheckBackup, "300"},
      {"an item longer than the reader keeps",
       "\"01\",\"02\",\"2001\",\"" + std::string(5000, 'x') + "\",\"\",\"\",\"\",\"\",\"\"\r\n",
       loc::undoCheckBackup, "  1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(courses(3));
    const std::string data = fileOf({course(8), course(9)});
    // File and table hold the same two records, neither of them in the backup, so a change to
    // either one would be noticed.
    writeDataFileAsSeen(data);
    state.records.entries.resize(2);
    state.records.entries[0].record = course(8);
    state.records.entries[1].record = course(9);
    if (c.backup.empty()) {
      std::filesystem::remove(dir / kBackupFileName);
    } else {
      dir.writeFile(kBackupFileName, c.backup);
    }
    // One key is enough: the failure leaves undo before any result box.
    keys().type("y");
    EXPECT_EQ(failureLocation([&] { undoChanges(state); }), c.location);
    EXPECT_EQ(text(11, 23, 33), " Checking Back%up File . . . " + std::string(c.count) + " ");
    // The count fills columns 52 to 54, after 29 characters of text from column 23. Column 54 is
    // its last digit, and is checked only where a count was written.
    if (std::string(c.count) != "   ") {
      EXPECT_EQ(tp.screen.cell(11, 54).foreground,
                state.options.colours[ColourRole::MessageBoxHighlight].foreground);
    }
    EXPECT_EQ(dir.readFile(kDataFileName), data);
    EXPECT_EQ(table(), (std::vector<CourseRecord>{course(8), course(9)}));
    EXPECT_FALSE(screenShows("Successfully"));
    EXPECT_FALSE(tonesContain(kUndoneTune));
  }
}

TEST_F(UndoTest, AFailedReplaceLeavesTableAndDataFileAsTheyWere) {
  start(courses(3));
  const std::string data = fileOf({course(8)});
  writeDataFileAsSeen(data);
  state.records.entries.resize(1);
  state.records.entries[0].record = course(8);
  state.dataFileEmpty = false;
  // Undo only reads until it replaces the data file, so the first write to fail belongs to that
  // replacement. The table and the empty flag may change only after it succeeds.
  files->failAt(FaultyFiles::Call::write, 1, ENOSPC);
  keys().type("y");
  EXPECT_EQ(failureLocation([&] { undoChanges(state); }), loc::undoReplaceData);
  EXPECT_EQ(dir.readFile(kDataFileName), data);
  EXPECT_EQ(table(), std::vector<CourseRecord>{course(8)});
  EXPECT_FALSE(state.dataFileEmpty);
  EXPECT_FALSE(screenShows("Successfully"));
}

TEST_F(UndoTest, ABlockedDataFileIsRefusedBeforeTheQuestion) {
  start(courses(2));
  state.dataWriteGuard.reason = "it was not loaded whole.";
  // Ends the refusal box; the question is never drawn, so no answer is queued.
  keys().type("k");
  undoChanges(state);
  EXPECT_TRUE(screenShows("it was not loaded whole."));
  EXPECT_FALSE(screenShows("UNDO"));
  EXPECT_EQ(keys().pending(), 0u);
}

using PurgeTest = recordtest::RecordOpsTest;

TEST_F(PurgeTest, YesEmptiesTheArchiveAndSaysSo) {
  // A damaged archive (bytes after its end mark) can still be emptied.
  for (const std::string& archive : {fileOf(courses(10)), fileOf(courses(2)) + "\x1a"
                                                                               "junk"}) {
    start(courses(2), archive);
    // Enter alone accepts the offered answer, which is yes.
    keys().pressPlain(key::enter).type(" ");
    purgeArchive(state);
    EXPECT_EQ(dir.readFile(kArchiveFileName), "");
    EXPECT_TRUE(state.archiveFileEmpty);
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(2)));
    EXPECT_EQ(text(11, 18, 44), " ***  Archive File Successfully Purged  *** ");
    // The whole list is compared, so an extra tone between or after the two sounds fails the test.
    std::vector<Tone> expected{kCautionTone};
    expected.insert(expected.end(), completedTune().begin(), completedTune().end());
    EXPECT_EQ(tp.speaker.tones, expected);
  }
}

TEST_F(PurgeTest, TheWarningAndNoKeepTheArchive) {
  start(courses(2), fileOf(courses(3)));
  std::vector<std::string> atQuestion;
  bool titleBlinks = false;
  // The box is cleared once the question is answered, so its rows are collected while the program
  // waits for the key.
  keyboard.onWait = [&] {
    titleBlinks = tp.screen.cell(9, 25).blink && !tp.screen.cell(10, 25).blink;
    for (int row = 8; row <= 19; ++row) atQuestion.push_back(testing::trimmedRow(tp.screen, row));
  };
  keys().pressPlain(key::escape);
  purgeArchive(state);
  EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf(courses(3)));
  EXPECT_FALSE(state.archiveFileEmpty);
  EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kCautionTone});
  const std::vector<std::string> expected = {
      "                  ╔═══════════════════════════════════════╗",
      "                  ║      * * *  W A R N I N G  * * *      ║",
      "                  ║                                       ║",
      "                  ║  All records in the Archive File are  ║",
      "                  ║  about to be permanently DELETED.     ║",
      "                  ╚═══════════════════════════════════════╝",
      "",
      "",
      "",
      "",
      "                      ╔════════════════════════════════╗",
      "                      ║  Proceed with PURGE (Yes/No)?  ║",
  };
  // Rows 8 to 19 give 12 entries for one wait; a second wait would append 12 more and fail here.
  ASSERT_EQ(atQuestion.size(), expected.size());
  EXPECT_EQ(atQuestion, expected);
  EXPECT_TRUE(titleBlinks);
  EXPECT_TRUE(testing::trimmedRow(tp.screen, 9).empty());  // cleared after the answer
}

TEST_F(PurgeTest, AnEmptyArchiveShowsTheFileEmptyBox) {
  start(courses(2));
  keys().type(" ");
  purgeArchive(state);
  EXPECT_TRUE(screenShows("you can PURGE."));
  EXPECT_TRUE(state.archiveFileEmpty);
}

TEST_F(PurgeTest, AFailedPurgeKeepsEveryArchivedRecord) {
  start(courses(2), fileOf(courses(3)));
  // The purge puts an empty file in place by renaming, so a failed rename leaves the old archive
  // whole, and the flag must go on saying it has records.
  files->failAt(FaultyFiles::Call::rename, 1, EACCES);
  keys().type("y");
  EXPECT_EQ(failureLocation([&] { purgeArchive(state); }), loc::purgeArchive);
  EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf(courses(3)));
  EXPECT_FALSE(state.archiveFileEmpty);
  EXPECT_FALSE(screenShows("Successfully"));
  EXPECT_FALSE(tonesContain(completedTune()));
}

}  // namespace
}  // namespace korvanel
