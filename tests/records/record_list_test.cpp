/*
 * Drives the record list with scripted keys and checks what it draws, the tones it plays, the
 * marks it leaves in state and the result it returns. A screen holds up to 20 lines in rows 3 to
 * 22, lettered A to T; SPACE brings the next screen, and a letter or ENTER at the pointer chooses
 * a record. Each run starts on screen 1 with the pointer on row 3, so a test that goes on from an
 * earlier run types its keys again. Tones add up until a test clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "records/record_list.hpp"
#include "records_fixture.hpp"

namespace korvanel {
namespace {

using recordstest::course;
using recordstest::courses;
using recordstest::RecordsTest;
using recordstest::Tone;
using testing::textAt;
using Kind = ListResult::Kind;

constexpr const char* kPrompt =
    "Type Letter of Record to Edit or Select with Arrow and Press ENTER";
constexpr const char* kEndText = "◄ ◄ ◄   E N D   O F   L I S T   ► ► ►";
const Tone kBeep{100, 4};
const Tone kEndTone{500, 2};

struct RecordListTest : RecordsTest {
  ListResult list(bool groupAllowed = false) {
    return showRecordList(state, kPrompt, groupAllowed);
  }
  // Shows the list with the keys so far and returns whether it still waits for a key.
  bool waitsAfterKeys(bool groupAllowed = false) {
    // A result reached before the keys run out is dropped here; a test that needs it calls list().
    return runUntilScriptEnds([&] { list(groupAllowed); });
  }
  void setCodeFilter(const std::string& codes) {
    state.filters.codeFilter = codes;
    state.filters.codeFilterText = codes;
  }
  // The pointer takes columns 2 to 4, which are blank on a row it has left.
  std::string pointerCells(int r) const { return textAt(tp.screen, r, 2, 3); }
};

TEST_F(RecordListTest, TwentyRecordsFillOneScreenAndEndAtOnce) {
  // Twenty is the edge: row 22 takes the last record and nothing is left to wait for.
  setRecords(courses(20));
  EXPECT_TRUE(waitsAfterKeys());

  EXPECT_EQ(row(1),
            "  Record     Date              Course Name           Units Hours   $Cost  Codes");
  EXPECT_EQ(coloursAt(1, 3), role(ColourRole::TitlePrompt));
  // The rule character takes several bytes in UTF-8, so the text is built by appending; 78 of them
  // and a blank on each side make 80 cells.
  std::string rule;
  for (int i = 0; i < 78; ++i) rule += "═";
  EXPECT_EQ(textAt(tp.screen, 2, 1, 80), " " + rule + " ");
  EXPECT_EQ(coloursAt(2, 2), role(ColourRole::Other));
  for (int line = 1; line <= 20; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(textAt(tp.screen, line + 2, 7, 1), std::string(1, static_cast<char>('A' + line - 1)));
    // Ten cells are compared, so Course 9 is followed by two blanks and Course 10 by one.
    EXPECT_EQ(textAt(tp.screen, line + 2, 23, 10),
              "Course " + std::to_string(line) + std::string(line < 10 ? 2 : 1, ' '));
    EXPECT_EQ(state.records.entries[static_cast<std::size_t>(line - 1)].dateMark,
              std::string(1, static_cast<char>('A' + line - 1)));
    EXPECT_EQ(state.records.entries[static_cast<std::size_t>(line - 1)].codeMark,
              std::to_string(line));
  }
  // Course 7: 08/08/2001, 1.5 units, 15 hours, 45.00, codes B.
  const std::string line7 = std::string(6, ' ') + "G   08/08/2001  Course 7" +
                            std::string(24, ' ') + " 1.5  15.0   45.00" + "   B    ";
  EXPECT_EQ(textAt(tp.screen, 9, 1, 80), line7);
  EXPECT_EQ(coloursAt(9, 7), role(ColourRole::TextHighlight));
  for (int column : {11, 21, 23, 55, 72, 76}) {
    EXPECT_EQ(coloursAt(9, column), role(ColourRole::Text)) << column;
  }
  EXPECT_EQ(pointerCells(3), "══►");
  EXPECT_TRUE(tp.screen.cell(3, 2).blink);
  EXPECT_EQ(coloursAt(3, 2), role(ColourRole::Other));
  EXPECT_EQ(textAt(tp.screen, 23, 7, 66), kPrompt) << "centred: column floor(40 - 66 / 2)";
  EXPECT_EQ(textAt(tp.screen, 24, 21, 37), kEndText) << dump();
  EXPECT_EQ(textAt(tp.screen, 25, 65, 16), "ƒ1=Help│ESC=Quit");
  EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kEndTone}) << "the end tone, no wait for SPACE";

  keys().type("T");
  const ListResult r = list();
  EXPECT_EQ(r.kind, Kind::OneRecord);
  EXPECT_EQ(r.recordNumber, 20);
}

TEST_F(RecordListTest, TwentyOneRecordsWaitForSpaceAndKeepThePointerOnTheNextScreen) {
  setRecords(courses(21));
  // Three rows down from row 3 is row 6, which has a line on screen 1 but none on screen 2.
  keys().pressExtended(key::down).pressExtended(key::down).pressExtended(key::down);
  EXPECT_TRUE(waitsAfterKeys());
  EXPECT_EQ(textAt(tp.screen, 24, 25, 30), "Press SPACEBAR for Next Screen") << dump();
  EXPECT_TRUE(tp.speaker.tones.empty()) << "no end tone before the last screen";
  EXPECT_EQ(pointerCells(6), "══►");

  tp.speaker.tones.clear();
  keys().pressExtended(key::down).pressExtended(key::down).pressExtended(key::down);
  keys().type(" ");
  EXPECT_TRUE(waitsAfterKeys());
  EXPECT_EQ(textAt(tp.screen, 3, 7, 1), "A");
  EXPECT_EQ(textAt(tp.screen, 3, 23, 9), "Course 21");
  for (int r = 4; r <= 22; ++r) EXPECT_EQ(textAt(tp.screen, r, 7, 73), std::string(73, ' ')) << r;
  EXPECT_EQ(pointerCells(6), "══►") << "the pointer keeps its row and is not drawn again";
  EXPECT_EQ(pointerCells(3), "   ");
  EXPECT_EQ(textAt(tp.screen, 24, 21, 37), kEndText);
  // Letters begin again at A on the new screen, while the number runs on to 21.
  EXPECT_EQ(state.records.entries[20].dateMark, "A");
  EXPECT_EQ(state.records.entries[20].codeMark, "21") << "running number in this call";

  // On screen 2: B is no line, ENTER on row 6 has no line, SPACE has nothing to show.
  tp.speaker.tones.clear();
  keys().pressExtended(key::down).pressExtended(key::down).pressExtended(key::down);
  keys().type(" ");
  keys().type("B").pressPlain(key::enter).type(" ");
  EXPECT_TRUE(waitsAfterKeys());
  // The end tone comes with screen 2, then one beep for each of the three refused keys.
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{kEndTone, kBeep, kBeep, kBeep}));

  // Up from below the last line climbs a row at a time: ENTER on row 5 has no line, and
  // two more rows up it chooses line A.
  tp.speaker.tones.clear();
  keys().pressExtended(key::down).pressExtended(key::down).pressExtended(key::down);
  keys().type(" ").pressExtended(key::up).pressPlain(key::enter);
  EXPECT_TRUE(waitsAfterKeys());
  EXPECT_EQ(pointerCells(5), "══►") << dump();
  EXPECT_EQ(pointerCells(6), "   ");
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{kEndTone, kBeep}));
  keys().pressExtended(key::down).pressExtended(key::down).pressExtended(key::down);
  keys().type(" ").pressExtended(key::up).pressPlain(key::enter);
  keys().pressExtended(key::up).pressExtended(key::up).pressPlain(key::enter);
  const ListResult r = list();
  EXPECT_EQ(r.kind, Kind::OneRecord);
  EXPECT_EQ(r.recordNumber, 21);
}

TEST_F(RecordListTest, ACodeFilterShowsOnlyItsRecordsAndALetterGivesTheTableNumber) {
  auto records = courses(45);
  // Codes XZ pass the filter Z: one matching letter is enough.
  for (int n : {3, 30, 44}) records[static_cast<std::size_t>(n - 1)].codes = "XZ";
  setRecords(records);
  setCodeFilter("Z");

  EXPECT_TRUE(waitsAfterKeys());
  EXPECT_EQ(textAt(tp.screen, 3, 23, 8), "Course 3");
  EXPECT_EQ(textAt(tp.screen, 4, 23, 9), "Course 30");
  EXPECT_EQ(textAt(tp.screen, 5, 23, 9), "Course 44");
  EXPECT_EQ(row(6), "");
  EXPECT_EQ(textAt(tp.screen, 24, 21, 37), kEndText);
  // Records left out by the filter are marked SKIP and take no line number, so record 44 is the
  // third line.
  EXPECT_EQ(state.records.entries[43].dateMark, "C");
  EXPECT_EQ(state.records.entries[43].codeMark, "3");
  EXPECT_EQ(state.records.entries[0].codeMark, "SKIP");

  keys().type("c");
  const ListResult r = list();
  EXPECT_EQ(r.kind, Kind::OneRecord);
  EXPECT_EQ(r.recordNumber, 44) << "the table number, not the line number";

  // One down from row 3 points at line B, which is record 30.
  keys().pressExtended(key::down).pressPlain(key::enter);
  EXPECT_EQ(list().recordNumber, 30);
}

TEST_F(RecordListTest, NothingMatchingSaysSoAndCancels) {
  setRecords(courses(5));
  setCodeFilter("Q");
  // This key answers the message box, as there is no line to choose.
  keys().type("x");
  const ListResult r = list();
  EXPECT_EQ(r.kind, Kind::Cancelled);
  EXPECT_TRUE(state.abortFlag);
  EXPECT_TRUE(screenShows(" No Records Match the Selected Filters ")) << dump();
  EXPECT_EQ(textAt(tp.screen, 11, 20, 39), " No Records Match the Selected Filters ");
  EXPECT_EQ(textAt(tp.screen, 3, 1, 4), "    ") << "the pointer is gone";
  EXPECT_EQ(textAt(tp.screen, 23, 1, 80), std::string(80, ' '));
  EXPECT_EQ(textAt(tp.screen, 24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(coloursAt(23, 40), role(ColourRole::WorkSpace));
  // The message has two falling tones of its own, and the end tone is not played.
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{{300, 3}, {150, 3}}));
  EXPECT_EQ(tp.keyboard.pending(), 0u) << "one key ends the wait";
}

TEST_F(RecordListTest, F1OnScreenThreeShowsHelpAndTheListStartsAgainOnScreenOne) {
  setRecords(courses(45));
  std::vector<std::string> topics;
  state.showHelp = [&](ProgramState& s) { topics.push_back(s.helpTopic); };
  state.helpTopic = "EDITING RECORDS";
  // 45 records make screens of 20, 20 and 5, so two SPACEs reach the third.
  keys().type(" ").type(" ").pressExtended(key::f1);
  const ListResult help = list();
  EXPECT_EQ(help.kind, Kind::HelpShown);
  EXPECT_EQ(state.lastKey, key::f1);
  EXPECT_EQ(topics, std::vector<std::string>{"EDITING RECORDS"});

  // chooseFromRecordList() runs the list again after help. Had it stayed on screen 3, line A would
  // be record 41, not 1.
  keys().type(" ").type(" ").pressExtended(key::f1);
  keys().type("a");
  const ListResult chosen = chooseFromRecordList(state, kPrompt, false);
  EXPECT_EQ(chosen.kind, Kind::OneRecord);
  EXPECT_EQ(chosen.recordNumber, 1) << "line A of screen 1 after the help";
}

TEST_F(RecordListTest, StarChoosesAllOnlyWhereTheCallerAllowsIt) {
  setRecords(courses(3));
  // The star is refused with a beep and the list waits on, so ESC is needed to end it.
  keys().type("*").pressPlain(key::escape);
  const ListResult edit = list(false);
  EXPECT_EQ(edit.kind, Kind::Cancelled);
  EXPECT_TRUE(state.abortFlag);
  EXPECT_FALSE(state.groupMode);
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{kEndTone, kBeep}));

  keys().type("*");
  // state carries over from the cancelled run, so this also shows that abortFlag is cleared again.
  const ListResult group = list(true);
  EXPECT_EQ(group.kind, Kind::AllFiltered);
  EXPECT_TRUE(state.groupMode);
  EXPECT_FALSE(state.abortFlag);
}

TEST_F(RecordListTest, AnEndScreenWithoutLinesRefusesTheArrowsAndKeepsThePointer) {
  // The first 20 records match and fill screen 1; the two behind them do not. The list does not
  // look ahead, so it still waits for SPACE and then shows an end screen with no lines.
  auto records = courses(22);
  records[20].codes = "A";
  records[21].codes = "A";
  for (int i = 0; i < 20; ++i) records[static_cast<std::size_t>(i)].codes = "Z";
  setRecords(records);
  setCodeFilter("Z");
  keys().pressExtended(key::down).type(" ");
  keys().pressExtended(key::down).pressExtended(key::up).pressExtended(key::right);
  keys().pressPlain(key::enter).type("a");
  EXPECT_TRUE(waitsAfterKeys());
  EXPECT_EQ(textAt(tp.screen, 24, 21, 37), kEndText) << dump();
  EXPECT_EQ(pointerCells(4), "══►");
  for (int r = 3; r <= 22; ++r) EXPECT_EQ(textAt(tp.screen, r, 7, 73), std::string(73, ' ')) << r;
  // One beep each for down, up, right, ENTER and the letter on the empty screen; the first down,
  // on screen 1, moved the pointer to row 4 without one.
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{kEndTone, kBeep, kBeep, kBeep, kBeep, kBeep}));
}

TEST_F(RecordListTest, LongTextsFromAFileStayInTheirColumns) {
  CourseRecord r = course(1);
  r.courseName = std::string(30, 'N') + "overflow";
  r.codes = "ABCDEFG";
  r.units = "100";
  // A third digit makes the date too long for its cells, so the end of the year is cut and the
  // name still starts in column 23.
  r.month = "011";
  setRecords({r});
  EXPECT_TRUE(waitsAfterKeys());
  EXPECT_EQ(textAt(tp.screen, 3, 11, 12), "011/02/200  ") << "the date keeps to its ten cells";
  EXPECT_EQ(textAt(tp.screen, 3, 23, 32), std::string(30, 'N') + "  ") << "name ends in column 52";
  // Units normally take columns 55 to 58; the overflow form needs six cells and runs on into 59
  // and 60.
  EXPECT_EQ(textAt(tp.screen, 3, 55, 6), "%100.0") << "units over the mask, overflow form";
  // Of the seven codes four fit, in columns 76 to 79, and column 80 stays blank.
  EXPECT_EQ(textAt(tp.screen, 3, 76, 5), "ABCD ");
}

TEST_F(RecordListTest, OtherKeysBeepAndTheListWaitsOn) {
  setRecords(courses(5));
  // Five records end at letter E, so F is the first letter without a line. Each of the four keys
  // before ESC beeps, and ESC itself does not.
  keys().type("F").type("x").pressExtended(key::f10).type(";").pressPlain(key::escape);
  const ListResult r = list();
  EXPECT_EQ(r.kind, Kind::Cancelled);
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{kEndTone, kBeep, kBeep, kBeep, kBeep}));
}

}  // namespace
}  // namespace korvanel
