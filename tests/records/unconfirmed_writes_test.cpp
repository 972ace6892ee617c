#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "record_ops_fixture.hpp"
#include "records/delete_archive.hpp"
#include "records/purge_archive.hpp"
#include "records/record_form.hpp"
#include "records/sort_list.hpp"
#include "records/undo_changes.hpp"

namespace korvanel {
namespace {

using recordtest::fileOf;
using testing::FaultyFiles;

CourseRecord course(int n) {
  return {
      "0" + std::to_string(10 - n), "15", "2001", "Course " + std::to_string(n), "1.5", "15", "",
      n % 2 == 0 ? "AB" : "B",      ""};
}

std::vector<CourseRecord> courses(int count) {
  std::vector<CourseRecord> out;
  for (int i = 1; i <= count; ++i) out.push_back(course(i));
  return out;
}

struct UnconfirmedWriteTest : recordtest::RecordOpsTest {
  std::vector<CourseRecord> dataFileRecords() {
    const std::string bytes = dir.readFile(kDataFileName);
    RecordReader reader(bytes);
    std::vector<CourseRecord> out;
    while (auto r = reader.readRecordLine(0)) out.push_back(*r);
    return out;
  }
};

// Every operation that changes the data file writes it while the table still holds what
// the old file held: the table takes the change only once the file has it.
TEST_F(UnconfirmedWriteTest, TheTableChangesOnlyOnceTheDataFileHoldsTheChange) {
  struct Case {
    const char* what;
    std::function<void(ProgramState&)> operation;
    const char* keys;  // a blank at the end answers the result box
    bool f10;
  };
  const Case cases[] = {
      {"add", addRecord, "01021994", true},   {"edit", editRecord, "b\t\t\tChanged", true},
      {"delete", deleteRecords, "B ", false}, {"archive", archiveRecords, "A ", false},
      {"sort by date", sortList, "DA", true}, {"undo", undoChanges, "y ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(courses(4));
    if (std::string(c.what) == "undo") {
      writeDataFileAsSeen(fileOf({course(9)}));
      state.records.entries.assign(1, TableEntry{course(9), "", ""});
    }
    const std::vector<CourseRecord> before = table();
    std::vector<std::vector<CourseRecord>> tablesWhileWriting;
    auto watch = [&](std::string_view name) {
      if (name == kDataFileName) tablesWhileWriting.push_back(table());
    };
    files->onReplace = watch;
    files->onAppend = watch;
    keys().type(c.keys);
    if (c.f10) keys().pressExtended(key::f10);
    c.operation(state);
    files->onReplace = nullptr;
    files->onAppend = nullptr;
    ASSERT_EQ(tablesWhileWriting.size(), 1u);
    EXPECT_EQ(tablesWhileWriting[0], before);
    EXPECT_NE(table(), before) << "the operation changed nothing";
    EXPECT_EQ(table(), dataFileRecords());
  }
}

// The rename went through but the directory sync after it failed: the file holds the new
// records, so the table must hold them too, and the data file takes no further change in
// this run.
TEST_F(UnconfirmedWriteTest, TheTableFollowsAFileThatWasReplacedAllTheSame) {
  struct Case {
    const char* what;
    std::function<void(ProgramState&)> operation;
    const char* keys;
    int fsyncToFail;
    std::vector<CourseRecord> expected;
  };
  const Case cases[] = {
      {"delete", deleteRecords, "B", 2, {course(1), course(3), course(4)}},
      // The journal syncs itself and the directory, the append syncs once, then the
      // replace of the data file syncs its temporary and the directory.
      {"archive", archiveRecords, "A", 5, {course(2), course(3), course(4)}},
      {"sort by date", sortList, "DA", 2, {course(4), course(3), course(2), course(1)}},
      {"undo", undoChanges, "y", 2, courses(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(courses(4));
    state.dataWriteGuard = {};
    if (std::string(c.what) == "undo") {
      // A change since the start, for undo to take back.
      writeDataFileAsSeen(fileOf({course(9)}));
      state.records.entries.assign(1, TableEntry{course(9), "", ""});
    }
    keys().type(c.keys);
    if (std::string(c.what).starts_with("sort")) keys().pressExtended(key::f10);
    files->failAt(FaultyFiles::Call::fsync, c.fsyncToFail, EIO);
    bool inPlace = false;
    try {
      c.operation(state);
    } catch (const KorvanelError& e) {
      inPlace = e.changeInPlace();
    }
    files->disarm();
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(dataFileRecords(), c.expected);
    EXPECT_EQ(table(), c.expected);
    EXPECT_TRUE(state.dataWriteGuard.blocked());
    EXPECT_FALSE(state.groupMode);
    EXPECT_FALSE(screenShows("record(s) have been"));
    EXPECT_FALSE(screenShows("Successfully"));
  }
}

TEST_F(UnconfirmedWriteTest, APurgeThatWentThroughMarksTheArchiveEmpty) {
  start(courses(2), fileOf(courses(3)));
  keys().type("y");
  files->failAt(FaultyFiles::Call::fsync, 2, EIO);
  EXPECT_NE(failureLocation([&] { purgeArchive(state); }), 0);
  EXPECT_EQ(dir.readFile(kArchiveFileName), "");
  EXPECT_TRUE(state.archiveFileEmpty);
  EXPECT_FALSE(screenShows("Successfully"));
}

}  // namespace
}  // namespace korvanel
