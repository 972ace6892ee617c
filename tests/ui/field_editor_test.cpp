#include "ui/field_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/cp437.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

using testing::TestPlatform;
using testing::textAt;
using testing::Tone;

// The four pairs differ from one another, so a colour read back from a cell identifies the role it
// was drawn in.
constexpr ColourPair kDataField{2, 0};
constexpr ColourPair kInputEdit{14, 1};
constexpr ColourPair kHelp{15, 4};
constexpr ColourPair kWorkSpace{7, 0};
// The tone the editor sounds for a refused key; beeps() counts tones equal to it.
const Tone kBeep{100, 4};

// Gives each test a platform, a program state and an empty editor. Tests that loop over cases
// mostly build a local editor instead, so that no field text or cursor position carries over from
// one case to the next.
class FieldEditorTest : public ::testing::Test {
 protected:
  FieldEditorTest() {
    state.options.colours[ColourRole::DataField] = kDataField;
    state.options.colours[ColourRole::InputEditField] = kInputEdit;
    state.options.colours[ColourRole::Help] = kHelp;
    state.options.colours[ColourRole::WorkSpace] = kWorkSpace;
    // Refused keys sound a tone only with sound on, and many tests count those tones.
    state.options.soundSetting = "ON";
  }

  testing::ScriptedKeyboard& keys() { return tp.keyboard; }
  // Keys must be queued before this call, because it returns only once one of them leaves the
  // form.
  int edit() { return editFields(state, editor); }
  // Reads the cells under the field at its full width, so text that was changed in memory but not
  // redrawn shows up as a difference.
  std::string screenText(const FormField& f) { return textAt(tp.screen, f.row, f.column, f.width); }
  int beeps() const {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching tones.
    for (const Tone& t : tp.speaker.tones) n += t == kBeep;
    return n;
  }
  ColourPair colourAt(int row, int column) const {
    const Cell& c = tp.screen.cell(row, column);
    return {c.foreground, c.background};
  }

  // Must stay declared before state, which is built from tp.platform; members are initialised in
  // declaration order.
  TestPlatform tp;
  ProgramState state{tp.platform};
  FieldEditor editor;
};

// --- input classes -------------------------------------------------------------------

struct ClassCase {
  int inputClass;
  std::string accepted;   // every character 32-126 not listed here is refused
  bool codePage = false;  // the code page's characters 128-255 are accepted
};

// Builds the 95 characters from blank to tilde, the range in which an input class makes its
// choice.
std::string allTyped() {
  std::string s;
  for (int c = 32; c <= 126; ++c) s.push_back(static_cast<char>(c));
  return s;
}

std::string allTypedExcept(char c) {
  std::string s = allTyped();
  // The character must be among those typed; otherwise find gives npos and erase throws.
  s.erase(s.find(c), 1);
  return s;
}

TEST(InputClass, AcceptsExactlyItsCharacters) {
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string lower = "abcdefghijklmnopqrstuvwxyz";
  const std::string digits = "0123456789";
  const std::vector<ClassCase> cases = {
      {0, allTypedExcept('"'), true},
      {1, " " + digits},
      {2, " ." + digits},
      {3, " Xx"},
      {4, "CDNcdn"},
      {5, "ADad"},
      {6, "!#$%&'-" + digits + "@" + upper + "^_`" + lower + "{}~"},
      {7, "NYny"},
      {8, upper + lower},
      {9, " -" + digits + upper + lower},
      {10, allTyped(), true},
      {-1, allTyped(), true},
      {1000, allTyped(), true},
  };
  for (const auto& tc : cases) {
    for (int c = 32; c <= 126; ++c) {
      const bool expected = tc.accepted.find(static_cast<char>(c)) != std::string::npos;
      EXPECT_EQ(acceptsCharacter(tc.inputClass, c), expected)
          << "class " << tc.inputClass << ", character '" << static_cast<char>(c) << "' (" << c
          << ")";
    }
    for (int c = 128; c <= 255; ++c) {
      EXPECT_EQ(acceptsCharacter(tc.inputClass, c), tc.codePage)
          << "class " << tc.inputClass << ", code-page byte " << c;
    }
    // Control codes, DEL and what is no byte are never typed characters.
    for (int c : {0, 9, 26, 31, 127, 256, -126}) {
      EXPECT_FALSE(acceptsCharacter(tc.inputClass, c)) << "class " << tc.inputClass << ", " << c;
    }
  }
}

