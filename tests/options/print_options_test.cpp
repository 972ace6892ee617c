/*
 * Exercises the print options form, which has twelve one-column boxes and a report title. The
 * tests type into it by script and compare the flags in state.options, the options file, the tones
 * and the screen. ENTER and ESC on a changed form ask before storing, F10 stores at once, and an
 * empty title keeps the form open on each of them. The end key also decides how an unticked box is
 * stored: as empty text after ENTER, as a blank after F10 or ESC. Runs meant to stop inside the
 * form end with ScriptExhausted.
 */
#include <string>
#include <vector>

#include "options/print_options.hpp"
#include "options_fixture.hpp"
#include "platform/keyboard.hpp"
#include "ui/box.hpp"

namespace korvanel::optionstest {
namespace {

using testing::ScriptExhausted;
using testing::trimmedRow;

struct PrintOptionsTest : OptionsFixture {
  std::vector<std::string> flags() const {
    const ProgramOptions& o = state.options;
    return {o.printName,  o.printPosition, o.printEmployer, o.printAddress,
            o.printPhone, o.printOther,    o.printUnits,    o.printHours,
            o.printCosts, o.printCodes,    o.printRemarks,  o.printTotals};
  }
  // Lines 11-23 of the options file: the twelve flags and the title.
  std::vector<std::string> printLinesOfFile() const {
    std::vector<std::string> lines;
    for (int n = 11; n <= 23; ++n) lines.push_back(fileLine(optionsFile(), n));
    return lines;
  }
  // Page Down jumps from the boxes to the title and Ctrl-D blanks it, leaving the cursor there so
  // that a new title can be typed straight away.
  void clearTitle() { keys().pressExtended(key::pageDown).pressPlain(key::ctrlD); }
};

TEST_F(PrintOptionsTest, ScreenShowsTheBoxesTheTitleAndTheFieldsInPlace) {
  state.options.reportTitle = "MY COURSES";
  // With no keys queued the form is drawn and stops at its first read, so the screen shows it
  // untouched.
  EXPECT_THROW(editPrintOptions(state), ScriptExhausted);

  EXPECT_EQ(text(1, 32, 16), "PRINTOUT OPTIONS");
  EXPECT_EQ(coloursAt(1, 32), state.options.colours[ColourRole::TitlePrompt]);
  const std::vector<std::string> expected = {
      "",
      "",
      "Select which of the following items you wish to appear on the printed reports",
      "by placing an X in the corresponding space.  Deselect an item by removing the",
      "X with the SPACEBAR.",
      "",
      "     Your Name                  [X]          CE Course Units            [X]",
      "     Your Position              [ ]          CE Course Hours            [ ]",
      "     Your Employer              [ ]          CE Course Costs            [ ]",
      "     Your Address               [X]          User-Entered Codes         [ ]",
      "     Phone Number               [X]          User Remarks               [ ]",
      "     'Other' Item               [ ]          Applicable Totals          [X]",
      "",
      "Use the space below to enter a title to appear at the top of your printed re-",
      "ports.  You can come back here and change the title any time you wish.  If you",
      "prefer, you may use the default title.  (The title may NOT be left blank.)",
      "",
      "     Title:   MY COURSES",
  };
  // Screen row 2 matches entry 0 and row 19 matches entry 17, hence the offset of 2.
  for (int row = 2; row <= 19; ++row) {
    EXPECT_EQ(trimmedRow(tp.screen, row), expected[static_cast<std::size_t>(row - 2)]) << row;
  }
  EXPECT_EQ(coloursAt(8, 6), state.options.colours[ColourRole::Text]);
  // Columns 34 and 74 lie between the brackets of the left and right boxes; that one cell has the
  // field colour.
  for (int row = 8; row <= 13; ++row) {
    EXPECT_EQ(coloursAt(row, 34), state.options.colours[ColourRole::DataField]) << row;
    EXPECT_EQ(coloursAt(row, 74), state.options.colours[ColourRole::DataField]) << row;
  }
  EXPECT_EQ(coloursAt(19, 15), state.options.colours[ColourRole::DataField]);
  EXPECT_EQ(text(25, 1, 6), "◄─/─► ");
}

// Typing into a one-column box moves on to the next box, so twelve characters walk the
// whole Tab order: down the left column, down the right one, then the title.
TEST_F(PrintOptionsTest, TheBoxesAreTickedInTabOrderAndStoredAfterEnter) {
  // The first six characters set the left column to X, blank, X, X, X, blank and the next six set
  // the right one to blank, X, blank, X, X, blank. The text after them lands in the title, ENTER
  // there ends the form, and y answers the question.
  keys().type("x xXx  x Xx ").type("NEW TITLE").pressPlain(key::enter).type("y");
  editPrintOptions(state);

  // After ENTER an unticked box is the empty text; a lower-case x is stored as X.
  const std::vector<std::string> stored = {"X", "", "X", "X", "X", "", "", "X", "", "X", "X", ""};
  EXPECT_EQ(flags(), stored);
  EXPECT_EQ(state.options.reportTitle, "NEW TITLE");
  const std::vector<std::string> lines = {"\"X\"", "\"\"", "\"X\"",        "\"X\"", "\"X\"",
                                          "\"\"",  "\"\"", "\"X\"",        "\"\"",  "\"X\"",
                                          "\"X\"", "\"\"", "\"NEW TITLE\""};
  EXPECT_EQ(printLinesOfFile(), lines);
  EXPECT_EQ(optionsFile(), formatOptionsFile(state.options)) << "the whole file, 66 lines";
  // The question may sound before the tune, so the last tone alone is compared.
  EXPECT_TRUE(tp.speaker.tones.back() == kCompletedTune.back());
}

TEST_F(PrintOptionsTest, F10StoresBlanksForUntickedBoxesAndTrimsTheTitle) {
  // Tab to the right column's first box, untick units, tick hours; then the title.
  for (int i = 0; i < 6; ++i) keys().pressPlain(key::tab);
  keys().type(" X");
  keys().pressExtended(key::pageDown).pressPlain(key::ctrlD).type("  SPACED TITLE");
  keys().pressExtended(key::f10);
  editPrintOptions(state);

  const std::vector<std::string> stored = {"X", " ", " ", "X", "X", " ",
                                           " ", "X", " ", " ", " ", "X"};
  EXPECT_EQ(flags(), stored);
  EXPECT_EQ(state.options.reportTitle, "SPACED TITLE");
  EXPECT_EQ(fileLine(optionsFile(), 17), "\" \"");
  EXPECT_EQ(fileLine(optionsFile(), 18), "\"X\"");
  EXPECT_EQ(fileLine(optionsFile(), 23), "\"SPACED TITLE\"");
}

TEST_F(PrintOptionsTest, AnEmptyTitleHoldsTheFormOnEveryEndKey) {
  const ProgramOptions before = state.options;
  // Extended keys are marked by adding 256 to their code, so one int array can hold both kinds;
  // the loop takes the 256 off again before pressing them.
  const int endKeys[] = {key::enter,    key::escape,   256 + key::f10,
                         256 + key::f1, 256 + key::f2, 256 + key::f3};
  for (int k : endKeys) {
    SCOPED_TRACE(k);
    // Tones and help topics pile up across runs, so both are emptied before each key is tried.
    tp.speaker.tones.clear();
    helpTopics.clear();
    clearTitle();
    if (k > 256) {
      keys().pressExtended(k - 256);
    } else {
      keys().pressPlain(k);
    }
    // The refusal returns to editing, which asks for another key and finds the script at its end.
    EXPECT_THROW(editPrintOptions(state), ScriptExhausted) << "editing goes on";
    EXPECT_EQ(text(22, centreColumn(41), 41), " ***  You Must Enter a Report Title  *** ")
        << dump();
    EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kBeep}) << "the beep, and no question's tone";
    EXPECT_TRUE(helpTopics.empty()) << "no help while the title is empty";
    EXPECT_FALSE(optionsFileWritten());
  }
  EXPECT_EQ(state.options.reportTitle, before.reportTitle);

