/*
 * Runs addRecord and editRecord on a simulated screen, keyboard, speaker and data file, and checks
 * what a user would see, hear and find stored. Keys are queued first and the call under test then
 * consumes them, so a test scripts a whole session in advance. A call that uses up its keys and
 * still wants more is reported as waiting, which lets a test look at the form, question or box it
 * stopped at. After a save or a refusal the in-memory table and the bytes of the data file are
 * compared separately, since the two must agree even when a write fails. The last group injects
 * disk errors and a blocked data file to check that agreement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/keyboard.hpp"
#include "records/record_form.hpp"
#include "records_fixture.hpp"
#include "ui/box.hpp"
#include "ui/field_editor.hpp"

namespace korvanel {
namespace {

using recordstest::completedTune;
using recordstest::course;
using recordstest::courses;
using recordstest::fileOf;
using recordstest::RecordsTest;
using recordstest::Tone;
using testing::FaultyFiles;
using testing::textAt;

const Tone kBeep{100, 4};
const Tone kPromptTone{500, 2};

struct AddEditTest : RecordsTest {
  AddEditTest() {
    // Stands in for the real help screen. It notes the topic and wipes the screen, so a form title
    // found afterwards must have been drawn again.
    state.showHelp = [this](ProgramState& s) {
      topics.push_back(s.helpTopic);
      s.screen().clear();
    };
  }
  // True means the script ran out while addRecord still wanted a key, so the screen shows where it
  // stopped. False means addRecord returned by itself, after a save, a refusal or a plain exit.
  bool addWaits() {
    return runUntilScriptEnds([&] { addRecord(state); });
  }
  // Same meaning as addWaits. The first key goes to the record list, where a letter picks a
  // record, and later keys go to the form.
  bool editWaits() {
    return runUntilScriptEnds([&] { editRecord(state); });
  }
  // The month, day and year typed in order; each full field moves on to the next, so the
  // cursor ends in the name field.
  void typeDate(const std::string& mmddyyyy) { keys().type(mmddyyyy); }
  // Looks for the tones as one unbroken run anywhere in what was played, so prompts or beeps
  // before and after the tune do not matter.
  bool played(const std::vector<Tone>& tune) const {
    const auto& t = tp.speaker.tones;
    return std::search(t.begin(), t.end(), tune.begin(), tune.end()) != t.end();
  }
  std::string text(int r, int column, int length) const {
    return textAt(tp.screen, r, column, length);
  }

  std::vector<std::string> topics;
};

// --- Add ---------------------------------------------------------------------------------

TEST_F(AddEditTest, TheAddFormShowsItsTitleLabelsFieldsAndConversionLines) {
  // Four stored records make the new one number 5. No key is queued, so the form is seen exactly
  // as first drawn.
  setRecords(courses(4));
  EXPECT_TRUE(addWaits());
  EXPECT_EQ(text(3, 35, 10), "ADD RECORD") << dump();
  EXPECT_EQ(coloursAt(3, 35), role(ColourRole::TitlePrompt));
  EXPECT_EQ(text(5, 32, 15), "Record Number 5");
  EXPECT_EQ(coloursAt(5, 32), role(ColourRole::Other));
  // The 41 characters fill columns 6 to 46, so the name field starts at column 47, where later
  // tests read it.
  EXPECT_EQ(text(8, 6, 41), "Date (MM/DD/YYYY):    /  /        Name:  ");
  // Row 10's label between the fields.
  EXPECT_EQ(text(10, 6, 9), "Units:   ");
  // Each label on this row ends just before the next field: this one covers columns 19 to 32 and
  // the hours start at 33. Changing a field's width shifts the labels after it.
  EXPECT_EQ(text(10, 19, 14), "     Hours:   ");
  EXPECT_EQ(text(10, 38, 15), "      Cost:   $");
  EXPECT_EQ(text(10, 59, 14), "     Codes:   ");
  EXPECT_EQ(text(12, 6, 10), "Remarks:  ");
  EXPECT_EQ(coloursAt(8, 6), role(ColourRole::Text));
  EXPECT_EQ(text(8, 28, 1), "/");
  EXPECT_EQ(text(8, 31, 1), "/");
  EXPECT_EQ(text(10, 52, 1), "$");
  struct Field {
    int row, column;
    const char* shown;
  };
  // The expected texts carry their trailing blanks, so the full width of a field is compared: 4
  // columns for units, 5 for hours, 6 for cost and 4 for codes.
  for (Field f :
       {Field{8, 26, "  "}, Field{8, 29, "  "}, Field{8, 32, "    "}, Field{10, 15, "0.0 "},
        Field{10, 33, "0.0  "}, Field{10, 53, "0.00  "}, Field{10, 73, "    "}}) {
    SCOPED_TRACE(f.column);
    EXPECT_EQ(text(f.row, f.column, static_cast<int>(std::string(f.shown).size())), f.shown);
  }
  EXPECT_EQ(coloursAt(10, 16), role(ColourRole::DataField));
  EXPECT_EQ(text(14, 16, 47), "Automatic Units to Hours Conversion is DISABLED");
  EXPECT_EQ(coloursAt(14, 16), role(ColourRole::Other));
  // While conversion is disabled there is no factor to name, so the line below stays blank.
  EXPECT_EQ(row(15), "");
  EXPECT_EQ(text(22, 31, 20), "╡ Help:  Edit Keys ╞");
  EXPECT_EQ(text(25, 1, 16), "Other Keys    │ ");
}

// The short form drops a leading zero and needless decimals: 0.5 is shown as .5 and 10.0 as 10.
// The value 1.2 has no exact float form, yet it must still appear as 1.2.
TEST_F(AddEditTest, TheConversionLinesNameTheFactorInItsShortForm) {
  struct Case {
    float factor;
    const char* line;
  };
  for (Case c :
       {Case{10.0f, "Current Factor Setting Is 10"}, Case{1.5f, "Current Factor Setting Is 1.5"},
        Case{0.5f, "Current Factor Setting Is .5"}, Case{1.2f, "Current Factor Setting Is 1.2"}}) {
    SCOPED_TRACE(c.line);
    state.options.unitsToHoursFactor = c.factor;
    EXPECT_TRUE(addWaits());
    // ENABLED is one letter shorter than DISABLED, so the centred line starts at column 17 instead
    // of 16.
    EXPECT_EQ(text(14, 17, 46), "Automatic Units to Hours Conversion is ENABLED");
    const int length = static_cast<int>(std::string(c.line).size());
    // Comparing the whole row also proves the centring and that nothing else stands on the row.
    EXPECT_EQ(row(15),
              std::string(static_cast<std::size_t>(centreColumn(length) - 1), ' ') + c.line);
  }
}

TEST_F(AddEditTest, AddStoresTheFormByItsRulesAtTheEndOfTheFile) {
  struct Case {
    const char* keys;  // typed from the month field on; ends with F10
    float factor;
    CourseRecord stored;
  };
  // Stored texts run month, day, year, name, units, hours, cost, codes, remarks. A one-digit month
  // needs a tab because it does not fill its field, and it is stored padded, 5 as 05. The factor
  // is a float, so 1.2 is really about 1.2000000477, and 1.5 units give 1.800000071525574 hours,
  // stored with all those digits. The last case shows that a blank inside the units is kept while
  // one after the month is trimmed.
  const Case cases[] = {
      {"5\t7\t1996",
       0.0f,
       {"05", "07", "1996", "<<< No Course Name Entered >>>", "", "0.0", "", "", ""}},
      {"03071996Infection Control Update\t1.5\t15\t45.00\tAB\tevening class",
       0.0f,
       {"03", "07", "1996", "Infection Control Update", "1.5", "15", "45.00", "AB",
        "evening class"}},
      // The hours are computed at saving when left at 0, whether or not the fill ran.
      {"05071996\t2",
       10.0f,
       {"05", "07", "1996", "<<< No Course Name Entered >>>", "2", "20", "", "", ""}},
      {"05071996\t2\t",
       10.0f,
       {"05", "07", "1996", "<<< No Course Name Entered >>>", "2", "20", "", "", ""}},
      {"05071996\t1.5",
       1.2f,
       {"05", "07", "1996", "<<< No Course Name Entered >>>", "1.5", "1.800000071525574", "", "",
        ""}},
      // Typed hours win over the factor; zero cost and units are stored empty.
      {"12312099 Smith, J. \t0\t7\t0\t C ",
       10.0f,
       {"12", "31", "2099", "Smith, J.", "", "7", "", "C", ""}},
      {"1 2 1901\t1 5\t\t9.5",
       0.0f,
       {"01", "02", "1901", "<<< No Course Name Entered >>>", "1 5", "0.0", "9.5", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    setRecords(courses(3));
    // Tones pile up across runs, so without this the tune of an earlier case would satisfy the
    // check below.
    tp.speaker.tones.clear();
    state.options.unitsToHoursFactor = c.factor;
    keys().type(c.keys).pressExtended(key::f10);
    EXPECT_FALSE(addWaits()) << dump();
    // Must stop the test on failure, because the next line reads entry 3.
    ASSERT_EQ(state.records.recordCount(), 4);
    EXPECT_EQ(state.records.entries[3].record, c.stored);
    // The old bytes must come first and unchanged, with one new line after them.
    EXPECT_EQ(dataFile(), fileOf(courses(3)) + writeRecordLine(c.stored));
    EXPECT_FALSE(state.dataFileEmpty);
    EXPECT_FALSE(state.autoFill);
    EXPECT_TRUE(played(completedTune()));
    EXPECT_FALSE(played({kPromptTone})) << "F10 saves without the question";
    for (const auto& e : state.records.entries)
      EXPECT_TRUE(e.dateMark.empty() && e.codeMark.empty());
  }
}

TEST_F(AddEditTest, AddOnAnEmptyFileMakesItsFirstRecord) {
  setRecords({});
  typeDate("01021994");
  // ESC on a changed form asks before saving, and a lower-case y is accepted as yes.
  keys().pressPlain(key::escape).type("y");
  EXPECT_FALSE(addWaits()) << dump();
  EXPECT_EQ(state.records.recordCount(), 1);
  EXPECT_FALSE(state.dataFileEmpty);
  EXPECT_EQ(
      dataFile(),
      "\"01\",\"02\",\"1994\",\"<<< No Course Name Entered >>>\",\"\",\"0.0\",\"\",\"\",\"\"\r\n");
}

// Three sessions on the same two records: ESC on an untouched form, ESC after typing with the
// question left open, and the same answered with n.
TEST_F(AddEditTest, LeavingAddAsksOnlyWhenSomethingChanged) {
  setRecords(courses(2));
  const std::string before = dataFile();

  keys().pressPlain(key::escape);
  EXPECT_FALSE(addWaits());
  EXPECT_TRUE(tp.speaker.tones.empty()) << "no question when nothing changed";
  EXPECT_FALSE(state.autoFill);

  // Month and day alone make an invalid date, but they already count as a change, so the question
  // comes up.
  typeDate("0102");
  keys().pressPlain(key::escape);
  EXPECT_TRUE(addWaits());
  EXPECT_EQ(text(18, 23, 33), " Save to CEU data file (Yes/No)? ") << dump();
  // The tones were not cleared since the start, so a single prompt tone covers both sessions so
  // far.
  EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kPromptTone});

  typeDate("0102");
  keys().pressPlain(key::escape).type("n");
  EXPECT_FALSE(addWaits());
  EXPECT_EQ(dataFile(), before);
  EXPECT_EQ(state.records.recordCount(), 2);
  EXPECT_FALSE(state.autoFill);
}

// Each case breaks one rule: no date, month 13, 29 February in 1997, 100 units, or a cost of
// 999.99. Tabs skip fields, so three of them lead from the month to the name, and three from the
// name to the cost.
TEST_F(AddEditTest, ARefusedSaveKeepsTheTypedTextsAndEditsOnFromFieldOne) {
  struct Case {
    const char* keys;
    const char* message;
  };
  for (Case c : {Case{"\t\t\tName", " ***  You Must Supply the Date  *** "},
                 Case{"13011996Name", " ***  Invalid Month  *** "},
                 Case{"02291997Name", " ***  Invalid Leap Year  *** "},
                 Case{"01011996Name\t100", " ***  Too Many Units  *** "},
                 Case{"01011996Name\t\t\t999.99", " ***  You Paid Too Much!  *** "}}) {
    SCOPED_TRACE(c.message);
    setRecords(courses(1));
    tp.speaker.tones.clear();
    keys().type(c.keys).pressExtended(key::f10);
    EXPECT_TRUE(addWaits());
    const std::string message(c.message);
    const int length = static_cast<int>(message.size());
    EXPECT_EQ(text(18, centreColumn(length), length), message) << dump();
    EXPECT_EQ(tp.speaker.tones.back(), kBeep);
    EXPECT_EQ(tp.screen.cursorRow(), 8);
    EXPECT_EQ(tp.screen.cursorColumn(), 26) << "the editor starts again at field 1";
    EXPECT_EQ(text(8, 47, 4), "Name") << "the typed texts are kept";
    EXPECT_EQ(state.records.recordCount(), 1);
  }
  // Mended, the same form saves with the name typed before the refusal.
  setRecords(courses(1));
  keys().type("13011996Name").pressExtended(key::f10);
  // Editing resumes in the month field, so these two digits replace the 13 and the second F10
  // saves. Both attempts happen inside the one addWaits call below.
  keys().type("01").pressExtended(key::f10);
  EXPECT_FALSE(addWaits());
  EXPECT_EQ(state.records.entries[1].record.courseName, "Name");
  EXPECT_EQ(state.records.entries[1].record.month, "01");
}

TEST_F(AddEditTest, TheUnitsToHoursFillRunsAgainAfterARefusedSave) {
  setRecords(courses(1));
  state.options.unitsToHoursFactor = 10.0f;
  keys().type("13011996").pressExtended(key::f10);  // refused before the units were reached
  // Four tabs lead from the month to the units. The tab after the 2 leaves that field and triggers
  // the fill, 2 times 10 giving 20 hours.
  keys().type("\t\t\t\t2\t");
  EXPECT_TRUE(addWaits());
  EXPECT_TRUE(screenShows(" ***  Invalid Month  *** ")) << dump();
  EXPECT_EQ(text(10, 33, 5), "20   ") << "the fill is armed for every round of editing";
}

TEST_F(AddEditTest, HelpKeysShowTheirTopicsAndTheFormComesBackWithTheTypedTexts) {
  setRecords(courses(1));
  typeDate("03071996");
  // F1 asks for the form's own topic, F2 for the editing keys and F3 for the tips. Each call wipes
  // the screen, so the form has to be rebuilt from the typed texts three times.
  keys().type("Course").pressExtended(key::f1).pressExtended(key::f2).pressExtended(key::f3);
  EXPECT_TRUE(addWaits());
  EXPECT_EQ(topics, (std::vector<std::string>{"ADDING RECORDS", "EDITING KEYS", "EDITING TIPS"}));
  EXPECT_EQ(text(3, 35, 10), "ADD RECORD") << "drawn again";
  EXPECT_EQ(text(8, 26, 2), "03");
  EXPECT_EQ(text(8, 47, 6), "Course");
}

// The limit is 300 records: with 299 stored one more fits, at index 299, and the next call stops
// at the capacity box.
TEST_F(AddEditTest, RecordThreeHundredCanBeAddedAndTheNextIsRefused) {
  setRecords(courses(299));
  typeDate("01021994");
  keys().pressExtended(key::f10);
  EXPECT_FALSE(addWaits());
  EXPECT_EQ(state.records.recordCount(), 300);
  EXPECT_EQ(dataFile(), fileOf(courses(299)) + writeRecordLine(state.records.entries[299].record));

  const std::string full = dataFile();
  tp.speaker.tones.clear();
  // This key dismisses the box. It must be consumed there, or it would be left for whatever reads
  // the keyboard next.
  keys().type("x");
  EXPECT_FALSE(addWaits());
  EXPECT_EQ(tp.keyboard.pending(), 0u);
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{{200, 4}})) << "the caution tone, no question";
  EXPECT_EQ(dataFile(), full);
  EXPECT_EQ(state.records.recordCount(), 300);
  EXPECT_FALSE(state.autoFill);
}

TEST_F(AddEditTest, TheCapacityBoxStandsInTheMessageColours) {
  setRecords(courses(300));
  EXPECT_TRUE(addWaits());
  EXPECT_EQ(row(3), "") << "no title before the box";
  EXPECT_EQ(text(9, 25, 29), " * * *  P R O B L E M  * * * ") << dump();
  EXPECT_TRUE(tp.screen.cell(9, 30).blink);
  EXPECT_EQ(coloursAt(9, 30), role(ColourRole::MessageBoxHighlight));
  EXPECT_EQ(text(11, 20, 40), " The CEU file has reached its capacity! ");
  EXPECT_EQ(text(12, 17, 45), " Outdated or unneeded records must either be ");
  EXPECT_EQ(text(13, 18, 44), " deleted or archived before new records can ");
  EXPECT_EQ(text(14, 28, 23), " be added to the file. ");
  EXPECT_EQ(text(8, 15, 1), "╔");
  EXPECT_EQ(text(8, 63, 1), "╗");
  // The frame stands in columns 15 and 63. The longest line spans columns 17 to 61, so columns 16
  // and 62 are blank on all six rows and show the colour of the cleared inside.
  for (int r = 9; r <= 14; ++r) {
    // The inner rows are blanked in the text colours, not the frame's.
    EXPECT_EQ(coloursAt(r, 16), role(ColourRole::MessageBoxText)) << r;
    EXPECT_EQ(coloursAt(r, 62), role(ColourRole::MessageBoxText)) << r;
  }
  EXPECT_EQ(text(19, 23, 34), " Strike any key to continue . . . ");
}

// --- Edit --------------------------------------------------------------------------------

TEST_F(AddEditTest, EditShowsTheChosenRecordsStoredTexts) {
  auto records = courses(5);
  // Longer than the 5 columns of the hours field, so the form can show just the first part, 1.800.
  records[1].hours = "1.800000071525574";
  setRecords(records);
  keys().type("B");
  EXPECT_TRUE(editWaits());
  EXPECT_EQ(text(3, 34, 11), "EDIT RECORD") << dump();
  EXPECT_EQ(text(5, 26, 28), "Editing Record Number 2 of 5");
  EXPECT_EQ(text(8, 26, 2), "03");
  EXPECT_EQ(text(8, 29, 2), "03");
  EXPECT_EQ(text(8, 32, 4), "2001");
  EXPECT_EQ(text(8, 47, 30), "Course 2" + std::string(22, ' '));
  EXPECT_EQ(text(10, 15, 4), "1.5 ");
  EXPECT_EQ(text(10, 33, 5), "1.800") << "the editor cuts the stored text to the width";
  EXPECT_EQ(text(10, 73, 4), "AB  ");
  EXPECT_EQ(text(12, 17, 8), "remark 2");
  EXPECT_EQ(state.changeMark, "OFF");
  EXPECT_EQ(state.helpTopic, "EDITING RECORDS");

  // The shown hours differ from the stored ones, so leaving asks.
  tp.speaker.tones.clear();
  // The run above was left waiting in the form, so this one starts at the list again and has to
  // pick the record anew. Nothing is typed before ESC.
  keys().type("B").pressPlain(key::escape);
  EXPECT_TRUE(editWaits());
  EXPECT_TRUE(screenShows(" Save to CEU data file (Yes/No)? ")) << dump();
}

TEST_F(AddEditTest, EditChangesTheRecordInPlaceAndRewritesTheFile) {
  setRecords(courses(5));
  // The letter c picks the third record and three tabs reach its name. Here Enter answers the save
  // question as yes, where other tests type y or press F10.
  keys().type("c").type("\t\t\tNew name").pressPlain(key::escape).pressPlain(key::enter);
  EXPECT_FALSE(editWaits()) << dump();
  auto expected = courses(5);
  expected[2].courseName = "New name";
  EXPECT_EQ(tableRecords(), expected);
  EXPECT_EQ(dataFile(), fileOf(expected));
  EXPECT_TRUE(played(completedTune()));
  EXPECT_FALSE(state.autoFill);
  EXPECT_FALSE(state.groupMode);
}

TEST_F(AddEditTest, EditLeavesWithoutWritingWhenNothingChangedOrTheAnswerIsNo) {
  setRecords(courses(5));
  state.options.unitsToHoursFactor = 10.0f;
  const std::string before = dataFile();
  // Passing from units to hours does not fill the hours of a record being edited.
  keys().type("a").type("\t\t\t\t\t").pressPlain(key::escape);
  EXPECT_FALSE(editWaits());
  // A save question would have added a second prompt tone.
  EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kPromptTone}) << "the list's end tone only";
  EXPECT_EQ(dataFile(), before);

  // Now there is a real change, so ESC asks, and n must leave both the file and the table as they
  // were.
  keys().type("a").type("\t\t\tOther").pressPlain(key::escape).type("n");
  EXPECT_FALSE(editWaits());
  EXPECT_EQ(dataFile(), before);
  EXPECT_EQ(tableRecords(), courses(5));
  EXPECT_FALSE(state.autoFill);

  keys().pressPlain(key::escape);
  EXPECT_FALSE(editWaits()) << "ESC in the list goes back";
  EXPECT_TRUE(state.abortFlag);
}

TEST_F(AddEditTest, HelpFromTheListShowsTheListAgainAndHelpFromTheFormRedrawsIt) {
  setRecords(courses(3));
  // Unlike the fixture's stub, this one leaves the screen alone and spoils changeMark, so finding
  // it OFF at the end proves that the form was drawn again after help.
  state.showHelp = [this](ProgramState& s) {
    topics.push_back(s.helpTopic);
    s.changeMark = "YES";
  };
  // The first F1 is pressed in the list, which must still take the b afterwards. The second is
  // pressed in the form.
  keys().pressExtended(key::f1).type("b");
  keys().pressExtended(key::f1);
  EXPECT_TRUE(editWaits());
  EXPECT_EQ(topics, (std::vector<std::string>{"EDITING RECORDS", "EDITING RECORDS"}));
  EXPECT_EQ(text(5, 26, 28), "Editing Record Number 2 of 3") << dump();
  EXPECT_EQ(state.changeMark, "OFF") << "set again whenever the form is drawn";
}

TEST_F(AddEditTest, TheEditListRefusesTheStarEvenAfterAGroupCall) {
  setRecords(courses(3));
  state.groupMode = true;  // as a delete or archive might have left it
  keys().type("*").pressPlain(key::escape);
  EXPECT_FALSE(editWaits());
  // The prompt tone belongs to the list and the beep to the refused star. ESC adds no tone.
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{kPromptTone, kBeep}));
  EXPECT_FALSE(state.groupMode);
  EXPECT_EQ(dataFile(), recordstest::fileOf(courses(3)));
}

TEST_F(AddEditTest, EditOnAnEmptyFileSaysSo) {
  setRecords({});
  // Dismisses the notice; without a key the call would still be waiting.
  keys().type("x");
  EXPECT_FALSE(editWaits());
  EXPECT_TRUE(screenShows("FILE IS EMPTY")) << dump();
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{{300, 3}, {150, 3}}));
}

// --- Faults ------------------------------------------------------------------------------

TEST_F(AddEditTest, AFailedWriteLeavesTheTableAsTheFileAndShowsNoSuccess) {
  struct Case {
    const char* name;
    bool add;
  };
  for (Case c : {Case{"append fails in Add", true}, Case{"replace fails in Edit", false}}) {
    SCOPED_TRACE(c.name);
    setRecords(courses(4));
    const std::string before = dataFile();
    tp.speaker.tones.clear();
    // Armed after setRecords has put the files in place, so that the failing write is the one made
    // by the save.
    faulty->failAt(FaultyFiles::Call::write, 1, ENOSPC);
    if (c.add) {
      typeDate("01021994");
    } else {
      keys().type("b").type("\t\t\tChanged");
    }
    keys().pressExtended(key::f10);
    // F10 is the last key, so the exception comes out of the save itself and must reach the
    // caller.
    EXPECT_THROW(c.add ? addRecord(state) : editRecord(state), KorvanelError);
    faulty->disarm();
    EXPECT_TRUE(faulty->fired());
    EXPECT_EQ(dataFile(), before);
    EXPECT_EQ(tableRecords(), courses(4)) << "the table still matches the file";
    EXPECT_FALSE(played(completedTune()));
    EXPECT_FALSE(state.autoFill);
    EXPECT_FALSE(state.groupMode);
    // Nothing in the file changed, so later saves stay allowed. An add that the disk did not
    // confirm does block them.
    EXPECT_FALSE(state.dataWriteGuard.blocked());
  }
}

// The rename went through but the directory sync after it failed: the file holds the
// edited record, so the table keeps it too.
TEST_F(AddEditTest, AnEditTheDiskDidNotConfirmStaysInTheTableAsInTheFile) {
  setRecords(courses(4));
  // The first sync must succeed, or the rename would not be reached; the second is the one for the
  // directory.
  faulty->failAt(FaultyFiles::Call::fsync, 2, EIO);
  keys().type("b").type("\t\t\tChanged").pressExtended(key::f10);
  try {
    editRecord(state);
    ADD_FAILURE() << "the unconfirmed write was not reported";
  } catch (const KorvanelError& e) {
    // changeInPlace tells the caller that the new content is in the file despite the error, so the
    // table must not be rolled back.
    EXPECT_TRUE(e.changeInPlace());
  }
  faulty->disarm();
  auto expected = courses(4);
  // The typed name is one character shorter than Course 2 and no digit is left over, so typing
  // replaces the whole old text of the field.
  expected[1].courseName = "Changed";
  EXPECT_EQ(dataFile(), fileOf(expected));
  EXPECT_EQ(tableRecords(), expected);
  EXPECT_FALSE(played(completedTune()));
}

// A data file ending in an end-of-file mark takes an appended record by being written
// anew; when the disk does not confirm that new file, the record is in it all the same,
// so the table holds it too.
TEST_F(AddEditTest, AnAddTheDiskDidNotConfirmStaysInTheTableAsInTheFile) {
  setRecords(courses(2));
  // Just the file gets the mark; the table still holds the two records.
  writeDataFileAsSeen(fileOf(courses(2)) + "\x1a");
  faulty->failAt(FaultyFiles::Call::fsync, 2, EIO);
  typeDate("01021994");
  keys().pressExtended(key::f10);
  try {
    addRecord(state);
    ADD_FAILURE() << "the unconfirmed write was not reported";
  } catch (const KorvanelError& e) {
    EXPECT_TRUE(e.changeInPlace());
  }
  faulty->disarm();
  auto expected = courses(2);
  expected.push_back({"01", "02", "1994", "<<< No Course Name Entered >>>", "", "0.0", "", "", ""});
  // The mark is gone and the new record follows the second one directly. Text placed after the
  // mark would lie beyond the end of the data.
  EXPECT_EQ(dataFile(), fileOf(expected));
  EXPECT_EQ(tableRecords(), expected);
  EXPECT_FALSE(state.dataFileEmpty);
  // Further changes are refused from here on, although the table and the file agree.
  EXPECT_TRUE(state.dataWriteGuard.blocked());
  EXPECT_FALSE(played(completedTune()));
}

TEST_F(AddEditTest, ABlockedDataFileRefusesAddAndEditBeforeAnyForm) {
  setRecords(courses(2));
  // Giving a reason is enough to block the file, without more than 300 records being present.
  state.dataWriteGuard.reason = "it holds more than 300 records; only the first 300 were loaded.";
  for (bool add : {true, false}) {
    SCOPED_TRACE(add);
    // Dismisses the notice. Since neither form nor list comes up, this single key is enough for
    // the call to return.
    keys().type("x");
    EXPECT_FALSE(add ? addWaits() : editWaits());
    EXPECT_TRUE(screenShows("The data file cannot be changed in this run")) << dump();
    EXPECT_FALSE(screenShows("ADD RECORD"));
    EXPECT_EQ(tp.keyboard.pending(), 0u);
  }
  EXPECT_EQ(tableRecords(), courses(2));
}

}  // namespace
}  // namespace korvanel
