/*
 * Exercises the screen where twenty colour roles are edited as attribute numbers, each being 16
 * times the background plus the foreground. Keys are scripted, then the editor is run; it either
 * returns by itself or stops with an exception when the keys run out, which leaves the open screen
 * to be checked. F10 saves at once, ENTER and ESC ask first if something was changed, and a number
 * above 127 is refused with an error box while editing goes on.
 */
#include "options/custom_colours.hpp"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "options_fixture.hpp"

namespace korvanel::optionstest {
namespace {

using testing::ScriptExhausted;

// Appends the glyph as a whole string because characters such as the double line take several
// bytes in UTF-8. A count of zero gives an empty text.
std::string repeated(const std::string& glyph, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += glyph;
  return out;
}

struct CustomColoursTest : OptionsFixture {
  // Puts `text` into field n (1-20) from wherever the cursor is: back to field 1, down to
  // field n, blank it, type.
  void setField(int n, const std::string& text) {
    // Going to field 1 first makes the down count absolute: field 4 is three steps from there,
    // wherever the last edit ended.
    keys().pressExtended(key::pageUp);
    down(n - 1);
    keys().pressPlain(key::ctrlD).type(text);
  }
  void setFields(const std::map<int, std::string>& texts) {
    // The map hands out its fields in ascending number, whatever order a test lists them in.
    for (const auto& [n, text] : texts) setField(n, text);
  }
  void runUntilScriptEnds() { EXPECT_THROW(editCustomColours(state), ScriptExhausted); }
  // Reads the scheme in effect at the time of the call, so expectations follow a scheme change
  // made in between.
  ColourPair role(ColourRole r) const { return state.options.colours[r]; }
};

TEST_F(CustomColoursTest, DrawsThePaletteInItsOwnColoursTheLabelsAndTheFields) {
  runUntilScriptEnds();
  EXPECT_EQ(text(1, 33, 13), "CUSTOM COLORS") << dump();
  for (int row : {2, 11}) {
    EXPECT_EQ(testing::rowText(tp.screen, row), repeated("═", 80)) << row;
    EXPECT_EQ(coloursAt(row, 40), role(ColourRole::WorkSpace));
  }
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      char expected[8];
      // Each palette cell is five columns wide: a blank, the number in three columns and a blank.
      // The largest is 16 * 7 + 15 = 127, and the buffer of 8 has room to spare.
      std::snprintf(expected, sizeof expected, " %3d ", 16 * background + foreground);
      const int row = 3 + background;
      // Sixteen cells of five columns fill the row exactly: foreground 0 starts in column 1 and
      // foreground 15 in column 76.
      const int column = 5 * foreground + 1;
      ASSERT_EQ(text(row, column, 5), expected) << row << "," << column;
      for (int c = column; c < column + 5; ++c) {
        const Cell& cell = tp.screen.cell(row, c);
        ASSERT_EQ((ColourPair{cell.foreground, cell.background}),
                  (ColourPair{foreground, background}))
            << row << "," << c;
        ASSERT_FALSE(cell.blink);
      }
    }
  }
  EXPECT_EQ(text(4, 71, 5), "  30 ") << "background 1, foreground 14";
  EXPECT_EQ(coloursAt(4, 73), (ColourPair{14, 1}));

  struct Label {
    int row, column;
    std::string label;
    std::string field;  // the Default colours as attribute numbers
  };
  // The numbers follow from the Default pairs: Border has foreground 1 on background 3, so its
  // field shows 16 * 3 + 1 = 49.
  const Label labels[] = {
      {12, 6, "Border", "49 "},
      {16, 6, "WorkSpace", "15 "},
      {21, 6, "Data Field", "31 "},
      {12, 46, "Input/Edit Field", "78 "},
      {16, 46, "Error Box", "76 "},
      {19, 46, "Prompt Box", "25 "},
      {21, 46, "Prompt Box Highlight", "30 "},
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.label);
    EXPECT_EQ(text(l.row, l.column, static_cast<int>(l.label.size())), l.label);
    EXPECT_EQ(coloursAt(l.row, l.column), role(ColourRole::Text));
    // The bracket stands 25 columns right of the label and the field starts one further: column 32
    // for labels at 6, column 72 for those at 46.
    EXPECT_EQ(text(l.row, l.column + 25, 5), "[" + l.field + "]");
    EXPECT_EQ(coloursAt(l.row, l.column + 26), role(ColourRole::DataField));
  }
  EXPECT_EQ(textLike(25, 1, "◄─/─► ↑/↓"), "◄─/─► ↑/↓");
  EXPECT_EQ(tp.screen.cursorRow(), 12);
  EXPECT_EQ(tp.screen.cursorColumn(), 32);
}

TEST_F(CustomColoursTest, TabWalksDownTheLeftColumnThenTheRight) {
  down(10);  // from field 1 (Border) to field 11 (Input/Edit Field)
  runUntilScriptEnds();
  EXPECT_EQ(tp.screen.cursorRow(), 12);
  EXPECT_EQ(tp.screen.cursorColumn(), 72);
}

