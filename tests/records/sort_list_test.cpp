#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/error_locations.hpp"
#include "record_ops_fixture.hpp"
#include "records/sort_list.hpp"

namespace korvanel {
namespace {

using recordtest::completedTune;
using recordtest::fileOf;
using recordtest::kErrorBeep;
using testing::FaultyFiles;

CourseRecord course(std::string month, std::string day, std::string year, std::string name,
                    std::string codes) {
  return {std::move(month),
          std::move(day),
          std::move(year),
          std::move(name),
          "1.5",
          "15",
          "45.00",
          std::move(codes),
          ""};
}

// Six records with equal dates, names that differ only in case, a record without a name,
// a name that begins with a digit, and two records without codes: the expected orders
// below were worked out by hand, gap by gap (3, 2, 1), from the insertion steps.
const std::vector<CourseRecord> kSix = {
    course("03", "07", "1996", "infection control", "AB"),              // R1
    course("12", "31", "1995", "Ethics Review", ""),                    // R2
    course("01", "01", "1996", "INFECTION CONTROL", "B"),               // R3
    course("03", "07", "1996", "<<< No Course Name Entered >>>", "A"),  // R4
    course("06", "15", "1994", "2020 Update", ""),                      // R5
    course("01", "01", "1996", "ethics review", "ab"),                  // R6
};

std::vector<CourseRecord> inOrder(std::initializer_list<int> numbers) {
  std::vector<CourseRecord> out;
  for (int n : numbers) out.push_back(kSix[static_cast<std::size_t>(n - 1)]);
  return out;
}

struct SortListTest : recordtest::RecordOpsTest {
  // Answers the two questions and starts the sort with F10.
  void answer(std::string_view field, std::string_view direction) {
    keys().type(field).type(direction).pressExtended(key::f10);
  }
  std::string counters() const { return text(11, 39, 15); }
};

TEST_F(SortListTest, EachFieldAndDirectionGivesTheOrderOfTheInsertionSteps) {
  struct Case {
    const char* field;
    const char* direction;
    std::vector<CourseRecord> expected;
  };
  // Either case is accepted in both fields.
  const Case cases[] = {
      {"D", "A", inOrder({5, 2, 3, 6, 1, 4})}, {"d", "d", inOrder({1, 4, 3, 6, 2, 5})},
      {"N", "a", inOrder({5, 4, 6, 2, 1, 3})}, {"n", "D", inOrder({1, 3, 2, 6, 4, 5})},
      {"c", "A", inOrder({4, 1, 6, 3, 5, 2})}, {"C", "d", inOrder({3, 6, 1, 4, 5, 2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + c.direction);
    start(kSix);
    // The marks belong to the table places, not to the records.
    for (int i = 0; i < 6; ++i)
      state.records.entries[static_cast<std::size_t>(i)].dateMark = "m" + std::to_string(i);
    answer(c.field, c.direction);
    sortList(state);

    EXPECT_EQ(table(), c.expected);
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(c.expected));
    EXPECT_EQ(dir.readFile(kBackupFileName), fileOf(kSix));
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(state.records.entries[static_cast<std::size_t>(i)].dateMark,
                "m" + std::to_string(i));
    EXPECT_EQ(text(9, 21, 38), " Saving Sorted List to CEU File . . . ");
    EXPECT_EQ(text(11, 38, 5), "100 %");
    EXPECT_EQ(tp.speaker.tones, completedTune());
    EXPECT_FALSE(state.abortFlag);
    EXPECT_EQ(keys().pending(), 0u);
  }
}

TEST_F(SortListTest, KeysCompareByteByByteWithRecordsWithoutCodesLast) {
  CourseRecord r = course("03", "07", "1996", "caf\x82 nights 101", "  ");
  EXPECT_EQ(sortKey(r, SortField::Date, SortDirection::Ascending), "19960307");
  // Only a to z become capitals; a CP437 letter stays as it is.
  EXPECT_EQ(sortKey(r, SortField::Name, SortDirection::Ascending), "CAF\x82 NIGHTS 101");
  EXPECT_EQ(sortKey(r, SortField::Code, SortDirection::Ascending), "\x7f");
  EXPECT_EQ(sortKey(r, SortField::Code, SortDirection::Descending), " ");
  r.codes = "aZ";
  EXPECT_EQ(sortKey(r, SortField::Code, SortDirection::Descending), "AZ");

  // A name with a CP437 letter counts as above every plain letter (unsigned bytes).
  start({course("01", "01", "2000", "\x82tude", ""), course("01", "01", "2000", "Zoo", "")});
  answer("N", "A");
  sortList(state);
  EXPECT_EQ(table()[0].courseName, "Zoo");
}

TEST_F(SortListTest, EscDuringTheSortPutsTheHeldRecordBackAndWritesNothing) {
  struct Case {
    const char* what;
    int stepsBeforeEsc;
    std::vector<CourseRecord> expected;
    const char* lastCounters;
  };
  const Case cases[] = {
      // At the first step no comparison was made and nothing moved.
      {"at the first comparison", 0, kSix, "               "},
      {"after the first comparison", 1, kSix, "  3   1   1   1"},
      // Gap 2, chain 1: record 5 was held while record 1 moved up; it goes into the free
      // slot 3, and the insertions before it keep their places.
      {"after a middle comparison", 5, inOrder({3, 5, 2, 4, 1, 6}), "  2   1   3   3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(kSix);
    answer("D", "A");
    keys().idle(c.stepsBeforeEsc).pressPlain(key::escape);
    keys().type("x");  // the key that ends the abort box
    // The abort box covers the counters; look at them when the ESC is taken.
    std::string countersAtEsc;
    std::vector<std::string> sortScreen;
    keyboard.onPoll = [&](const std::string& k) {
      if (k != key::plain(key::escape)) return;
      countersAtEsc = counters();
      sortScreen = {text(11, 24, 31), text(19, 30, 20)};
      if (c.stepsBeforeEsc == 0) return;  // no counters written yet
      const Cell& digit = tp.screen.cell(11, 53);
      EXPECT_EQ((ColourPair{digit.foreground, digit.background}),
                state.options.colours[ColourRole::MessageBoxHighlight]);
    };
    sortList(state);
    keyboard.onPoll = nullptr;

    EXPECT_EQ(table(), c.expected);
    std::vector<CourseRecord> sorted = table();
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), kSix.begin(), kSix.end()));
    EXPECT_EQ(dir.readFile(kDataFileName), fileOf(kSix));
    EXPECT_EQ(countersAtEsc, c.lastCounters);
    EXPECT_EQ(sortScreen,
              (std::vector<std::string>{c.stepsBeforeEsc == 0
                                            ? " Sorting . . .                 "
                                            : " Sorting . . . " + std::string(c.lastCounters) + " ",
                                        " Press ESC to Abort "}));
    EXPECT_EQ(text(11, 20, 40), " ***  Sort Process Aborted by User  *** ");
    EXPECT_FALSE(state.abortFlag);
    EXPECT_EQ(keys().pending(), 0u);
    // The aborted sound, and no completed tune.
    ASSERT_FALSE(tp.speaker.tones.empty());
    EXPECT_EQ(tp.speaker.tones.front(), (testing::Tone{200, 1}));
    EXPECT_FALSE(tonesContain(completedTune()));
  }
}

TEST_F(SortListTest, OtherKeysDuringTheSortAreTakenAwayAndIgnored) {
  start(kSix);
  answer("D", "A");
  keys().type("q").pressExtended(key::f1).type(" ");
  sortList(state);
  EXPECT_EQ(table(), inOrder({5, 2, 3, 6, 1, 4}));
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_TRUE(helpShown.empty());
}

TEST_F(SortListTest, OptionsScreenLayout) {
  start(kSix);
  keys().pressPlain(key::escape);
  sortList(state);
  EXPECT_EQ(text(6, 34, 12), "SORT OPTIONS");
  // The highlighted letters fill the gaps of the words.
  EXPECT_EQ(text(11, 16, 51), "Sort by Date, Name, or Code?                    [D]");
  EXPECT_EQ(text(14, 16, 51), "Sort in Ascending or Descending order?          [A]");
  const ColourScheme& s = state.options.colours;
  auto colourOf = [&](int row, int column) {
    const Cell& cell = tp.screen.cell(row, column);
    return ColourPair{cell.foreground, cell.background};
  };
  EXPECT_EQ(colourOf(6, 34), s[ColourRole::TitlePrompt]);
  EXPECT_EQ(colourOf(11, 16), s[ColourRole::Text]);
  for (auto [row, column, letter] :
       {std::tuple{11, 24, "D"}, {11, 30, "N"}, {11, 39, "C"}, {14, 24, "A"}, {14, 37, "D"}}) {
    EXPECT_EQ(text(row, column, 1), letter);
    EXPECT_EQ(colourOf(row, column), s[ColourRole::TextHighlight]) << row << "," << column;
  }
  // The edit-keys line is on row 25; ESC sorted and wrote nothing.
  EXPECT_EQ(text(25, 1, 79),
            "◄─/─► ↑/↓ Tab/Sh-Tab ◄┘ PgUp/Dn Home/End Ctl-C/P/D Ins/Del/Bkp ESC/ƒ10 ƒ1/ƒ2/ƒ3");
  EXPECT_EQ(table(), kSix);
  EXPECT_TRUE(tp.speaker.tones.empty());
}

TEST_F(SortListTest, ABlankAnswerIsRefusedAndEditingGoesOn) {
  start(kSix);
  // Ctrl-D empties the sort field; F10 is refused with the error beep.
  keys().pressPlain(key::ctrlD).pressExtended(key::f10);
  keys().type("n").pressExtended(key::f10);
  sortList(state);
  ASSERT_GE(tp.speaker.tones.size(), 1u);
  EXPECT_EQ(tp.speaker.tones.front(), kErrorBeep);
  EXPECT_EQ(table(), inOrder({5, 4, 6, 2, 1, 3}));
}

TEST_F(SortListTest, HelpKeepsTheAnswersInCapitalsAndEveryCallStartsWithDAndA) {
  start(kSix);
  keys().type("n").type("d").pressExtended(key::f1);
  keys().pressPlain(key::escape);  // leaves the redrawn form
  sortList(state);
  EXPECT_EQ(helpShown, std::vector<std::string>{"SORTING CEU RECORDS"});
  EXPECT_EQ(text(11, 65, 1), "N");
  EXPECT_EQ(text(14, 65, 1), "D");
  EXPECT_EQ(table(), kSix);

  keys().pressExtended(key::f2).pressExtended(key::f3).pressPlain(key::escape);
  sortList(state);
  EXPECT_EQ(text(11, 65, 1), "D");
  EXPECT_EQ(text(14, 65, 1), "A");
  EXPECT_EQ(helpShown,
            (std::vector<std::string>{"SORTING CEU RECORDS", "EDITING KEYS", "EDITING TIPS"}));
}

TEST_F(SortListTest, OneRecordIsRewrittenUnchangedWithoutAComparison) {
  start({kSix[0]});
  answer("N", "A");
  sortList(state);
  EXPECT_EQ(table(), std::vector<CourseRecord>{kSix[0]});
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf({kSix[0]}));
  EXPECT_EQ(tp.speaker.tones, completedTune());
}

TEST_F(SortListTest, AnEmptyFileOrABlockedDataFileIsRefusedBeforeTheOptions) {
  start({});
  keys().type("k");  // ends the file-empty box
  sortList(state);
  EXPECT_TRUE(screenShows("FILE IS EMPTY"));
  EXPECT_EQ(keys().pending(), 0u);

  start(kSix);
  keys().type("k");
  state.dataWriteGuard.reason = "it was not loaded whole.";
  sortList(state);
  EXPECT_TRUE(screenShows("it was not loaded whole."));
  EXPECT_EQ(table(), kSix);
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf(kSix));
}

TEST_F(SortListTest, AFailedRewriteLeavesTheOldOrderInTableAndFile) {
  start(kSix);
  answer("N", "A");
  files->failAt(FaultyFiles::Call::rename, 1, ENOSPC);
  EXPECT_EQ(failureLocation([&] { sortList(state); }), loc::sortSave);
  EXPECT_EQ(table(), kSix);
  EXPECT_EQ(dir.readFile(kDataFileName), fileOf(kSix));
  EXPECT_FALSE(tonesContain(completedTune()));
  EXPECT_FALSE(state.abortFlag);
}

}  // namespace
}  // namespace korvanel