TEST_F(FieldEditorTest, RefusedCharacterBeepsAndChangesNothing) {
  editor.add("12", 4, 5, 10, input_class::digits);
  // Neither the letter nor the quote is in the digits class, so each key gives one beep and the
  // cursor stays in column 10.
  keys().type("a\"").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "12  ");
  EXPECT_EQ(editor.cursorColumn, 10);
  EXPECT_EQ(beeps(), 2);
}

TEST_F(FieldEditorTest, CodePageCharactersAreTypedWhereLettersAndPunctuationAre) {
  editor.add("", 8, 5, 10, input_class::text);
  editor.add("", 4, 6, 10, input_class::digits);
  editor.add("", 2, 7, 10, input_class::letters);
  // "Ñúñez" and then a character the code page lacks ("€": the keyboard's refused key);
  // "£5" in the digits; "é" in the letters of the state field.
  keys()
      .type(
          "\xA5\xA3\xA4"
          "ez")
      .press(key::extended(key::unknown))
      .pressPlain(key::enter);
  keys()
      .type(
          "\x9C"
          "5")
      .pressPlain(key::enter);
  keys().type("\x82").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text,
            "\xA5\xA3\xA4"
            "ez   ")
      << "one byte a character";
  EXPECT_EQ(screenText(editor.field(1)), "Ñúñez   ") << "one cell a character";
  EXPECT_EQ(editor.field(2).text, "5   ");
  EXPECT_EQ(editor.field(3).text, "  ");
  EXPECT_EQ(beeps(), 3) << "the euro, the pound in the digits, the e in the letters";
}

TEST(UpperCase, CapitalsWhereTheCodePageHoldsThem) {
  struct Case {
    const char* typed;  // UTF-8 here; the texts are compared as code-page bytes
    const char* upper;
  };
  const Case cases[] = {
      {"jos\u00e9 n\u00fa\u00f1ez-m\u00fcller", "JOS\u00c9 N\u00fa\u00d1EZ-M\u00dcLLER"},
      {"\u00e7\u00e6\u00e5\u00e4\u00f6\u00fc\u00e9\u00f1",
       "\u00c7\u00c6\u00c5\u00c4\u00d6\u00dc\u00c9\u00d1"},
      {"stra\u00dfe", "STRA\u00dfE"},                    // no capital sharp s
      {"\u00e0 la cr\u00e8me", "\u00e0 LA CR\u00e8ME"},  // no capital A or E grave
      {"\u00ff \u00b5 \u00a35 \u00c9t\u00e9", "\u00ff \u00b5 \u00a35 \u00c9T\u00c9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437::toUtf8(upperCase(cp437::fromUtf8(c.typed))), c.upper) << c.typed;
  }
}

TEST_F(FieldEditorTest, NoBeepWhenSoundIsOff) {
  state.options.soundSetting = "OFF";
  editor.add("", 4, 5, 10, input_class::digits);
  keys().type("a").pressPlain(key::escape);
  edit();
  EXPECT_TRUE(tp.speaker.tones.empty());
}

// --- first key replaces ----------------------------------------------------------------

TEST_F(FieldEditorTest, FirstKeyReplacesAndCtrlPRestores) {
  // The arguments are text, width, row, column and input class. The two characters are padded to
  // the width of 4, and so the clipboard later holds the padded "12  ".
  editor.add("12", 4, 5, 10, input_class::digits);
  keys().type("5").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "5   ");
  EXPECT_EQ(screenText(editor.field(1)), "5   ");
  EXPECT_EQ(editor.cursorColumn, 11);
  EXPECT_EQ(state.fieldClipboard, "12  ");

  // Pastes in a separate call: the replaced text is still there because it is kept in the program
  // state, not in the editor.
  keys().pressPlain(key::ctrlP).pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "12  ");
  EXPECT_EQ(screenText(editor.field(1)), "12  ");
}

TEST_F(FieldEditorTest, SecondKeyTypesOverAfterTheReplace) {
  editor.add("1234", 4, 5, 10, input_class::digits);
  // The 9 is the field's first key and clears 1234. The 8 is the second and just types over the
  // next column, otherwise the 9 would be lost.
  keys().type("98").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "98  ");
  EXPECT_EQ(editor.cursorColumn, 12);
}

// The replace depends on the number of keys pressed in the field, not on whether they changed
// anything. In each case the 5 is the second key and types over one column: over the 1 of "12" for
// the first three, and over the 2 after Right has moved the cursor.
TEST_F(FieldEditorTest, EveryKeyCountsSoARefusedOrMovingFirstKeyPreventsTheReplace) {
  struct Case {
    const char* name;
    std::string firstKey;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"refused character", "a", "52  "},
      {"Ctrl-Home", key::extended(key::ctrlHome), "52  "},
      {"unknown key", key::extended(key::f5), "52  "},
      {"Right", key::extended(key::right), "15  "},
  };
  for (const auto& tc : cases) {
    FieldEditor ed;
    ed.add("12", 4, 5, 10, input_class::digits);
    keys().press(tc.firstKey).type("5").pressPlain(key::escape);
    editFields(state, ed);
    EXPECT_EQ(ed.field(1).text, tc.expected) << tc.name;
  }
}