TEST_F(CustomColoursTest, FieldTextsBecomeBackgroundAndForeground) {
  struct Case {
    int field;
    std::string typed;
    ColourPair pair;
  };
  // 127 splits into 127 / 16 = 7 for the background and the remainder 15 for the foreground,
  // giving {15, 7}. The blank in "1 5" is skipped, so it reads as 15.
  const Case cases[] = {
      {1, "0", {0, 0}},   {1, "127", {15, 7}}, {5, "1 5", {15, 0}}, {11, "30", {14, 1}},
      {20, "16", {0, 1}}, {10, "7", {7, 0}},   {14, "113", {1, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    // Undoes the previous case, so that one field alone differs from Default each time.
    applyColourScheme(state.options, SchemeChoice::Default);
    ProgramOptions expected = state.options;
    // Fields count from 1 and roles from 0, in the same order.
    expected.colours.roles[static_cast<std::size_t>(c.field - 1)] = c.pair;
    expected.customColours = "YES";
    setField(c.field, c.typed);
    keys().pressExtended(key::f10);
    editCustomColours(state);
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_EQ(state.options.colours, expected.colours);
    EXPECT_EQ(optionsFile(), formatOptionsFile(expected));
    EXPECT_EQ(fileLine(optionsFile(), 66), "\"YES\"");
  }
}

TEST_F(CustomColoursTest, EnterOnAChangedScreenAsksAndYesSaves) {
  setField(1, "127");
  keys().pressExtended(key::pageDown).pressPlain(key::enter);
  // The script stops at the question, before any answer, so the file must not exist yet.
  runUntilScriptEnds();
  EXPECT_EQ(text(23, 16, 47), " Save changes to Custom Options file (Yes/No)? ") << dump();
  EXPECT_FALSE(optionsFileWritten());

  // The first run was cut off without storing anything; the second starts from the old colours and
  // needs the edit again.
  setField(1, "127");
  keys().pressExtended(key::pageDown).pressPlain(key::enter).type("y");
  editCustomColours(state);
  EXPECT_EQ(role(ColourRole::Border), (ColourPair{15, 7}));
  EXPECT_EQ(state.options.customColours, "YES");
  EXPECT_TRUE(optionsFileWritten());
}

TEST_F(CustomColoursTest, NoOrAnUnchangedScreenLeaveWithoutWriting) {
  struct Case {
    const char* what;
    bool change;
    std::string endKey;
    std::string answer;
  };
  const std::string esc = key::plain(key::escape);
  const Case cases[] = {
      {"unchanged ESC", false, esc, ""},
      {"unchanged ENTER", false, key::plain(key::enter), ""},
      {"changed ESC, no", true, esc, "n"},
      {"changed ESC, ESC", true, esc, esc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramOptions before = state.options;
    // Field 3 is not 0 in the Default scheme, so this is a real change and brings up the question.
    if (c.change) setField(3, "0");
    keys().pressExtended(key::pageDown).press(c.endKey);
    // An unchanged screen must not ask; a question there would run out of keys and end the test
    // with an exception.
    if (!c.answer.empty()) keys().press(c.answer);
    editCustomColours(state);
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_EQ(formatOptionsFile(state.options), formatOptionsFile(before));
    EXPECT_FALSE(optionsFileWritten());
  }
}

TEST_F(CustomColoursTest, F10OnAnUnchangedScreenMarksTheColoursCustomAndSaves) {
  const ColourScheme before = state.options.colours;
  keys().pressExtended(key::f10);
  editCustomColours(state);
  // Saving without an edit reads the shown numbers back, so this also checks that each pair
  // survives the trip to a number and back.
  EXPECT_EQ(state.options.colours, before);
  EXPECT_EQ(state.options.customColours, "YES");
  EXPECT_EQ(optionsFile(), formatOptionsFile(state.options));
  EXPECT_EQ(tp.speaker.tones, kCompletedTune);
}

TEST_F(CustomColoursTest, TheFirstInvalidFieldIsNamedInItsOwnBox) {
  struct Case {
    std::map<int, std::string> texts;
    std::string label;
    int leftCorner, rightCorner, textColumn, labelColumn;
  };
  // The width between the corners is the label length plus 22: Border has 6 letters, giving 28.
  // 128 is the smallest refused number. In the last case 12 is fine, so field 9 is named, ahead of
  // field 12.
  const Case cases[] = {
      {{{1, "128"}}, "Border", 25, 54, 27, 46},                 // even width 28
      {{{2, "200"}}, "Border Text", 22, 56, 25, 44},            // odd width 33
      {{{20, "128"}}, "Prompt Box Highlight", 18, 61, 20, 39},  // even width 42
      {{{17, "999"}}, "Error Box Highlight", 18, 60, 21, 40},   // odd width 41
      {{{3, "999"}, {1, "130"}}, "Border", 25, 54, 27, 46},     // field order
      {{{1, "12"}, {9, "255"}, {12, "300"}}, "Title/Prompt", 22, 57, 24, 43},
  };
  const ColourScheme& colours = state.options.colours;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    applyColourScheme(state.options, SchemeChoice::Default);
    tp.speaker.tones.clear();
    setFields(c.texts);
    keys().pressExtended(key::f10);
    // A refusal keeps the editor open, so it ends by running out of keys and not by returning.
    runUntilScriptEnds();

    EXPECT_EQ(text(22, c.leftCorner, 1), "╔") << dump();
    EXPECT_EQ(text(22, c.rightCorner, 1), "╗");
    EXPECT_EQ(text(24, c.leftCorner, 1), "╚");
    EXPECT_EQ(coloursAt(22, c.leftCorner), colours[ColourRole::ErrorBox]);
    EXPECT_EQ(text(23, c.textColumn, 19), " Invalid Value for ");
    EXPECT_EQ(coloursAt(23, c.textColumn + 1), colours[ColourRole::ErrorBoxText]);
    EXPECT_EQ(text(23, c.labelColumn, static_cast<int>(c.label.size())), c.label);
    EXPECT_EQ(coloursAt(23, c.labelColumn), colours[ColourRole::ErrorBoxHighlight]);
    // One beep for the whole screen, even where two fields are invalid, since only the first is
    // reported.
    EXPECT_EQ(tp.speaker.tones, std::vector<Tone>{kBeep});
    EXPECT_FALSE(optionsFileWritten());
    EXPECT_EQ(state.options.customColours, "NO");
    // Editing goes on with the texts as typed.
    for (const auto& [n, typed] : c.texts) {
      // Each column of fields starts on row 12: field 3 is on row 14 at column 32, field 20 on row
      // 21 at column 72.
      const int row = 11 + (n <= 10 ? n : n - 10);
      EXPECT_EQ(text(row, n <= 10 ? 32 : 72, 3), (typed + "   ").substr(0, 3)) << n;
    }
  }
}

TEST_F(CustomColoursTest, AfterARefusalTheCorrectedScreenIsSaved) {
  setField(2, "200");
  keys().pressExtended(key::f10);
  // The refusal and the correction belong to one call of the editor; 20 is 16 * 1 + 4, hence
  // foreground 4 on background 1.
  setField(2, "20");
  keys().pressExtended(key::f10);
  editCustomColours(state);
  EXPECT_EQ(role(ColourRole::BorderText), (ColourPair{4, 1}));
  EXPECT_EQ(state.options.customColours, "YES");
  EXPECT_EQ(optionsFile(), formatOptionsFile(state.options));
}

TEST_F(CustomColoursTest, ANarrowerBoxLeavesNothingOfAWiderOne) {
  setField(20, "128");  // Prompt Box Highlight: columns 17-62
  keys().pressExtended(key::f10);
  setField(20, "30");
  setField(4, "200");  // Help: columns 25-54
  keys().pressExtended(key::f10);
  runUntilScriptEnds();
  EXPECT_EQ(text(23, 47, 4), "Help") << dump();
  for (int row = 22; row <= 24; ++row) {
    // These columns lie inside the wide box but outside the narrow one, three on each side, so
    // remains of the first box would show here.
    for (int column : {17, 18, 24, 55, 61, 62}) {
      EXPECT_EQ(text(row, column, 1), " ") << row << "," << column;
      EXPECT_EQ(coloursAt(row, column), role(ColourRole::WorkSpace)) << row << "," << column;
    }
  }
}

TEST_F(CustomColoursTest, HelpKeysKeepTheTypedNumbers) {
  for (const HelpKey& c : helpKeys("CUSTOM COLORS")) {
    SCOPED_TRACE(c.topic);
    helpTopics.clear();
    // Field 6 is on row 17. The run ends by exception, so the colours stay as they were and each
    // round begins alike.
    setField(6, "99");
    keys().pressExtended(c.key);
    runUntilScriptEnds();
    EXPECT_EQ(helpTopics, std::vector<std::string>{c.topic});
    EXPECT_EQ(text(1, 33, 13), "CUSTOM COLORS") << "drawn again";
    EXPECT_EQ(text(17, 32, 3), "99 ") << dump();
  }
}

TEST_F(CustomColoursTest, FieldsFiveAndSixAreNeverFilledFromTheFactor) {
  // A record form may leave the auto-fill on; here fields 5 and 6 are colours.
  state.autoFill = true;
  state.options.unitsToHoursFactor = 10.0f;
  setField(5, "1");
  // Leaves field 5, the moment at which a fill could happen: 1 times the factor 10 would put 10 in
  // field 6 and turn its foreground from 11 to 10.
  down();
  keys().pressExtended(key::f10);
  editCustomColours(state);
  EXPECT_EQ(role(ColourRole::Text), (ColourPair{11, 0})) << "Text kept its Default 11";
}

}  // namespace
}  // namespace korvanel::optionstest
