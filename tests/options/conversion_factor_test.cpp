/*
 * Runs the one-field form that edits the units to hours factor and checks what it shows, stores
 * and writes. ENTER and F10 store the value and save the file, ESC drops the edit, and the help
 * keys return to the form with the typed text kept. Where a test wants to see the form while it is
 * still open, it lets the key script run out and catches the exception.
 */
#include "options/conversion_factor.hpp"

#include <string>

#include "options_fixture.hpp"

namespace korvanel::optionstest {
namespace {

using testing::ScriptExhausted;

struct ConversionFactorTest : OptionsFixture {};

TEST_F(ConversionFactorTest, DrawsTheTextsAndTheFactorInItsShortForm) {
  struct Case {
    float factor;
    std::string shown;
  };
  for (const Case& c :
       {Case{10.0f, "10  "}, Case{1.5f, "1.5 "}, Case{0.5f, ".5  "}, Case{0.0f, "0   "}}) {
    SCOPED_TRACE(c.shown);
    state.options.unitsToHoursFactor = c.factor;
    // No keys are scripted, so the form is drawn and then stops at its first read, leaving the
    // screen to be looked at.
    EXPECT_THROW(editConversionFactor(state), ScriptExhausted);
    EXPECT_EQ(text(14, 52, 4), c.shown) << dump();
    EXPECT_EQ(coloursAt(14, 52), state.options.colours[ColourRole::DataField]);
  }
  struct Shown {
    int row, column;
    std::string text;
    ColourRole role;
  };
  const Shown shown[] = {
      {4, 21, "UNITS TO HOURS AUTO CONVERSION FACTOR", ColourRole::TitlePrompt},
      {7, 6, "To automatically convert CE Units to Contact Hours, enter a conversion",
       ColourRole::Text},
      {8, 6, "factor below.  For example, a factor of 10 will automatically place 20",
       ColourRole::Text},
      {9, 6, "in the Contact Hours field when 2 is entered in the CE Units field.",
       ColourRole::Text},
      {11, 6, "A value of 0 disables automatic conversion.", ColourRole::Text},
      {14, 26, "Enter Conversion Factor:", ColourRole::Text},
      {25, 1, "◄─/─► ↑/↓ Tab/Sh-Tab ◄┘ PgUp/Dn Home/End Ctl-C/P/D Ins/Del/Bkp ESC/ƒ10 ƒ1/ƒ2/ƒ3",
       ColourRole::Help},
  };
  for (const Shown& s : shown) {
    EXPECT_EQ(textLike(s.row, s.column, s.text), s.text) << dump();
    EXPECT_EQ(coloursAt(s.row, s.column), state.options.colours[s.role]) << s.text;
  }
  // The rows between the text blocks must stay blank, which catches wording placed one row off.
  for (int row : {10, 12, 13}) EXPECT_EQ(testing::trimmedRow(tp.screen, row), "") << row;
}

TEST_F(ConversionFactorTest, EnterOrF10StoresTheTypedValueAndWritesLine25) {
  struct Case {
    float before;
    std::string typed;  // the first key replaces the whole field
    int endKey;
    std::string line25;
    float after;
  };
  // The factor before differs from the one after in each case, so a form that stores nothing
  // cannot pass.
  const Case cases[] = {
      {0.0f, "10", key::enter, "10", 10.0f},
      {0.0f, "10", key::f10, "10", 10.0f},
      {0.0f, "1.5", key::enter, "1.5", 1.5f},
      {10.0f, ".5", key::f10, ".5", 0.5f},
      {10.0f, "0", key::enter, "0", 0.0f},
      {0.0f, "1 5", key::enter, "15", 15.0f},   // blanks are ignored
      {0.0f, "2.5.", key::enter, "2.5", 2.5f},  // the second point ends the number
      {0.0f, "1.2", key::enter, "1.2", 1.2f},   // held as a float, written short
      {0.0f, "0.25", key::f10, ".25", 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + (c.endKey == key::f10 ? " F10" : " ENTER"));
    state.options.unitsToHoursFactor = c.before;
    // Copied before the edit and changed in the factor alone, so the whole file can be compared at
    // the end.
    ProgramOptions expected = state.options;
    expected.unitsToHoursFactor = c.after;
    keys().type(c.typed);
    if (c.endKey == key::f10) {
      keys().pressExtended(key::f10);
    } else {
      // Typing all four columns moves on (to the same, only field): ENTER still ends.
      keys().pressPlain(key::enter);
    }
    editConversionFactor(state);
    EXPECT_EQ(keys().pending(), 0u);
    // Exact equality holds because both sides are floats made from the same short decimal; 1.2 has
    // no exact binary form but rounds to the same float.
    EXPECT_EQ(state.options.unitsToHoursFactor, c.after);
    const std::string file = optionsFile();
    // The line holds the normalised number and not the keys typed: 0.25 becomes .25 and 2.5. with
    // its second point becomes 2.5.
    EXPECT_EQ(fileLine(file, 25), c.line25);
    EXPECT_EQ(file, formatOptionsFile(expected)) << "every other line as it was";
  }
}

TEST_F(ConversionFactorTest, UnchangedEnterStillRewritesTheFile) {
  state.options.unitsToHoursFactor = 10.0f;
  // A hand-edited file: the same values, the factor written another way.
  std::string old = formatOptionsFile(state.options);
  old.replace(old.find("\r\n10\r\n"), 6, "\r\n1E1\r\n");
  tp.dir.writeFile(kOptionsFileName, old);
  keys().pressPlain(key::enter);
  editConversionFactor(state);
  // The 1E1 must be gone, which shows the file was written anew although the value is the same.
  EXPECT_EQ(optionsFile(), formatOptionsFile(state.options));
  EXPECT_EQ(tp.speaker.tones, kCompletedTune);
}

TEST_F(ConversionFactorTest, EscChangesNothingAfterEdits) {
  state.options.unitsToHoursFactor = 10.0f;
  // The typed 25 is still only field text when ESC arrives, so neither the option nor the file may
  // see it.
  keys().type("25").pressPlain(key::escape);
  editConversionFactor(state);
  EXPECT_EQ(state.options.unitsToHoursFactor, 10.0f);
  EXPECT_FALSE(optionsFileWritten());
  EXPECT_TRUE(tp.speaker.tones.empty());
}

TEST_F(ConversionFactorTest, HelpKeysShowTheirTopicAndKeepTheTypedText) {
  for (const HelpKey& c : helpKeys("UNITS TO HOURS FACTOR")) {
    SCOPED_TRACE(c.topic);
    helpTopics.clear();
    // The round before stored 7. Left in place, it would put a 7 in the field by itself and hide a
    // loss of the typed text.
    state.options.unitsToHoursFactor = 0.0f;
    keys().type("7").pressExtended(c.key);
    // The script ends after the help key, so the form is caught just after its return from help.
    EXPECT_THROW(editConversionFactor(state), ScriptExhausted);
    EXPECT_EQ(helpTopics, std::vector<std::string>{c.topic});
    EXPECT_EQ(text(4, 21, 37), "UNITS TO HOURS AUTO CONVERSION FACTOR") << "drawn again";
    EXPECT_EQ(text(14, 52, 4), "7   ") << dump();

    // The interrupted run stored nothing, so the same keys are typed again and ENTER now finishes
    // the edit.
    keys().type("7").pressExtended(c.key).pressPlain(key::enter);
    editConversionFactor(state);
    EXPECT_EQ(state.options.unitsToHoursFactor, 7.0f);
  }
}

}  // namespace
}  // namespace korvanel::optionstest