// Shows which moves make the next key a first key again. After Tab the count is zero, so the 5
// clears "bbb" and leaves "5  ". After Up, which wraps from field 1 to field 3, the move itself
// has been counted, so the 5 only types over one column and leaves "5cc".
TEST_F(FieldEditorTest, ForwardMovesResetTheCountBackwardMovesDoNot) {
  struct Case {
    const char* name;
    // In the PgUp and Left cases a Tab comes first and resets the count, but the backward key is
    // then counted itself, so the 5 is again the second key.
    std::vector<std::string> moves;  // from field 1 of three 3-column fields
    int field;
    std::string expected;
  };
  const std::string right = key::extended(key::right);
  const std::vector<Case> cases = {
      {"Tab", {key::plain(key::tab)}, 2, "5  "},
      {"Down", {key::extended(key::down)}, 2, "5  "},
      {"ENTER before the last field", {key::plain(key::enter)}, 2, "5  "},
      {"Right off the end of a field", {right, right, right}, 2, "5  "},
      {"Up", {key::extended(key::up)}, 3, "5cc"},
      {"Shift-Tab", {key::extended(key::shiftTab)}, 3, "5cc"},
      {"PgDn", {key::extended(key::pageDown)}, 3, "5cc"},
      {"PgUp after Tab", {key::plain(key::tab), key::extended(key::pageUp)}, 1, "5aa"},
      {"Left off the start of a field", {key::plain(key::tab), key::extended(key::left)}, 1, "5aa"},
  };
  for (const auto& tc : cases) {
    FieldEditor ed;
    ed.add("aaa", 3, 5, 10, input_class::text);
    ed.add("bbb", 3, 6, 10, input_class::text);
    ed.add("ccc", 3, 7, 10, input_class::text);
    for (const auto& k : tc.moves) keys().press(k);
    keys().type("5").pressPlain(key::escape);
    editFields(state, ed);
    EXPECT_EQ(ed.currentField, tc.field) << tc.name;
    EXPECT_EQ(ed.field(tc.field).text, tc.expected) << tc.name;
  }
}

TEST_F(FieldEditorTest, OneColumnFieldNeverReplacesAndMovesOn) {
  // A replace would store the old "N" here, so the unchanged value proves that none took place.
  state.fieldClipboard = "kept";
  editor.add("N", 1, 5, 10, input_class::yesNo);
  editor.add("ab", 2, 6, 10, input_class::text);
  // The one column is also the last one, so typing into it moves straight on to field 2.
  keys().type("y").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "y");
  EXPECT_EQ(editor.currentField, 2);
  EXPECT_EQ(editor.cursorColumn, 10);
  EXPECT_EQ(state.fieldClipboard, "kept");
}

// Typing the last column is a forward move, so "abcd" fills both two-column fields and wraps to
// field 1 without a Tab.
TEST_F(FieldEditorTest, TypingIntoLastColumnMovesToNextFieldAndWraps) {
  editor.add("", 2, 5, 10, input_class::text);
  editor.add("", 2, 6, 20, input_class::text);
  keys().type("abcd").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "ab");
  EXPECT_EQ(editor.field(2).text, "cd");
  EXPECT_EQ(editor.currentField, 1);
  EXPECT_EQ(editor.cursorColumn, 10);
  // The wrap is a forward move, so the next key replaces field 1 again.
  keys().type("x").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "x ");
  // Repeats the wrap within one call, where no new start at field 1 can explain the replace. The x
  // is the fifth key and must find the count reset: it clears "ab", which goes to the clipboard.
  FieldEditor same;
  same.add("", 2, 5, 10, input_class::text);
  same.add("", 2, 6, 20, input_class::text);
  keys().type("abcdx").pressPlain(key::escape);
  editFields(state, same);
  EXPECT_EQ(same.field(1).text, "x ");
  EXPECT_EQ(state.fieldClipboard, "ab");
}

// --- ways out ------------------------------------------------------------------------

