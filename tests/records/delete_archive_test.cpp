/*
 * Drives deleteRecords and archiveRecords with typed keys and checks what they leave on the
 * screen, in the table, in the data file, in the archive and in the journal. A test first calls
 * start() with the courses and, where needed, the archive's bytes; filters, guards and faults are
 * set after that, then the keys are typed and the operation runs on them. Hooks on the keyboard
 * and on file replacement catch screens that have changed again by the time the operation returns.
 * Courses are fixed by their number, so expected tables and files are built from ranges of
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error_locations.hpp"
#include "record_ops_fixture.hpp"
#include "records/archive_move.hpp"
#include "records/delete_archive.hpp"
#include "ui/box.hpp"

namespace korvanel {
namespace {

using recordtest::completedTune;
using recordtest::fileOf;
using testing::FaultyFiles;

// Good for 0 to 99: 2 gives "02", 12 stays "12".
std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Course n: the years run from 2000 to 2003 over 45 courses; even courses carry AB.
CourseRecord course(int n) {
  // Dates rise with n, so a list in number order is also in date order. Course 1 is 02/15/2000;
  // course 24 has month 24 % 12 + 1 = 1 and year 2000 + 24 / 12 = 2002, which makes it the first
  // course of 2002.
  return {twoDigits(n % 12 + 1),
          "15",
          std::to_string(2000 + n / 12),
          "Course " + std::to_string(n),
          "1.5",
          "15",
          "45.00",
          n % 2 == 0 ? "AB" : "B",
          ""};
}

// Both ends are included, so courses(1, 45) holds 45 records; a first above last gives an empty
// list.
std::vector<CourseRecord> courses(int first, int last) {
  std::vector<CourseRecord> out;
  for (int i = first; i <= last; ++i) out.push_back(course(i));
  return out;
}

// Works on its own copy and keeps the order of what remains, as the operations must. Records are
// matched by their whole content, which is enough because each course number gives a different
// name.
std::vector<CourseRecord> without(std::vector<CourseRecord> records,
                                  const std::vector<CourseRecord>& gone) {
  std::erase_if(records, [&](const CourseRecord& r) {
    return std::find(gone.begin(), gone.end(), r) != gone.end();
  });
  return records;
}

// The courses that the code filter "AB" lets through: 2, 4 and so on to 44 for the range 1 to 45,
// which is 22 records.
std::vector<CourseRecord> evenCourses(int first, int last) {
  std::vector<CourseRecord> out;
  for (int i = first; i <= last; ++i) {
    if (i % 2 == 0) out.push_back(course(i));
  }
  return out;
}

// Adds the filter settings and the screen checks that both operations need to the common record
// fixture.
struct DeleteArchiveTest : recordtest::RecordOpsTest {
  void setCodeFilter(const std::string& codes) {
    state.filters.codeFilter = codes;
    state.filters.codeFilterText = codes;
  }
  // From the first day of `year` on.
  void setDateFilterFrom(const std::string& year) {
    // Only the lower bound is set here; the text is what the filter is displayed as and has to be
    // kept in step with it.
    state.filters.beginYear = year;
    state.filters.dateFilterText = "01/01/" + year + " - 12/31/2099";
  }
  void expectMarksEmpty() {
    // Joining the two marks lets one comparison cover both: the result is empty only when neither
    // is set.
    for (const auto& e : state.records.entries) EXPECT_EQ(e.dateMark + e.codeMark, "");
  }
  // The count stands in the five blanks that begin the result text.
  std::string resultLine() const {
    // Reads 34 columns from column 23 of row 11 and cuts the trailing blanks, but keeps the
    // leading ones, because they show how the count is aligned. A blank row gives an empty string:
    // npos + 1 wraps to 0.
    std::string line = text(11, 23, 34);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
};

TEST_F(DeleteArchiveTest, OneRecordOfTheSecondScreenIsDeletedWithoutAQuestion) {
  start(courses(1, 45));
  keys().type(" ").type("D").type(" ");  // screen 2, its fourth line, then the result
  std::string progress;
  // The progress box has to be read while the file is being replaced; once deleteRecords returns,
  // the result has been written to the same row 11.
  files->onReplace = [&](std::string_view) { progress = text(9, 28, 23) + "|" + text(11, 38, 5); };
  deleteRecords(state);
  // The bar moved only at the record that went: 24 of 45.
  EXPECT_EQ(progress, " Deleting Record . . . | 53 %");
  EXPECT_EQ(table(), without(courses(1, 45), {course(24)}));
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf(without(courses(1, 45), {course(24)})));
  EXPECT_EQ(resultLine(), "   1 record(s) have been deleted");
  // Column 26 holds the count's last digit: the text starts in column 23 and "1" follows three
  // blanks. It has to stand out in the highlight colour.
  EXPECT_EQ(tp.screen.cell(11, 26).foreground,
            state.options.colours[ColourRole::MessageBoxHighlight].foreground);
  EXPECT_EQ(tp.speaker.tones, completedTune());
  EXPECT_FALSE(state.dataFileEmpty);
  EXPECT_FALSE(state.groupMode);
  expectMarksEmpty();
  EXPECT_EQ(helpShown.size(), 0u);
  // No key is left over, so the operation waited exactly three times: for the next screen, the
  // letter and the result. A confirming question would have taken the last blank.
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(DeleteArchiveTest, OneRecordArchivedGoesToTheEndOfTheArchive) {
  // Ten records already in the archive show that the new one is added behind them and that their
  // bytes stay as they were.
  const std::string archive = fileOf(courses(100, 109));
  start(courses(1, 5), archive);
  // Archiving says the archive holds records, whatever the flag said before.
  state.archiveFileEmpty = true;
  // The bar starts on the first record, so two steps down and Enter choose course 3 without its
  // letter.
  keys().pressExtended(key::down).pressExtended(key::down).pressPlain(key::enter).type(" ");
  archiveRecords(state);
  EXPECT_EQ(dir.readFile(kArchiveFileName), archive + fileOf({course(3)}));
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf(without(courses(1, 5), {course(3)})));
  EXPECT_EQ(table(), without(courses(1, 5), {course(3)}));
  EXPECT_EQ(resultLine(), "   1 record(s) have been archived");
  EXPECT_FALSE(state.archiveFileEmpty);
  EXPECT_EQ(tp.speaker.tones.back(), completedTune().back());
  expectMarksEmpty();
}

// The star acts on the filter, not on what is visible. By code, courses 2 to 20 are on the first
// screen and 22 to 44 are not; by date, courses 24 to 45 all lie beyond it.
TEST_F(DeleteArchiveTest, AGroupTakesEveryRecordThatPassesAlsoBeyondTheScreenOfTheStar) {
  struct Case {
    const char* what;
    void (*operation)(ProgramState&);
    bool byDate;
    // Used twice: taken away from the 45 courses it gives the expected table and data file, and
    // for archiving it is also the expected tail of the archive.
    std::vector<CourseRecord> removed;
    const char* result;
    const char* progress;  // when the data file is written: title and the last removed one
  };
  // 22 records pass either filter; "*" is typed on the first screen, which shows 20.
  const Case cases[] = {
      {"delete by code", deleteRecords, false, evenCourses(1, 45),
       "  22 record(s) have been deleted", " Deleting Records . . . | 98 %"},
      {"archive by date", archiveRecords, true, courses(24, 45),
       "  22 record(s) have been archived", " Archiving Records . . . |100 %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = fileOf({course(99)});
    start(courses(1, 45), archive);
    // Each case starts with clear filters, so the date case is not narrowed further by the code
    // filter of the case before it.
    state.filters = FilterSettings{};
    if (c.byDate) {
      setDateFilterFrom("2002");
    } else {
      setCodeFilter("AB");
    }
    std::vector<std::string> atQuestion;
    // The question is gone when the operation returns, so its rows are copied while the program
    // waits for the answer. Other waits, such as the one in the list, have no "(Yes/No)?" on row
    // 19 and are passed over.
    keyboard.onWait = [&] {
      if (text(19, 1, 80).find("(Yes/No)?") != std::string::npos) {
        atQuestion = {testing::trimmedRow(tp.screen, 11), testing::trimmedRow(tp.screen, 19),
                      testing::trimmedRow(tp.screen, 25)};
      }
    };
    // The title is centred by its own length, so the part before the bar sign also tells where to
    // read and how many columns: 24 for deleting, 25 for archiving.
    const std::string title = std::string(c.progress).substr(0, std::string(c.progress).find('|'));
    const int titleLength = static_cast<int>(title.size());
    std::string progress;
    files->onReplace = [&](std::string_view name) {
      // Archiving replaces the journal before the data file; without this check the hook would
      // also record the screen of that earlier moment.
      if (name != kDataFileName) return;
      progress = text(9, centreColumn(titleLength), titleLength) + "|" + text(11, 38, 5);
    };
    keys().type("*").type("y").type(" ");
    c.operation(state);
    // Both hooks hold references to variables of this round of the loop and must be gone before
    // the round ends.
    keyboard.onWait = nullptr;
    files->onReplace = nullptr;
    EXPECT_EQ(progress, c.progress);

    const auto kept = without(courses(1, 45), c.removed);
    EXPECT_EQ(table(), kept);
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(kept));
    // Deleting must not touch the archive; archiving adds the whole group in the order it had in
    // the data file.
    EXPECT_EQ(dir.readFile(kArchiveFileName), c.byDate ? archive + fileOf(c.removed) : archive);
    EXPECT_EQ(resultLine(), c.result);
    // Stops here if the question was never seen, since the next checks index into the list.
    ASSERT_EQ(atQuestion.size(), 3u);
    EXPECT_NE(atQuestion[0].find(c.byDate ? "will Be Archived" : "will Be Deleted"),
              std::string::npos);
    EXPECT_NE(atQuestion[1].find(c.byDate ? "  Continue with Group Archive (Yes/No)?"
                                          : " Continue with Group Deletion (Yes/No)?"),
              std::string::npos);
    EXPECT_FALSE(state.groupMode);
    expectMarksEmpty();
    EXPECT_TRUE(tonesContain(completedTune()));
  }
}

TEST_F(DeleteArchiveTest, AGroupWithoutAFilterOrDeclinedChangesNothing) {
  struct Case {
    const char* what;
    void (*operation)(ProgramState&);
    bool filterSet;
    // Without a filter the star is refused at once and the blank answers that message; with one,
    // "n" answers the question and no further key is wanted.
    const char* keys;
    // Empty where no message is checked, as after a declined question.
    const char* shown;
  };
  const Case cases[] = {
      {"delete, no filter", deleteRecords, false, "* ", " No Filters Set - Cannot Group Delete "},
      {"archive, no filter", archiveRecords, false, "* ",
       " No Filters Set - Cannot Group Archive "},
      {"delete, answered no", deleteRecords, true, "*n", ""},
      {"archive, answered no", archiveRecords, true, "*n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(courses(1, 30), fileOf({course(99)}));
    state.filters = FilterSettings{};
    if (c.filterSet) setCodeFilter("AB");
    keys().type(c.keys);
    c.operation(state);
    EXPECT_EQ(table(), courses(1, 30));
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(1, 30)));
    EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf({course(99)}));
    EXPECT_FALSE(state.groupMode);
    if (*c.shown != '\0') {
      EXPECT_TRUE(screenShows(c.shown));
    }
    // The tune belongs to finished work, so neither a refusal nor a "no" may play it.
    EXPECT_FALSE(tonesContain(completedTune()));
    EXPECT_EQ(keys().pending(), 0u);
  }
}

TEST_F(DeleteArchiveTest, TheLastRecordsGoneLeaveAnEmptyFile) {
  struct Case {
    const char* what;
    void (*operation)(ProgramState&);
    int records;
    const char* keys;
    const char* shown;
  };
  // The two ways to empty the file: a single record chosen by its letter, and a group in which
  // every record passes the filter.
  const Case cases[] = {
      {"delete the only record", deleteRecords, 1, "A ",
       " ***  All Records Deleted - File is Empty  *** "},
      {"archive every record", archiveRecords, 3, "*y ",
       " ***  All Records Archived - Data File is Empty  *** "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(courses(1, c.records));
    state.filters = FilterSettings{};
    // Courses 1 to 3 are dated 2000, so a filter from 1901 on takes them all.
    setDateFilterFrom("1901");
    keys().type(c.keys);
    c.operation(state);
    EXPECT_EQ(dir.readFile(kDataFileName), "");
    EXPECT_EQ(state.records.recordCount(), 0);
    EXPECT_TRUE(state.dataFileEmpty);
    EXPECT_TRUE(screenShows(c.shown));
    EXPECT_FALSE(state.groupMode);
  }
  // The archive case ran last, so its three records are there and the data file is empty for the
  // checks below.
  EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf(courses(1, 3)));
  EXPECT_FALSE(state.archiveFileEmpty);

  // Then there is nothing left to delete or archive.
  for (auto operation : {deleteRecords, archiveRecords}) {
    keys().type(" ");
    operation(state);
    EXPECT_TRUE(screenShows("FILE IS EMPTY"));
  }
  // The screen is still that of archiveRecords, the second operation in the loop.
  EXPECT_TRUE(screenShows("you can ARCHIVE."));
}

TEST_F(DeleteArchiveTest, EscInTheListOrHelpChangesNothingAndEndsGroupMode) {
  using Operation = void (*)(ProgramState&);
  const std::pair<Operation, const char*> cases[] = {{deleteRecords, "DELETING RECORDS"},
                                                     {archiveRecords, "ARCHIVING RECORDS"}};
  for (auto [operation, topic] : cases) {
    SCOPED_TRACE(topic);
    start(courses(1, 5));
    // Drops the topic of the first operation; otherwise the comparison with a list of one topic
    // would fail in the second round.
    helpShown.clear();
    keys().pressExtended(key::f1).pressPlain(key::escape);
    operation(state);
    EXPECT_EQ(helpShown, std::vector<std::string>{topic});
    EXPECT_EQ(table(), courses(1, 5));
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(1, 5)));
    EXPECT_FALSE(state.groupMode);
  }
}

TEST_F(DeleteArchiveTest, ABlockedDataFileIsRefusedBeforeTheList) {
  for (auto operation : {deleteRecords, archiveRecords}) {
    start(courses(1, 5));
    state.dataWriteGuard.reason = "it was not loaded whole.";
    // One key answers the refusal. That none is left and the list's "Type Letter" never appeared
    // shows the operation ended there.
    keys().type("k");
    operation(state);
    EXPECT_TRUE(screenShows("it was not loaded whole."));
    EXPECT_FALSE(screenShows("Type Letter"));
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(1, 5)));
  }
}

// A move to the archive writes the journal, appends to the archive and replaces the data
// file; whichever fails, the courses stay in the data file only and no journal is left.
TEST_F(DeleteArchiveTest, AFailedWriteLeavesTheTableEqualToTheDataFile) {
  struct Case {
    const char* what;
    void (*operation)(ProgramState&);
    FaultyFiles::Call call;
    // Which call of that kind fails, counted from 1. In an archive move, write 1 is the journal,
    // write 2 the append and write 3 the data file; rename 1 is the journal and rename 2 the data
    // file. Deleting writes no journal, so its first rename is already the data file.
    int nth;
    int location;
  };
  const Case cases[] = {
      {"delete: the data file cannot be replaced", deleteRecords, FaultyFiles::Call::rename, 1,
       loc::deleteReplaceData},
      {"archive: the journal cannot be written", archiveRecords, FaultyFiles::Call::write, 1,
       loc::archiveJournal},
      {"archive: the append fails", archiveRecords, FaultyFiles::Call::write, 2,
       loc::archiveAppend},
      {"archive: the append is not synced", archiveRecords, FaultyFiles::Call::fsync, 3,
       loc::archiveAppend},
      // The append went through and is cut back off again.
      {"archive: the data file cannot be written", archiveRecords, FaultyFiles::Call::write, 3,
       loc::archiveReplaceData},
      {"archive: the data file cannot be renamed", archiveRecords, FaultyFiles::Call::rename, 2,
       loc::archiveReplaceData},
  };
  for (const auto& c : cases) {
    // "B" moves course 2 alone and "*y" the group of courses 2 and 4; a failure must undo both in
    // the same way.
    for (const char* keysTyped : {"B", "*y"}) {
      SCOPED_TRACE(std::string(c.what) + " / " + keysTyped);
      const std::string archive = fileOf({course(99)});
      start(courses(1, 4), archive);
      state.filters = FilterSettings{};
      setCodeFilter("AB");
      keys().type(keysTyped);
      // Armed after start(), so that nth counts only calls made by the operation itself.
      files->failAt(c.call, c.nth, ENOSPC);
      EXPECT_EQ(failureLocation([&] { c.operation(state); }), c.location);
      // Proves that the planned fault was reached and that the error did not come from some other
      // step.
      EXPECT_TRUE(files->fired());
      files->disarm();

      EXPECT_EQ(table(), courses(1, 4));
      EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(1, 4)));
      EXPECT_EQ(dir.readFile(kArchiveFileName), archive);
      EXPECT_FALSE(dir.hasFile(kJournalFileName));
      // Course 99 was in the archive all along, so the flag must not say empty after the undoing.
      EXPECT_EQ(state.archiveFileEmpty, false);
      EXPECT_FALSE(state.dataFileEmpty);
      EXPECT_FALSE(state.groupMode);
      // An undone failure leaves the files in step, so later changes stay allowed. Compare the
      // move that cannot be taken back, which blocks them.
      EXPECT_FALSE(state.dataWriteGuard.blocked());
      EXPECT_FALSE(screenShows("record(s) have been"));
      EXPECT_FALSE(tonesContain(completedTune()));
    }
  }
}

// Both files must take the change before either is written: a read-only data file or
// archive leaves everything as it was.
TEST_F(DeleteArchiveTest, AReadOnlyFileStopsTheMoveBeforeAnythingIsWritten) {
  for (const char* name : {kDataFileName, kArchiveFileName}) {
    SCOPED_TRACE(name);
    const std::string archive = fileOf({course(99)});
    start(courses(1, 3), archive);
    std::filesystem::permissions(dir / name, std::filesystem::perms(0444));
    files->failAt(FaultyFiles::Call::write, 0, 0);  // counts the writes from here
    keys().type("A");
    // The error carries the location of the step that would have failed, although neither step was
    // begun.
    EXPECT_EQ(failureLocation([&] { archiveRecords(state); }),
              std::string(name) == kDataFileName ? loc::archiveReplaceData : loc::archiveAppend);
    EXPECT_EQ(files->writes(), 0);
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(1, 3)));
    EXPECT_EQ(dir.readFile(kArchiveFileName), archive);
    EXPECT_FALSE(dir.hasFile(kJournalFileName));
    EXPECT_EQ(table(), courses(1, 3));
    // Makes the file writable again, so the next round can set up its files.
    std::filesystem::permissions(dir / name, std::filesystem::perms(0644));
  }
}

TEST_F(DeleteArchiveTest, AnArchiveWithDataAfterItsEndMarkTakesNoRecords) {
  // Course 98 stands behind the mark, where a reader that stops at the mark does not see it; a
  // record appended there would be lost in the same way.
  const std::string damaged = fileOf({course(99)}) + "\x1a" + fileOf({course(98)});
  start(courses(1, 3), damaged);
  keys().type(" ");
  archiveRecords(state);
  EXPECT_TRUE(screenShows("The archive file KORVANEL.ARC is damaged:"));
  EXPECT_TRUE(screenShows("something follows its end-of-file mark (Ctrl-Z)."));
  EXPECT_FALSE(screenShows("Type Letter"));
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(dir.readFile(kArchiveFileName), damaged);
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(1, 3)));
  EXPECT_EQ(table(), courses(1, 3));

  // A mark with only line ends after it is the old systems' plain end of file: archiving
  // writes the record where it will be read.
  start(courses(1, 3), fileOf({course(99)}) + "\x1a\r\n");
  keys().type("A").type(" ");
  archiveRecords(state);
  // The mark and the line end behind it are gone and course 1 directly follows course 99. Appended
  // after the mark, it would not be read.
  EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf({course(99), course(1)}));
}

// When the data file cannot be replaced and the archive cannot be cut back either, the
// courses are in both files: the box names them, further changes are refused, and the
// journal stays for the next start to finish the undoing.
TEST_F(DeleteArchiveTest, AMoveThatCannotBeTakenBackNamesTheCoursesInBothFiles) {
  start(courses(1, 3));
  ASSERT_TRUE(state.archiveFileEmpty);
  // Rename 1 puts the journal in place and rename 2 is the data file's, so the append has already
  // happened when this fails. The truncate fault then blocks cutting it off again.
  files->failAt(FaultyFiles::Call::rename, 2, ENOSPC);
  files->failTruncates(EPERM);
  keys().type("A").type(" ");
  EXPECT_EQ(failureLocation([&] { archiveRecords(state); }), loc::archiveReplaceData);
  files->disarm();
  EXPECT_TRUE(screenShows("these courses are now in both KORVANEL.DAT and KORVANEL.ARC:"));
  // For course 1 this is "02/15/2000 Course 1".
  EXPECT_TRUE(screenShows(course(1).month + "/" + course(1).day + "/" + course(1).year + " " +
                          course(1).courseName));
  EXPECT_EQ(dir.readFile(kArchiveFileName), fileOf({course(1)}));
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf(courses(1, 3)));
  EXPECT_TRUE(dir.hasFile(kJournalFileName));
  // Purge and the archive reports must see the course the archive holds now.
  EXPECT_FALSE(state.archiveFileEmpty);
  EXPECT_TRUE(state.dataWriteGuard.blocked());
  // The table follows the data file, which was never replaced, and so still lists course 1.
  EXPECT_EQ(table(), courses(1, 3));
}

}  // namespace
}  // namespace korvanel
