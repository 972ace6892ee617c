/*
 * Runs the CEU file menu and the archive menu on scripted keys and checks their layout, pointer,
 * tones and the screens they open. A run ends when the menu returns or when the keys run out; the
 * helpers give true for the second, whether the menu itself or a screen opened from it is waiting.
 * Each run draws the menu anew with the pointer on item 1, but state, tones and noted help topics
 * last through a test.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "records/archive_menu.hpp"
#include "records/ceu_file_menu.hpp"
#include "records_fixture.hpp"

namespace korvanel {
namespace {

using recordstest::courses;
using recordstest::RecordsTest;
using recordstest::Tone;
using testing::textAt;

const Tone kBeep{100, 4};

struct RecordMenusTest : RecordsTest {
  RecordMenusTest() {
    // The hook notes the topic and wipes the screen, so a menu that did not draw itself again
    // after help would be caught.
    state.showHelp = [this](ProgramState& s) {
      topics.push_back(s.helpTopic);
      s.screen().clear();
    };
  }
  // Runs a menu with the keys so far; true when it still waits for a key.
  bool ceuMenuWaits() {
    return runUntilScriptEnds([&] { runCeuFileMenu(state); });
  }
  bool archiveMenuWaits(const ArchiveMenuActions& actions = {}) {
    return runUntilScriptEnds([&] { runArchiveMenu(state, actions); });
  }
  // Holds characters only; a change of colour alone does not show when two of these are compared.
  std::string screenText() const {
    std::string out;
    for (int r = 1; r <= ScreenModel::kRows; ++r) out += testing::rowText(tp.screen, r) + "\n";
    return out;
  }
  // The pointer starts five columns left of its item: 7 and 43 for items at 12 and 48, 24 for
  // items at 29. 0 means that no row has it in this column.
  int pointerRow(int column) const {
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      if (textAt(tp.screen, r, column, 3) == "══►") return r;
    }
    return 0;
  }
  std::vector<std::string> topics;
};

TEST_F(RecordMenusTest, TheCeuFileMenuShowsItsSixItemsInTwoColumns) {
  EXPECT_TRUE(ceuMenuWaits());
  EXPECT_EQ(textAt(tp.screen, 7, 26, 27), " C E U   F I L E   M E N U ") << dump();
  // An item is checked in two parts because its first four cells, number and letter, are
  // highlighted and the rest is plain text.
  struct Item {
    int row, column;
    const char* prefix;
    const char* text;
  };
  for (Item i : {Item{11, 12, "1  A", "dd Records"}, Item{13, 12, "2  E", "dit Records"},
                 Item{15, 12, "3  D", "elete Records"}, Item{11, 48, "4  S", "ort List"},
                 Item{13, 48, "5  U", "ndo Changes"}, Item{15, 48, "6  R", "eturn to Main Menu"}}) {
    SCOPED_TRACE(i.prefix);
    EXPECT_EQ(textAt(tp.screen, i.row, i.column, 4), i.prefix);
    EXPECT_EQ(coloursAt(i.row, i.column), role(ColourRole::TextHighlight));
    EXPECT_EQ(textAt(tp.screen, i.row, i.column + 4, static_cast<int>(std::string(i.text).size())),
              i.text);
    EXPECT_EQ(coloursAt(i.row, i.column + 4), role(ColourRole::Text));
  }
  EXPECT_EQ(textAt(tp.screen, 19, 21, 37), " Enter Letter or Number of Selection ");
  EXPECT_EQ(textAt(tp.screen, 20, 21, 37), " or Position Pointer and Press ENTER ");
  EXPECT_EQ(textAt(tp.screen, 25, 65, 16), "ƒ1=Help│ESC=Back");
  EXPECT_EQ(state.statusKind, "Submenu");
  EXPECT_EQ(pointerRow(7), 11);
}

TEST_F(RecordMenusTest, EveryWayBackLeavesTheCeuFileMenu) {
  // The number, the letter in either case and ESC must each make the menu return by itself.
  for (const std::string& k : std::vector<std::string>{"6", "r", "R", "\x1b"}) {
    SCOPED_TRACE(k);
    keys().press(k);
    EXPECT_FALSE(ceuMenuWaits());
  }
  // Up from item 1 wraps to item 6; ENTER chooses it.
  keys().pressExtended(key::up).pressPlain(key::enter);
  EXPECT_FALSE(ceuMenuWaits());
}

TEST_F(RecordMenusTest, TheCeuFileMenuPointerKeysAndRefusals) {
  // Down goes from item 1 to 2, and right adds 3 to reach the other column: item 5.
  keys().pressExtended(key::down).pressExtended(key::right);
  EXPECT_TRUE(ceuMenuWaits());
  EXPECT_EQ(state.menuPointer.item, 5);
  EXPECT_EQ(pointerRow(43), 13) << "item 5: row 13, second column";

  tp.speaker.tones.clear();
  // Down leads to item 2 because this run began at item 1 again, not at item 5 where the last one
  // stopped.
  keys().pressExtended(key::down).type("X");
  EXPECT_TRUE(ceuMenuWaits());
  EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kBeep});
  EXPECT_EQ(state.menuPointer.item, 2) << "the pointer stays";

  // Down leaves item 1 first, so finding the pointer there afterwards shows that help reset it.
  keys().pressExtended(key::down).pressExtended(key::f1);
  EXPECT_TRUE(ceuMenuWaits());
  EXPECT_EQ(topics, std::vector<std::string>{"CEU FILE MENU"});
  EXPECT_EQ(state.menuPointer.item, 1) << "drawn again after help, pointer on item 1";
  EXPECT_EQ(textAt(tp.screen, 7, 26, 27), " C E U   F I L E   M E N U ");
}

TEST_F(RecordMenusTest, EditOnAnEmptyFileShowsTheEmptyBoxAndAddOpensItsForm) {
  setRecords({});
  keys().type("e");
  EXPECT_TRUE(ceuMenuWaits());
  EXPECT_EQ(textAt(tp.screen, 9, 25, 29), "   ***  FILE IS EMPTY  ***   ") << dump();
  EXPECT_EQ(textAt(tp.screen, 12, 32, 15), " you can EDIT. ");

  // The run before stopped inside the box, so e is typed again, and x then closes it.
  keys().type("e").type("x");
  EXPECT_TRUE(ceuMenuWaits());
  EXPECT_EQ(state.menuPointer.item, 1);
  EXPECT_EQ(textAt(tp.screen, 7, 26, 27), " C E U   F I L E   M E N U ") << "drawn again";

  keys().type("A");
  EXPECT_TRUE(ceuMenuWaits());
  EXPECT_EQ(textAt(tp.screen, 3, 35, 10), "ADD RECORD") << dump();
}

TEST_F(RecordMenusTest, DeleteSortUndoArchiveAndPurgeOpenTheirScreensAndComeBackFresh) {
  // With no records and an empty archive, delete, sort, archive and purge stop at a message that
  // one key ends. Undo asks its question all the same and is answered with no.
  setRecords({});
  state.archiveFileEmpty = true;
  struct Case {
    const char* key;
    const char* shown;
    const char* answer;  // ends the screen
  };
  const Case ceuCases[] = {
      {"3", " you can DELETE. ", " "},
      {"d", " you can DELETE. ", " "},
      {"4", " you can SORT. ", " "},
      {"S", " you can SORT. ", " "},
      {"5", " Proceed with UNDO (Yes/No)? ", "n"},
      {"u", " Proceed with UNDO (Yes/No)? ", "n"},
  };
  const Case archiveCases[] = {
      {"1", " you can ARCHIVE. ", " "},
      {"a", " you can ARCHIVE. ", " "},
      {"2", " you can PURGE. ", " "},
      {"p", " you can PURGE. ", " "},
  };
  for (bool archiveMenu : {false, true}) {
    auto menuWaits = [&] { return archiveMenu ? archiveMenuWaits() : ceuMenuWaits(); };
    EXPECT_TRUE(menuWaits());
    const std::string fresh = screenText();
    // The arrays differ in length, so both become spans to give the two branches one type.
    for (const Case& c :
         archiveMenu ? std::span<const Case>(archiveCases) : std::span<const Case>(ceuCases)) {
      SCOPED_TRACE(c.key);
      // The first run stops on the opened screen so that it can be looked at; the second opens it
      // again, answers it and must be back at the same menu text.
      keys().type(c.key);
      EXPECT_TRUE(menuWaits());
      EXPECT_TRUE(screenShows(c.shown)) << dump();
      keys().type(c.key).type(c.answer);
      EXPECT_TRUE(menuWaits());
      EXPECT_EQ(screenText(), fresh);
    }
  }
}

TEST_F(RecordMenusTest, TheArchiveMenuShowsItsFourItemsInOneColumn) {
  // Another name is set beforehand, so the check below shows that the menu itself switches to the
  // archive.
  state.reportFile = "korvanel.dat";
  EXPECT_TRUE(archiveMenuWaits());
  EXPECT_EQ(textAt(tp.screen, 6, 27, 25), " A R C H I V E   M E N U ") << dump();
  struct Item {
    int row;
    const char* prefix;
    const char* text;
  };
  for (Item i : {Item{10, "1  A", "rchive CEU Records"}, Item{12, "2  P", "urge Archive File"},
                 Item{14, "3  G", "enerate Reports"}, Item{16, "4  R", "eturn to Main Menu"}}) {
    SCOPED_TRACE(i.prefix);
    EXPECT_EQ(textAt(tp.screen, i.row, 29, 4), i.prefix);
    EXPECT_EQ(textAt(tp.screen, i.row, 33, static_cast<int>(std::string(i.text).size())), i.text);
  }
  EXPECT_EQ(textAt(tp.screen, 20, 21, 37), " Enter Letter or Number of Selection ");
  EXPECT_EQ(textAt(tp.screen, 25, 65, 16), "ƒ1=Help│ESC=Back");
  EXPECT_EQ(state.reportFile, "korvanel.arc");
  EXPECT_EQ(pointerRow(24), 10);
}

TEST_F(RecordMenusTest, TheArchiveMenuPointerStaysInItsOneColumn) {
  // Left and right have no other column to go to, so the pointer stays on item 2, row 10 + 2 = 12.
  keys().pressExtended(key::down).pressExtended(key::left).pressExtended(key::right);
  EXPECT_TRUE(archiveMenuWaits());
  EXPECT_EQ(state.menuPointer.item, 2);
  EXPECT_EQ(pointerRow(24), 12);

  // Up from item 1 wraps to item 4, row 10 + 3 * 2 = 16.
  keys().pressExtended(key::up);
  EXPECT_TRUE(archiveMenuWaits());
  EXPECT_EQ(state.menuPointer.item, 4);
  EXPECT_EQ(pointerRow(24), 16);

  for (const std::string& k : std::vector<std::string>{"4", "r", "R", "\x1b"}) {
    SCOPED_TRACE(k);
    keys().press(k);
    EXPECT_FALSE(archiveMenuWaits());
  }
  keys().pressExtended(key::f1);
  EXPECT_TRUE(archiveMenuWaits());
  EXPECT_EQ(topics, std::vector<std::string>{"ARCHIVE MENU"});
}

TEST_F(RecordMenusTest, GenerateReportsTellsTheReportsAboutTheArchive) {
  struct Seen {
    std::string reportFile;
    bool reportFileEmpty;
    std::string returnMenuName;
  };
  std::vector<Seen> seen;
  ArchiveMenuActions actions;
  actions.generateReports = [&](ProgramState& s) {
    // The values are copied during the call, because the menu sets reportFile again when it is
    // redrawn.
    seen.push_back({s.reportFile, s.reportFileEmpty, s.returnMenuName});
    s.reportFile = "korvanel.dat";  // whatever the reports leave, the next draw resets it
    // Leave ends the reports only; the archive menu is drawn again and waits.
    return MenuOutcome::Leave;
  };
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty);
    state.archiveFileEmpty = empty;
    // The opposite value goes in first, so reportFileEmpty comes out right only if the menu sets
    // it from archiveFileEmpty.
    state.reportFileEmpty = !empty;
    keys().type("g");
    EXPECT_TRUE(archiveMenuWaits(actions));
    EXPECT_EQ(state.reportFile, "korvanel.arc") << "the menu is drawn again";
    EXPECT_EQ(state.menuPointer.item, 1);
  }
  // Two down from item 1 is item 3, the same choice made with the pointer.
  keys().pressExtended(key::down).pressExtended(key::down).pressPlain(key::enter);
  EXPECT_TRUE(archiveMenuWaits(actions));
  // A wrong count must stop the test here, since the checks below index into seen.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].reportFile, "korvanel.arc");
  EXPECT_TRUE(seen[0].reportFileEmpty);
  EXPECT_FALSE(seen[1].reportFileEmpty);
  for (const Seen& s : seen) EXPECT_EQ(s.returnMenuName, "Archive");
}

}  // namespace
}  // namespace korvanel