TEST_F(FieldEditorTest, EnterInLastFieldTrimsMakesNulsBlankAndHidesCursor) {
  // The explicit length keeps the NUL and the b after it; built from the bare literal, the string
  // would end at the a.
  editor.add(std::string("a\0b", 3), 5, 5, 10, input_class::text);
  editor.add("  x", 6, 6, 10, input_class::text);
  // The first ENTER only moves on to field 2; the second, pressed in the last field, leaves the
  // form.
  keys().pressPlain(key::enter).pressPlain(key::enter);
  EXPECT_EQ(edit(), key::enter);
  EXPECT_EQ(state.lastKey, key::enter);
  EXPECT_EQ(editor.field(1).text, "a b");
  EXPECT_EQ(editor.field(2).text, "  x");  // leading blanks stay
  EXPECT_FALSE(tp.screen.cursorVisible());
}

TEST_F(FieldEditorTest, OtherWaysOutKeepTextsAtTheirWidthsAndTheCursorShown) {
  struct Case {
    std::string keyString;
    // An extended key is reported by its scan code, without the prefix: F10 gives 68 and F1 gives
    // 59. Escape is a plain key and gives its character code, 27.
    int lastKey;
  };
  const std::vector<Case> cases = {
      {key::plain(key::escape), 27}, {key::extended(key::f10), 68}, {key::extended(key::f1), 59},
      {key::extended(key::f2), 60},  {key::extended(key::f3), 61},
  };
  for (const auto& tc : cases) {
    FieldEditor ed;
    ed.add("ab", 5, 5, 10, input_class::text);
    keys().press(tc.keyString);
    EXPECT_EQ(editFields(state, ed), tc.lastKey);
    EXPECT_EQ(state.lastKey, tc.lastKey);
    // The whole key string is kept beside the number, so a plain key and an extended key with the
    // same number can still be told apart.
    EXPECT_EQ(state.keyText, tc.keyString);
    // Unlike ENTER, these keys leave the padding to the field's width of 5 in place.
    EXPECT_EQ(ed.field(1).text, "ab   ");
    EXPECT_TRUE(tp.screen.cursorVisible());
  }
}

TEST_F(FieldEditorTest, DownOrTabInLastFieldGoesToFieldOne) {
  for (int k : {key::tab, key::down}) {
    FieldEditor ed;
    ed.add("a", 2, 5, 10, input_class::text);
    ed.add("b", 2, 6, 20, input_class::text);
    // Tab arrives as a plain character and Down as an extended key, so each needs its own key
    // string. The first press goes to field 2 and the second wraps round to field 1.
    keys().press(k == key::tab ? key::plain(k) : key::extended(k));
    keys().press(k == key::tab ? key::plain(k) : key::extended(k));
    keys().pressPlain(key::escape);
    editFields(state, ed);
    EXPECT_EQ(ed.currentField, 1);
    EXPECT_EQ(tp.screen.cursorRow(), 5);
    EXPECT_EQ(tp.screen.cursorColumn(), 10);
  }
}

// --- editing keys ----------------------------------------------------------------------

TEST_F(FieldEditorTest, BackspaceBeepsInFirstColumnAndDeletesLeftElsewhere) {
  editor.add("abcd", 4, 5, 10, input_class::text);
  // The cursor is in the first column, with nothing to its left to delete, so this press gives the
  // single beep counted below.
  keys().pressPlain(key::backspace);
  // Two moves put the cursor on the c. Backspace deletes the b before it, closes the gap and
  // follows it to column 11.
  keys().pressExtended(key::right).pressExtended(key::right).pressPlain(key::backspace);
  keys().pressPlain(key::escape);
  edit();
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(editor.field(1).text, "acd ");
  EXPECT_EQ(screenText(editor.field(1)), "acd ");
  EXPECT_EQ(editor.cursorColumn, 11);
}

TEST_F(FieldEditorTest, DelShiftsTheRestLeftAndBlanksOnlyTheLastCellAtTheEnd) {
  editor.add("abcd", 4, 5, 10, input_class::text);
  // The cursor stands on the b, and Del removes the character under it, where Backspace would have
  // taken the a.
  keys().pressExtended(key::right).pressExtended(key::del).pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "acd ");
  EXPECT_EQ(screenText(editor.field(1)), "acd ");

  FieldEditor full;
  full.add("wxyz", 4, 6, 10, input_class::text);
  // In the last column nothing is left to shift, so the z is simply blanked.
  keys().pressExtended(key::ctrlEnd).pressExtended(key::del).pressPlain(key::escape);
  editFields(state, full);
  EXPECT_EQ(full.field(1).text, "wxy ");
  EXPECT_EQ(screenText(full.field(1)), "wxy ");
}

