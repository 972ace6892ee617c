/*
 * Feeds scripted keystrokes to editPersonalData on a test platform, then checks its result value,
 * the options in ProgramState, the screen, the speaker tones and korvanel.cfg. A test queues its
 * keys before the call, because the form reads them while it runs; a script that runs out while
 * the form still wants a key ends in ScriptExhausted. PersonalDataTest works outside setup mode.
 * SetupModeTest reuses it with setup mode on, where ESC asks even when nothing changed and a "no"
 * gives Declined instead of Left.
 */
#include "options/personal_data.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "options_fixture.hpp"
#include "platform/testing/test_platform.hpp"
#include "ui/colours.hpp"

namespace korvanel {
namespace {

using testing::ScriptExhausted;
using testing::TestPlatform;
using testing::textAt;

class PersonalDataTest : public ::testing::Test {
 protected:
  PersonalDataTest() {
    applyColourScheme(state.options, SchemeChoice::Default);
    state.setupMode = SetupMode::No;
  }

  testing::ScriptedKeyboard& keys() { return tp.keyboard; }
  void down(int times = 1) {
    for (int i = 0; i < times; ++i) keys().pressExtended(key::down);
  }

  // Must stay above state, which is built from tp.platform: members are constructed in declaration
  // order and destroyed in reverse, so the platform outlives the state.
  TestPlatform tp;
  ProgramState state{tp.platform};
};

TEST_F(PersonalDataTest, DrawsLabelsAndFillsFieldsFromTheOptions) {
  state.options.fullName = "Ann Smith";
  state.options.city = "Dayton";
  state.options.state = "OH";
  state.options.zip = "45402";
  state.options.otherInfo = "Pager 12";
  keys().pressPlain(key::escape);
  EXPECT_EQ(editPersonalData(state), PersonalDataResult::Left);

  struct Shown {
    int row, column;
    std::string text;
    ColourRole role;
  };
  const Shown shown[] = {
      // Title and labels.
      {1, 33, "PERSONAL DATA", ColourRole::TitlePrompt},
      {3, 12, "Your Full Name  (Required):", ColourRole::Text},
      {5, 12, "Employment  (Optional):", ColourRole::Text},
      {7, 17, "Position:", ColourRole::Text},
      {8, 17, "Employer:", ColourRole::Text},
      {10, 12, "Contact Information  (Optional):", ColourRole::Text},
      {12, 17, "Street:", ColourRole::Text},
      {13, 17, "Box/Apt.:", ColourRole::Text},
      // Rows 14 and 16 are one label each, with the fields standing in their blanks.
      {14, 17, "City:", ColourRole::Text},
      {14, 44, "State:", ColourRole::Text},
      {14, 54, "Zip:", ColourRole::Text},
      {16, 17, "Phone:", ColourRole::Text},
      {16, 41, "Other:", ColourRole::Text},
      // The fields, filled from the options.
      {3, 44, "Ann Smith", ColourRole::DataField},
      {14, 23, "Dayton", ColourRole::DataField},
      {14, 51, "OH", ColourRole::DataField},
      {14, 59, "45402", ColourRole::DataField},
      {16, 49, "Pager 12", ColourRole::DataField},
      // The edit-keys block on rows 22-25.
      {22, 31, "╡ Help:  Edit Keys ╞", ColourRole::DataField},
      {25, 1, "Other Keys    │ ", ColourRole::Help},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.text);
    // The width is counted in cells, not bytes: the help title is 20 cells wide but 24 bytes long,
    // as ╡ and ╞ take three UTF-8 bytes each.
    EXPECT_EQ(textAt(tp.screen, s.row, s.column, optionstest::cellsOf(s.text)), s.text)
        << s.row << "," << s.column << "\n"
        << tp.screen.dump();
    const Cell& cell = tp.screen.cell(s.row, s.column);
    EXPECT_EQ((ColourPair{cell.foreground, cell.background}), state.options.colours[s.role]);
  }
  for (int row : {2, 4, 6, 9, 11, 15, 17}) {
    EXPECT_EQ(testing::trimmedRow(tp.screen, row), "") << row;
  }
}

TEST_F(PersonalDataTest, UnchangedFormLeavesWithoutAQuestion) {
  state.options.fullName = "Ann Smith";
  struct Case {
    const char* name;
    bool byEnter;
  };
  for (Case c : {Case{"ESC", false}, Case{"ENTER in the last field", true}}) {
    SCOPED_TRACE(c.name);
    if (c.byEnter) {
      // One ENTER for each of the ten fields, from the name to the other item; the last one leaves
      // the form. The pending() check below would show keys left over if the form ended sooner.
      for (int i = 0; i < 10; ++i) keys().pressPlain(key::enter);
    } else {
      keys().pressPlain(key::escape);
    }
    EXPECT_EQ(editPersonalData(state), PersonalDataResult::Left);
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_TRUE(tp.speaker.tones.empty()) << "no prompt tone: nothing was asked";
    EXPECT_FALSE(tp.dir.hasFile("korvanel.cfg"));
  }
}

TEST_F(PersonalDataTest, F10StoresWithoutAskingEvenWhenUnchanged) {
  state.options.fullName = "Ann Smith";
  keys().pressExtended(key::f10);
  EXPECT_EQ(editPersonalData(state), PersonalDataResult::Saved);
  // Formatted from the state after the call, so this ties the file to the options now in effect.
  EXPECT_EQ(tp.dir.readFile("korvanel.cfg"), formatOptionsFile(state.options));
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(PersonalDataTest, StoresTrimmedTextsWithStateZipAndPhoneInUpperCase) {
  keys().type(" Ann Smith ");
  // Five steps from the name: position, employer, street, box, city.
  down(5);
  keys().type("springfield");
  down();
  keys().type("il");  // fills the two columns and moves on to the zip
  // Eight characters do not fill the zip field, so a Down has to follow; after the state and the
  // phone, which fill up, an extra Down would skip a field.
  keys().type("62701-ab");
  down();
  keys().type("555-1234 ext b");  // fills the 14 columns and moves on
  keys().type("x");
  keys().pressExtended(key::f10);
  ASSERT_EQ(editPersonalData(state), PersonalDataResult::Saved);

  const ProgramOptions& o = state.options;
  EXPECT_EQ(o.fullName, "Ann Smith");
  EXPECT_EQ(o.city, "springfield");
  EXPECT_EQ(o.state, "IL");
  EXPECT_EQ(o.zip, "62701-AB");
  EXPECT_EQ(o.phone, "555-1234 EXT B");
  EXPECT_EQ(o.otherInfo, "x") << "the other item keeps its case";
  EXPECT_EQ(cityLine(o), "springfield, IL  62701-AB");
  const std::string file = tp.dir.readFile("korvanel.cfg");
  // 13 bytes: two quotes, nine characters of the trimmed name, CR and LF.
  EXPECT_EQ(file.substr(0, 13), "\"Ann Smith\"\r\n");
  EXPECT_NE(file.find("\"IL\"\r\n\"62701-AB\"\r\n\"555-1234 EXT B\"\r\n"), std::string::npos);
}

TEST_F(PersonalDataTest, CodePageLettersAreStoredAsTypedAndThePhoneInCapitals) {
  // The literal is split after \xA4 because a hex escape takes in as many hex digits as follow,
  // and the "e" of "ez" is one.
  keys().type(
      "Jos\x82 N\xA3\xA4"
      "ez-M\x81ller");  // "José Núñez-Müller"
  down(8);
  keys().type("t\x82l \x87\xA4\x85");  // "tél çñà": é, ç and ñ have capitals, à has none
  keys().pressExtended(key::f10);
  ASSERT_EQ(editPersonalData(state), PersonalDataResult::Saved);
  EXPECT_EQ(state.options.fullName,
            "Jos\x82 N\xA3\xA4"
            "ez-M\x81ller");
  // \x82 becomes \x90, \x87 becomes \x80 and \xA4 becomes \xA5; \x85 stays, since the code page
  // has no capital for it.
  EXPECT_EQ(state.options.phone, "T\x90L \x80\xA5\x85");
  EXPECT_EQ(textAt(tp.screen, 3, 44, 17), "José Núñez-Müller");
  const std::string file = tp.dir.readFile("korvanel.cfg");
  // 21 bytes: 17 for the name, two quotes, CR and LF. In UTF-8 the four accented letters would add
  // four more.
  EXPECT_EQ(file.substr(0, 21),
            "\"Jos\x82 N\xA3\xA4"
            "ez-M\x81ller\"\r\n")
      << "one byte each";
  EXPECT_NE(file.find("\"T\x90L \x80\xA5\x85\"\r\n"), std::string::npos);
}

TEST_F(PersonalDataTest, CityLineIsEmptyWithoutACity) {
  ProgramOptions o;
  o.state = "OH";
  o.zip = "45402";
  EXPECT_EQ(cityLine(o), "");
  o.city = "Dayton";
  EXPECT_EQ(cityLine(o), "Dayton, OH  45402");
}

TEST_F(PersonalDataTest, ChangedFormAsksAndNoLeavesEverythingAsItWas) {
  state.options.fullName = "Ann Smith";
  keys().type("Bob");
  keys().pressPlain(key::escape);
  keys().type("n");
  EXPECT_EQ(editPersonalData(state), PersonalDataResult::Left);
  // Typing changes the form's own copy, so answering "n" leaves the options as they were without
  // any undo step.
  EXPECT_EQ(state.options.fullName, "Ann Smith");
  EXPECT_FALSE(tp.dir.hasFile("korvanel.cfg"));
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(PersonalDataTest, EmptyNameIsRefusedAndTheMessageStaysWhileEditing) {
  state.options.fullName = "Ann Smith";
  keys().pressPlain(key::ctrlD);  // blanks the name field
  keys().pressExtended(key::f10);
  // The script ends while the user is back in the form: the screen shows the state then.
  EXPECT_THROW(editPersonalData(state), ScriptExhausted);
  // The form has already gone back to reading keys when the script runs out, so finding the text
  // here proves that the message outlasts the refusal.
  EXPECT_NE(testing::rowText(tp.screen, 19).find(" ***  You Must Supply Your Name  *** "),
            std::string::npos);
  ASSERT_FALSE(tp.speaker.tones.empty());
  // The first tone is the refusal's {100, 4}, not the question's {500, 2}: F10 goes to the name
  // check without asking.
  EXPECT_EQ(tp.speaker.tones.front(), (testing::Tone{100, 4}));
  EXPECT_FALSE(tp.dir.hasFile("korvanel.cfg"));
}

TEST_F(PersonalDataTest, RefusedNameThenAGivenNameIsSaved) {
  keys().pressExtended(key::f10);  // empty name: refused
  // No cursor keys are needed: after the refusal the typing lands in the name field.
  keys().type("Ann");
  keys().pressExtended(key::f10);
  EXPECT_EQ(editPersonalData(state), PersonalDataResult::Saved);
  EXPECT_EQ(state.options.fullName, "Ann");
  EXPECT_TRUE(tp.dir.hasFile("korvanel.cfg"));
}

class SetupModeTest : public PersonalDataTest {
 protected:
  // Runs after the base constructor, which sets SetupMode::No, and before the test body, so the
  // form sees Setup.
  SetupModeTest() { state.setupMode = SetupMode::Setup; }
};

TEST_F(SetupModeTest, EscAsksAtOnceAndNoIsDeclined) {
  // A second ESC at the question counts as "no", just like the letter.
  for (const char* answer : {"n", "\x1b"}) {
    SCOPED_TRACE(answer);
    // Both rounds share one speaker; without this, front() in the second round would still be the
    // first round's tone.
    tp.speaker.tones.clear();
    keys().pressPlain(key::escape);
    keys().type(answer);
    EXPECT_EQ(editPersonalData(state), PersonalDataResult::Declined);
    EXPECT_EQ(keys().pending(), 0u);
    ASSERT_FALSE(tp.speaker.tones.empty());
    EXPECT_EQ(tp.speaker.tones.front(), (testing::Tone{500, 2})) << "the question was asked";
    EXPECT_FALSE(tp.dir.hasFile("korvanel.cfg"));
  }
}

TEST_F(SetupModeTest, NameCheckComesAfterTheQuestion) {
  keys().pressPlain(key::escape);
  keys().type("y");
  // ScriptExhausted, not a result, shows that "y" with an empty name leads back into the form,
  // which then waits for another key.
  EXPECT_THROW(editPersonalData(state), ScriptExhausted);
  EXPECT_NE(testing::rowText(tp.screen, 19).find("You Must Supply Your Name"), std::string::npos);
  EXPECT_FALSE(tp.dir.hasFile("korvanel.cfg"));
}

TEST_F(SetupModeTest, YesWithANameHandsTheNewOptionsToTheGivenWriter) {
  int saves = 0;
  std::string savedName;
  keys().type("Ann");
  keys().pressPlain(key::escape);
  keys().type("y");
  const auto writer = [&](ProgramState&, const ProgramOptions& candidate) {
    ++saves;
    savedName = candidate.fullName;
  };
  EXPECT_EQ(editPersonalData(state, writer), PersonalDataResult::Saved);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedName, "Ann");
  // This writer only records the candidate, so the name in effect stays empty; with the default
  // writer, as in the F10 tests, the options do change.
  EXPECT_EQ(state.options.fullName, "") << "the writer, not the form, puts the data in effect";
}

}  // namespace
}  // namespace korvanel