  // A title typed after the refusal is stored.
  clearTitle();
  // Editing resumes from the first box.
  keys().pressPlain(key::escape).pressExtended(key::pageDown).type("MINE").pressExtended(key::f10);
  // The refused ESC left the title empty, so MINE is typed without another Ctrl-D.
  editPrintOptions(state);
  EXPECT_EQ(state.options.reportTitle, "MINE");
}

TEST_F(PrintOptionsTest, UnchangedLeavesSilentlyAndNoKeepsTheOldOptions) {
  const ProgramOptions before = state.options;
  for (int k : {key::enter, key::escape}) {
    tp.speaker.tones.clear();
    // ENTER ends the form from the title, its last field, so the cursor is moved there first.
    keys().pressExtended(key::pageDown).pressPlain(k);
    editPrintOptions(state);
    EXPECT_TRUE(tp.speaker.tones.empty()) << "no question";
    EXPECT_FALSE(optionsFileWritten());
  }
  // A changed title and box, then N: nothing changes, the title included.
  keys().type("  X").pressExtended(key::pageDown).pressPlain(key::ctrlD).type("OTHER");
  // The typed text has cleared box 1, left box 2 blank and ticked box 3, so ESC finds a changed
  // form and asks.
  keys().pressPlain(key::escape);
  keys().type("n");
  editPrintOptions(state);
  EXPECT_FALSE(optionsFileWritten());
  const std::vector<std::string> defaults = {"X", " ", " ", "X", "X", " ",
                                             "X", " ", " ", " ", " ", "X"};
  EXPECT_EQ(flags(), defaults);
  EXPECT_EQ(state.options.reportTitle, before.reportTitle);
}