TEST_F(FieldEditorTest, InsertModeShiftsRightAndDropsWhatFallsOff) {
  editor.add("abcd", 4, 5, 10, input_class::text);
  // Right first, so the typed keys are not the field's first key.
  keys().pressExtended(key::right).pressExtended(key::insert).type("X").pressPlain(key::escape);
  edit();
  // The X goes in at the b, which moves right with the c; the d has no column left and is lost.
  EXPECT_EQ(editor.field(1).text, "aXbc");
  EXPECT_EQ(screenText(editor.field(1)), "aXbc");
  EXPECT_EQ(editor.cursorColumn, 12);
}

TEST_F(FieldEditorTest, InsertAtLastColumnOfFullFieldReplacesLastCharacter) {
  editor.add("abcd", 4, 5, 10, input_class::text);
  editor.add("", 2, 6, 10, input_class::text);
  // End in a full field stops on the last character. Inserting there pushes out the d, and because
  // the last column was typed the cursor goes on to field 2.
  keys().pressExtended(key::end).pressExtended(key::insert).type("X").pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "abcX");
  EXPECT_EQ(screenText(editor.field(1)), "abcX");
  EXPECT_EQ(editor.currentField, 2);
}

// Home goes to the first character that is not blank, or to the first column if there is none. End
// goes one past the last such character, but no further than the last column: "AB  " gives 2 and
// "ABCD" gives 3. A blank field also gives 3. Ctrl-Home and Ctrl-End ignore the text and go to the
// first and last column.
TEST_F(FieldEditorTest, HomeAndEnd) {
  struct Case {
    std::string text;
    int keyCode;
    int expectedOffset;  // from the field's first column
  };
  const std::vector<Case> cases = {
      {"  AB", key::home, 2},    {"AB  ", key::end, 2},      {"    ", key::end, 3},
      {"    ", key::home, 0},    {"ABCD", key::end, 3},      {"  AB", key::end, 3},
      {"AB  ", key::home, 0},    {" A B", key::home, 1},     {"A B ", key::end, 3},
      {"A   ", key::ctrlEnd, 3}, {"   A", key::ctrlHome, 0},
  };
  for (const auto& tc : cases) {
    FieldEditor ed;
    ed.add(tc.text, 4, 5, 10, input_class::text);
    keys().pressExtended(key::ctrlEnd).pressExtended(key::left);  // start mid-field
    keys().pressExtended(tc.keyCode).pressPlain(key::escape);
    editFields(state, ed);
    EXPECT_EQ(ed.cursorColumn, 10 + tc.expectedOffset) << '"' << tc.text << "\" key " << tc.keyCode;
    EXPECT_EQ(tp.screen.cursorColumn(), 10 + tc.expectedOffset);
  }
}

// Both keys store the whole field, wherever the cursor is. Ctrl-D then blanks the field and
// returns the cursor to its first column, while Ctrl-C leaves the text alone.
TEST_F(FieldEditorTest, CtrlDClearsIntoClipboardAndCtrlCOnlyCopies) {
  editor.add("abcd", 4, 5, 10, input_class::text);
  keys().pressExtended(key::ctrlEnd).pressPlain(key::ctrlD).pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "    ");
  EXPECT_EQ(screenText(editor.field(1)), "    ");
  EXPECT_EQ(editor.cursorColumn, 10);
  EXPECT_EQ(state.fieldClipboard, "abcd");

  FieldEditor other;
  other.add("wxyz", 4, 6, 10, input_class::text);
  // The clipboard still holds "abcd" here, so finding "wxyz" afterwards shows that a copy
  // overwrites the old content.
  keys().pressPlain(key::ctrlC).pressPlain(key::escape);
  editFields(state, other);
  EXPECT_EQ(other.field(1).text, "wxyz");
  EXPECT_EQ(state.fieldClipboard, "wxyz");
}

TEST_F(FieldEditorTest, ClipboardCarriesBetweenFormsAndIsCutToTheNarrowerField) {
  FieldEditor first;
  first.add("Nursing ethics", 30, 5, 10, input_class::text);
  keys().pressPlain(key::ctrlC).pressPlain(key::escape);
  editFields(state, first);

  FieldEditor second;
  // Column 20 and a width of 5 make 24 the last column of the field, so a paste that was not cut
  // would show in column 25.
  second.add("", 5, 8, 20, input_class::text);
  keys().pressPlain(key::ctrlP).pressPlain(key::escape);
  editFields(state, second);
  EXPECT_EQ(second.field(1).text, "Nursi");
  EXPECT_EQ(screenText(second.field(1)), "Nursi");
  EXPECT_EQ(textAt(tp.screen, 8, 25, 1), " ");  // nothing written past the field
}

