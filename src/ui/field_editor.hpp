#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvanel {

struct ProgramState;
struct ScreenState;

// Which typed characters (codes 32-126, and the code page's characters 128-255) a field
// accepts. Stored as a plain number because every number outside 0-9 is a valid class
// too: it accepts all of 32-126 and 128-255.
using InputClass = int;
namespace input_class {
inline constexpr InputClass text = 0;       // all but the double quote, 128-255 included
inline constexpr InputClass digits = 1;     // blank and 0-9
inline constexpr InputClass decimal = 2;    // blank, "." and 0-9
inline constexpr InputClass checkBox = 3;   // blank, X, x
inline constexpr InputClass sortKey = 4;    // C D N c d n
inline constexpr InputClass sortOrder = 5;  // A D a d
inline constexpr InputClass fileName = 6;   // the characters a file name may hold
inline constexpr InputClass yesNo = 7;      // N Y n y
inline constexpr InputClass letters = 8;    // A-Z a-z
inline constexpr InputClass zipCode = 9;    // blank, "-", digits, letters
}  // namespace input_class

// True when a field of `inputClass` accepts the typed character `code` (32-126, or a
// CP437 byte 128-255, which only the classes of letters and punctuation take: names,
// remarks, the free texts; digits, dates, answers and file names stay ASCII).
bool acceptsCharacter(InputClass inputClass, int code);

// One field of a form. `text` is what the field holds; the editor keeps it exactly
// `width` long while editing and trims it only when the form is finished with ENTER.
struct FormField {
  std::string text;
  std::string entryText;  // taken by rememberEntryTexts, compared by checkChanged
  std::string savedText;  // kept across a help screen
  int width = 1;
  int row = 1;
  int column = 1;  // screen column of the first character
  InputClass inputClass = input_class::text;
};

// The editor's table and position. A form owns one and passes it to editFields; it
// survives help screens because the form keeps it while the help is shown.
struct FieldEditor {
  std::vector<FormField> fields;
  int currentField = 1;  // 1-based
  int cursorColumn = 1;  // absolute screen column inside the current field
  bool insertMode = false;
  int keyCount = 0;  // keys read since the current field was entered by a forward move

  // Field n, 1-based as the forms number them.
  FormField& field(int n) { return fields.at(static_cast<std::size_t>(n - 1)); }
  const FormField& field(int n) const { return fields.at(static_cast<std::size_t>(n - 1)); }
  int fieldCount() const { return static_cast<int>(fields.size()); }

  // Appends a field and returns it, so a form can build its table in one line each.
  FormField& add(std::string text, int width, int row, int column, InputClass inputClass);
};

// Edits the fields until ESC, F10, F1, F2, F3 or ENTER in the last field; returns that key
// (27, 68, 59, 60, 61, 13), which is also left in state.lastKey. ENTER in the last field
// returns the texts with NULs made blanks and trailing blanks removed and hides the
// cursor; every other way out leaves the texts at their widths and the cursor shown.
// With state.autoFill set, fields 5 and 6 are the units and hours of the record form.
int editFields(ProgramState& state, FieldEditor& editor);

// entry text := text, for every field.
void rememberEntryTexts(FieldEditor& editor);

// screen.changeMark := "YES" when any field's trimmed text differs from its trimmed entry
// text (exact, case-sensitive), else "NO". Returns whether something changed.
bool checkChanged(ScreenState& screen, const FieldEditor& editor);

// saved text := text, and back.
void saveFieldTexts(FieldEditor& editor);
void restoreFieldTexts(FieldEditor& editor);

// The text without leading and trailing blanks: what checkChanged compares and what the
// forms store.
std::string trimBlanks(std::string_view text);

// The text with its letters in capitals where the code page holds the capital (a-z, "é"
// -> "É", "ñ" -> "Ñ"; "à", "ß" stay), as the forms keep names and answers.
std::string upperCase(std::string_view text);

// The text fitted to a width: padded with blanks or cut.
std::string fitToWidth(std::string_view text, int width);

}  // namespace korvanel