TEST_F(PrintOptionsTest, EscOnAChangedFormAsksAtRow21AndYesStores) {
  clearTitle();
  keys().type("ESC TITLE").pressPlain(key::escape);
  // The script ends at the question, which leaves its text on the screen to be read.
  EXPECT_THROW(editPrintOptions(state), ScriptExhausted);
  EXPECT_EQ(text(22, centreColumn(47), 47), " Save changes to Custom Options file (Yes/No)? ");

  // The run before stopped unanswered and stored nothing, so the form opens with the old title and
  // the same keys are typed again, this time with an answer.
  clearTitle();
  keys().type("ESC TITLE").pressPlain(key::escape).type("y");
  editPrintOptions(state);
  EXPECT_EQ(state.options.reportTitle, "ESC TITLE");
  EXPECT_EQ(state.options.printName, "X") << "a ticked box stays ticked";
  EXPECT_EQ(state.options.printPosition, " ") << "ESC returns the boxes at their width";
}

TEST_F(PrintOptionsTest, F10StoresEvenWhenNothingChanged) {
  keys().pressExtended(key::f10);
  editPrintOptions(state);
  // Stops the test here if there is no file, before its content is read.
  ASSERT_TRUE(optionsFileWritten());
  EXPECT_EQ(optionsFile(), formatOptionsFile(state.options));
}

TEST_F(PrintOptionsTest, HelpKeysShowTheirTopicsAndKeepTheTypedTexts) {
  struct Case {
    int key;
    const char* topic;
  };
  for (const Case& c : {Case{key::f1, "ADJUSTING PRINT OPTIONS"}, Case{key::f2, "EDITING KEYS"},
                        Case{key::f3, "EDITING TIPS"}}) {
    helpTopics.clear();
    // The blank clears the first box, Your Name, before help is called. Nothing is stored, so the
    // box is ticked again when the next case starts.
    keys().type(" ").pressExtended(c.key);
    EXPECT_THROW(editPrintOptions(state), ScriptExhausted);
    EXPECT_EQ(helpTopics, std::vector<std::string>{c.topic});
    EXPECT_EQ(text(1, 32, 16), "PRINTOUT OPTIONS") << "drawn again";
    EXPECT_EQ(text(8, 33, 3), "[ ]") << "the cleared box stays cleared";
  }
  EXPECT_FALSE(optionsFileWritten());
}

}  // namespace
}  // namespace korvanel::optionstest