TEST_F(FieldEditorTest, ExtendedKeysAreDispatchedByScanCodeAndUnknownKeysBeep) {
  editor.add("ab", 2, 5, 10, input_class::text);
  editor.add("cd", 2, 6, 10, input_class::text);
  keys().pressExtended(key::f5).press(key::extended(key::unknown)).pressPlain(127);
  // Only the plain ESC leaves: an extended key whose scan code is 27 is just unknown.
  keys().pressExtended(key::escape);
  keys().pressExtended(key::down).pressPlain(key::escape);
  edit();
  EXPECT_EQ(beeps(), 4);
  EXPECT_EQ(editor.currentField, 2);
}

// --- drawing -----------------------------------------------------------------------------

TEST_F(FieldEditorTest, StartFitsTextsAndDrawsThemInDataFieldColours) {
  // 17 characters for a width of 5: the start cuts the text to "1.800" without rounding and pads
  // shorter ones such as "ab" to their width.
  editor.add("1.800000071525574", 5, 10, 33, input_class::decimal);
  editor.add("ab", 4, 11, 33, input_class::text);
  editor.add("untouched", 9, 12, 33, input_class::text);
  rememberEntryTexts(editor);
  keys().pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.field(1).text, "1.800");
  EXPECT_EQ(editor.field(2).text, "ab  ");
  EXPECT_EQ(screenText(editor.field(1)), "1.800");
  EXPECT_EQ(textAt(tp.screen, 10, 38, 1), " ");
  for (int c = 33; c < 42; ++c) EXPECT_EQ(colourAt(12, c), kDataField) << c;
  // The entry text was taken before the cut, so leaving counts as a change.
  EXPECT_TRUE(checkChanged(state, editor));
  EXPECT_EQ(state.changeMark, "YES");
}

// Typing over redraws the cursor's cell alone, so its neighbours on both sides keep the data field
// colours.
TEST_F(FieldEditorTest, TypeoverRewritesOneCellInInputColours) {
  editor.add("abcd", 4, 5, 10, input_class::text);
  keys().pressExtended(key::right).type("X").pressPlain(key::escape);
  edit();
  EXPECT_EQ(screenText(editor.field(1)), "aXcd");
  EXPECT_EQ(colourAt(5, 10), kDataField);
  EXPECT_EQ(colourAt(5, 11), kInputEdit);
  EXPECT_EQ(colourAt(5, 12), kDataField);
}

TEST_F(FieldEditorTest, ModeIndicatorAndCursorShape) {
  // Fills eight columns, two more than INSERT needs. The two still standing later show that
  // clearing the word blanks only its own six columns.
  tp.screen.write(1, 1, "xxxxxxxx");
  editor.add("abcd", 4, 5, 10, input_class::text);
  keys().pressExtended(key::insert).pressPlain(key::escape);
  edit();
  EXPECT_EQ(textAt(tp.screen, 1, 1, 6), "INSERT");
  EXPECT_EQ(colourAt(1, 1), kHelp);
  // The two mode words have separate places on row 1, so showing one must blank the other, and the
  // blanks take the work space colours.
  EXPECT_EQ(textAt(tp.screen, 1, 72, 8), "        ");
  EXPECT_EQ(colourAt(1, 72), kWorkSpace);
  EXPECT_EQ(tp.screen.cursorFirstScanLine(), 0);
  EXPECT_EQ(tp.screen.cursorLastScanLine(), 7);
  EXPECT_TRUE(editor.insertMode);

  // Every call starts in typeover mode again.
  keys().pressPlain(key::escape);
  edit();
  EXPECT_EQ(textAt(tp.screen, 1, 1, 8), "      xx");
  EXPECT_EQ(textAt(tp.screen, 1, 72, 8), "TYPEOVER");
  EXPECT_EQ(colourAt(1, 72), kHelp);
  EXPECT_EQ(tp.screen.cursorFirstScanLine(), 6);
  EXPECT_EQ(tp.screen.cursorLastScanLine(), 7);
  EXPECT_FALSE(editor.insertMode);

  // The key is a toggle, so pressing it twice ends in typeover with the word and the cursor shape
  // back as they were.
  keys().pressExtended(key::insert).pressExtended(key::insert).pressPlain(key::escape);
  edit();
  EXPECT_EQ(textAt(tp.screen, 1, 1, 6), "      ");
  EXPECT_EQ(textAt(tp.screen, 1, 72, 8), "TYPEOVER");
  EXPECT_EQ(tp.screen.cursorFirstScanLine(), 6);
}

// --- change detection and help round trip texts -----------------------------------------

TEST_F(FieldEditorTest, CheckChangedComparesTrimmedAndCaseSensitive) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> entryAndNow;
    bool changed;
  };
  // The last case differs only in its second field, so a comparison that stopped after the first
  // would miss it.
  const std::vector<Case> cases = {
      {{{"abc", "abc   "}, {"", "  "}}, false},
      {{{"  abc", "abc"}}, false},
      {{{"abc", "Abc"}}, true},
      {{{"a b", "a  b"}}, true},
      {{{"same", "same"}, {"x", "y"}}, true},
  };
  for (const auto& tc : cases) {
    FieldEditor ed;
    for (const auto& [entry, now] : tc.entryAndNow) {
      ed.add(entry, 10, 1, 1, input_class::text);
    }
    rememberEntryTexts(ed);
    // Writes the texts directly, as if they had been edited after the entry texts were taken.
    for (std::size_t i = 0; i < tc.entryAndNow.size(); ++i)
      ed.fields[i].text = tc.entryAndNow[i].second;
    // Neither possible result, so the mark found below must have been set by this call.
    state.changeMark = "OFF";
    EXPECT_EQ(checkChanged(state, ed), tc.changed);
    EXPECT_EQ(state.changeMark, tc.changed ? "YES" : "NO");
  }
}

TEST(FieldTexts, SaveAndRestore) {
  FieldEditor ed;
  ed.add("one", 5, 1, 1, input_class::text);
  ed.add("two", 5, 2, 1, input_class::text);
  // Keeps one copy per field, so an emptied text comes back as well as a changed one.
  saveFieldTexts(ed);
  ed.field(1).text = "changed";
  ed.field(2).text = "";
  restoreFieldTexts(ed);
  EXPECT_EQ(ed.field(1).text, "one");
  EXPECT_EQ(ed.field(2).text, "two");
}

// --- units-to-hours auto-fill --------------------------------------------------------------

class AutoFillTest : public FieldEditorTest {
 protected:
  // The record form's first six fields: month, day, year, name, units, hours.
  AutoFillTest() {
    editor.add(" ", 2, 8, 26, input_class::digits);
    editor.add(" ", 2, 8, 29, input_class::digits);
    editor.add(" ", 4, 8, 32, input_class::digits);
    editor.add(" ", 30, 8, 47, input_class::text);
    editor.add("0.0", 4, 10, 15, input_class::decimal);
    editor.add("0.0", 5, 10, 33, input_class::decimal);
    // A seventh field after hours, so hours is not the last: Up from field 1 lands here first.
    editor.add("0.00", 6, 10, 53, input_class::decimal);
    // These settings arm the fill: it needs autoFill on, a change mark other than OFF and a factor
    // that is not 0. An empty mark counts as armed.
    state.autoFill = true;
    state.changeMark = "";
    // Units times this factor give the hours, so 2 units become 20.
    state.options.unitsToHoursFactor = 10.0f;
  }
  // Four Tabs lead from field 1 to field 5. This relies on edit() starting at field 1, even when
  // the call before ended elsewhere. The last Tab also resets the key count, so the next character
  // typed replaces the units.
  void toUnits() {
    for (int i = 0; i < 4; ++i) keys().pressPlain(key::tab);
  }
  // Field 6, the target of the fill, is five columns wide, so 20 is held as "20" and three blanks.
  FormField& hours() { return editor.field(6); }
};

TEST_F(AutoFillTest, FillsHoursOnceWhenLeavingUnits) {
  toUnits();
  keys().type("2").pressPlain(key::tab);
  // Back to units and forward again: the fill is spent.
  keys().pressExtended(key::up).pressPlain(key::tab).pressPlain(key::escape);
  edit();
  EXPECT_EQ(hours().text, "20   ");
  EXPECT_EQ(screenText(hours()), "20   ");
  EXPECT_EQ(colourAt(10, 33), kInputEdit);
  // The fill sets the mark to OFF, which is what keeps it from running again on the next pass.
  EXPECT_EQ(state.changeMark, "OFF");
}

TEST_F(AutoFillTest, SecondVisitDoesNotOverwriteTypedHours) {
  toUnits();
  // The 7 is the first key after the Tab and replaces the filled 20. A second fill on the way back
  // from units would put 20 there again.
  keys().type("2").pressPlain(key::tab).type("7");
  keys().pressExtended(key::up).pressPlain(key::tab).pressPlain(key::escape);
  edit();
  EXPECT_EQ(hours().text, "7    ");
}

// The fill belongs to the move from units to hours, not to one key. In the first case "12.5" fills
// all four columns, so typing the 5 moves on by itself and 12.5 x 10 gives 125.
TEST_F(AutoFillTest, FiresHoweverTheCursorReachesHours) {
  struct Case {
    const char* name;
    std::vector<std::string> keysInUnits;
    std::string expected;
  };
  const std::string right = key::extended(key::right);
  const std::vector<Case> cases = {
      {"typed to the end of units", {"1", "2", ".", "5"}, "125  "},
      {"Right off the end", {"3", right, right, right}, "30   "},
      {"Down", {"4", key::extended(key::down)}, "40   "},
      {"ENTER", {"4", key::plain(key::enter)}, "40   "},
  };
  for (const auto& tc : cases) {
    editor.field(5).text = "0.0";
    editor.field(6).text = "0.0";
    // The case before has spent the fill and left OFF here, so the mark must be armed again.
    state.changeMark = "";
    toUnits();
    for (const auto& k : tc.keysInUnits) keys().press(k);
    keys().pressPlain(key::escape);
    edit();
    EXPECT_EQ(hours().text, tc.expected) << tc.name;
    EXPECT_EQ(editor.currentField, 6) << tc.name;
  }
}

// Each case takes away one of the three conditions and keeps the other two, so a check that is
// missing for any of them would put 20 into hours.
TEST_F(AutoFillTest, StaysIdleWhenNotArmed) {
  struct Case {
    const char* name;
    bool autoFill;
    std::string changeMark;
    float factor;
  };
  const std::vector<Case> cases = {
      {"auto-fill off", false, "", 10.0f},
      {"change mark OFF", true, "OFF", 10.0f},
      {"factor 0", true, "", 0.0f},
  };
  for (const auto& tc : cases) {
    editor.field(5).text = "0.0";
    editor.field(6).text = "0.0";
    state.autoFill = tc.autoFill;
    state.changeMark = tc.changeMark;
    state.options.unitsToHoursFactor = tc.factor;
    toUnits();
    keys().type("2").pressPlain(key::tab).pressPlain(key::escape);
    edit();
    EXPECT_EQ(hours().text, "0.0  ") << tc.name;
  }
}

// YES and NO are the marks checkChanged leaves, so a form that has been checked for changes can
// still fill its hours.
TEST_F(AutoFillTest, ArmedByAnyMarkButOffIncludingCheckChangedResults) {
  for (const char* mark : {"YES", "NO", "ON"}) {
    editor.field(6).text = "0.0";
    state.changeMark = mark;
    toUnits();
    keys().type("2").pressPlain(key::tab).pressPlain(key::escape);
    edit();
    EXPECT_EQ(hours().text, "20   ") << mark;
  }
}

TEST_F(AutoFillTest, ArmedOnlyInUnitsNotByArrivingInHoursDirectly) {
  // Up from field 1 wraps to the cost field, then lands in hours without passing units.
  state.changeMark = "YES";
  // Two moves back from field 1 reach field 7 and then field 6, so hours is entered with
  // everything armed except the step out of units.
  keys().pressExtended(key::up).pressExtended(key::up).pressPlain(key::escape);
  edit();
  EXPECT_EQ(editor.currentField, 6);
  EXPECT_EQ(hours().text, "0.0  ");
}

// The product is rounded to as many decimals as five columns can hold, and trailing zeros are
// dropped: 7 x 1.234567 is 8.641969 and becomes 8.642. If the whole number alone is too long, as
// 246912 is with six digits, hours is left unchanged.
TEST_F(AutoFillTest, LongProductsAreRoundedToFitNeverCut) {
  struct Case {
    std::string units;
    float factor;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // 1.2 held in 32 bits gives 2.400000095367432.
      {"2", 1.2f, "2.4  "},
      {"1.5", 1.5f, "2.25 "},
      // Rounding carries into the whole number: 99.9999046... becomes 100.
      {"3", 33.3333f, "100  "},
      {"7", 1.234567f, "8.642"},
      // 246912 cannot fit five columns: the field keeps what it held.
      {"2", 123456.0f, "0.0  "},
      {"99.9", 10000.0f, "0.0  "},
  };
  for (const auto& tc : cases) {
    // Set directly, not typed, since the fill reads the units text whether or not it was edited in
    // this call.
    editor.field(5).text = tc.units;
    editor.field(6).text = "0.0";
    state.changeMark = "";
    state.options.unitsToHoursFactor = tc.factor;
    toUnits();
    keys().pressPlain(key::tab).pressPlain(key::escape);
    edit();
    EXPECT_EQ(hours().text, tc.expected) << tc.units << " x " << tc.factor;
    // Holds for the products that do not fit as well: the attempt spends the fill even when hours
    // keeps its old text.
    EXPECT_EQ(state.changeMark, "OFF");
  }
}

}  // namespace
}  // namespace korvanel
