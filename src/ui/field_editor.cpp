#include "ui/field_editor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "ui/colours.hpp"

namespace korvanel {

namespace {

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}
bool isLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// A key that types a character: 32-126, or a code-page character 128-255 (the keyboard
// hands those out only for what the terminal sent as that character).
bool isTypedCharacter(int c) {
  return (c >= 32 && c <= 126) || (c >= 128 && c <= 255);
}
// The classes of letters and punctuation: text, and every number outside 0-9.
bool acceptsLettersAndPunctuation(InputClass inputClass) {
  return inputClass < input_class::digits || inputClass > input_class::zipCode;
}
bool isOneOf(int c, const char* set) {
  return c != 0 && std::strchr(set, c) != nullptr;
}

// `value` rounded to `decimals` places, written like decimalText: no trailing zeros, no
// zero before the point. Sixteen significant digits would show 8.642 as 8.641999999999999,
// so the rounding has to happen in the text.
std::string roundedText(double value, int decimals) {
  if (!std::isfinite(value)) return decimalText(value);
  // The largest double has 309 digits before the point; with a sign and the point, 88 decimals
  // still fit. snprintf cuts anything longer instead of overrunning the buffer.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // Zeros are trimmed only when there is a point, otherwise 100 would become 1.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  const bool negative = text.front() == '-';
  std::string digits = text.substr(negative ? 1 : 0);
  // 0.50 has become 0.5 by now and ends as .5, while a lone 0 keeps its digit.
  if (digits.size() > 1 && digits.front() == '0') digits.erase(0, 1);
  // Also drops the sign of a negative value rounded away: -0.04 to one decimal is -0.0, then -0,
  // then 0.
  if (digits == "0") return "0";
  return (negative ? "-" : "") + digits;
}

// The clipboard holds one field's text between keystrokes, for every form of the run; a
// paste fits it to the field it goes into.
void keepInClipboard(ScreenState& screen, const FormField& f) {
  screen.fieldClipboard = f.text;
}
void pasteClipboardInto(const ScreenState& screen, FormField& f) {
  f.text = fitToWidth(screen.fieldClipboard, f.width);
}

// Where the mode indicator stands on row 1.
constexpr int kInsertColumn = 1;
constexpr int kTypeoverColumn = 72;

// Both indicator functions blank the other mode's word and leave the current colours changed, so
// the caller must set its own colours before writing again.
void showTypeoverIndicator(ProgramState& state) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().write(1, kInsertColumn, "      ");
  setColour(state, ColourRole::Help);
  state.screen().write(1, kTypeoverColumn, "TYPEOVER");
  state.screen().setCursorShape(6, 7);
}

void showInsertIndicator(ProgramState& state) {
  setColour(state, ColourRole::Help);
  state.screen().write(1, kInsertColumn, "INSERT");
  setColour(state, ColourRole::WorkSpace);
  state.screen().write(1, kTypeoverColumn, "        ");
  state.screen().setCursorShape(0, 7);
}

// What a key's action leaves the editor to do: read the next key, or return the key.
enum class After { NextPass, Leave };

// One editing session over a form's table. The editor's state stays in FieldEditor; this
// only bundles the references the key actions need.
class EditSession {
 public:
  EditSession(ProgramState& state, FieldEditor& editor) : state_(state), ed_(editor) {}

  int run();

  // The key actions, one for each entry of the key table below.
  After leave() { return After::Leave; }
  After backspace();
  After right();
  After left();
  After end();
  After lastColumn() { return moveTo(lastColumnOf()); }
  After home();
  After firstColumn() { return moveTo(firstColumnOf()); }
  After nextField();
  After enter();
  After lastField() { return enterField(ed_.fieldCount()); }
  After previousField();
  After firstField() { return enterField(1); }
  After deleteAtCursor();
  After cutToClipboard();
  After copyToClipboard();
  After pasteClipboard();
  After toggleInsert();

 private:
  FormField& current() { return ed_.field(ed_.currentField); }
  int firstColumnOf() { return current().column; }
  int lastColumnOf() { return current().column + current().width - 1; }
  std::size_t cursorIndex() { return static_cast<std::size_t>(ed_.cursorColumn - firstColumnOf()); }

  void writeField(const FormField& f) { state_.screen().write(f.row, f.column, f.text); }
  void writeCurrent() { writeField(current()); }

  After moveTo(int column) {
    ed_.cursorColumn = column;
    return After::NextPass;
  }
  After enterField(int n) {
    ed_.currentField = n;
    return moveTo(current().column);
  }

  void begin();
  bool readKey();
  bool autoFillPass();
  After typedCharacter();
  After dispatch();
  void finish();

  ProgramState& state_;
  FieldEditor& ed_;
};

// The keys other than ESC and the typed characters, by `lastKey`: a control character's
// code or an extended key's scan code. Every key not in the table beeps.
struct KeyBinding {
  int code;
  After (EditSession::*action)();
};
constexpr KeyBinding kKeyTable[] = {
    {key::f10, &EditSession::leave},
    {key::f1, &EditSession::leave},
    {key::f2, &EditSession::leave},
    {key::f3, &EditSession::leave},
    {key::backspace, &EditSession::backspace},
    {key::right, &EditSession::right},
    {key::left, &EditSession::left},
    {key::end, &EditSession::end},
    {key::ctrlEnd, &EditSession::lastColumn},
    {key::home, &EditSession::home},
    {key::ctrlHome, &EditSession::firstColumn},
    {key::down, &EditSession::nextField},
    {key::tab, &EditSession::nextField},
    {key::enter, &EditSession::enter},  // the next field, or finish in the last one
    {key::pageDown, &EditSession::lastField},
    {key::up, &EditSession::previousField},
    {key::shiftTab, &EditSession::previousField},
    {key::pageUp, &EditSession::firstField},
    {key::del, &EditSession::deleteAtCursor},
    {key::ctrlD, &EditSession::cutToClipboard},
    {key::ctrlC, &EditSession::copyToClipboard},
    {key::ctrlP, &EditSession::pasteClipboard},
    {key::insert, &EditSession::toggleInsert},
};

int EditSession::run() {
  begin();
  for (;;) {
    setColour(state_, ColourRole::InputEditField);
    state_.screen().setCursorPosition(current().row, ed_.cursorColumn);
    state_.screen().showCursor(true);

    if (state_.autoFill && autoFillPass()) continue;
    if (!readKey()) continue;

    // ESC first, then the typed characters, then every other key by the key table.
    const After after = state_.lastKey == key::escape      ? After::Leave
                        : isTypedCharacter(state_.lastKey) ? typedCharacter()
                                                           : dispatch();
    if (after == After::Leave) return state_.lastKey;
  }
}

void EditSession::begin() {
  ed_.keyCount = 0;
  showTypeoverIndicator(state_);
  state_.screen().showCursor(false);
  ed_.insertMode = false;

  setColour(state_, ColourRole::DataField);
  for (auto& f : ed_.fields) {
    f.width = std::max(f.width, 1);  // a field always has a cell for the cursor
    f.text = fitToWidth(f.text, f.width);
    writeField(f);
  }
  enterField(1);
}

// Waits for a key and keeps it in keyText and lastKey; false when the wait gave none.
bool EditSession::readKey() {
  std::string k = state_.platform.keyboard.waitKey();
  if (k.empty()) return false;  // a wait without timeout should not end without a key
  state_.keyText = k;
  state_.lastKey = static_cast<unsigned char>(k[0]);
  ++ed_.keyCount;
  return true;
}

After EditSession::dispatch() {
  const std::string& k = state_.keyText;
  if (state_.lastKey == 0 && k.size() > 1) state_.lastKey = static_cast<unsigned char>(k[1]);
  for (const KeyBinding& binding : kKeyTable) {
    if (binding.code == state_.lastKey) return (this->*binding.action)();
  }
  errorBeep(state_);
  return After::NextPass;
}

// The units-to-hours fill of the record form (units in field 5, hours in field 6). It is
// armed in field 5 and fires once on the first pass in field 6. Returns true when it
// used up the pass.
bool EditSession::autoFillPass() {
  if (ed_.fieldCount() < 6) return false;
  if (ed_.currentField == 5) {
    // Once the fill has fired, the mark is OFF and a return to field 5 does not arm it again, so
    // hours corrected by hand are not overwritten on the next visit to field 6.
    if (state_.changeMark != "OFF") state_.changeMark = "ON";
    return false;
  }
  const double factor = state_.options.unitsToHoursFactor;
  if (ed_.currentField != 6 || state_.changeMark != "ON" || factor == 0.0) return false;

  FormField& hours = ed_.field(6);
  const double product = numericValue(ed_.field(5).text) * factor;
  std::string text = decimalText(product);
  // Cutting a long product would store a wrong number (2 x 123456 must not become 24691),
  // so it is rounded to fewer decimals until it fits. When even the whole number is too
  // wide the field is left alone; the save step computes the hours from the units anyway.
  for (int decimals = hours.width - 1;
       text.size() > static_cast<std::size_t>(hours.width) && decimals >= 0; --decimals) {
    // With a width of 5, 12.3456 is tried with 4 decimals, then 3 (12.346), and fits with 2 as
    // 12.35. The first try is width - 1 because the point takes one cell.
    text = roundedText(product, decimals);
  }
  if (text.size() <= static_cast<std::size_t>(hours.width)) {
    hours.text = fitToWidth(text, hours.width);
    writeField(hours);
  }
  // Set even when no text fitted. If the mark stayed ON, returning true would repeat the pass for
  // ever without reading a key.
  state_.changeMark = "OFF";
  return true;
}

// A character the field's class refuses only beeps.
After EditSession::typedCharacter() {
  if (!acceptsCharacter(current().inputClass, state_.lastKey)) {
    errorBeep(state_);
    return After::NextPass;
  }
  const char c = static_cast<char>(state_.lastKey);
  FormField& f = current();
  if (ed_.keyCount == 1 && f.width > 1) {
    // The first key after entering a field replaces the whole text; Ctrl-P brings it back.
    keepInClipboard(state_, f);
    f.text = fitToWidth(std::string(1, c), f.width);
    writeCurrent();
    return moveTo(f.column + 1);
  }
  if (ed_.insertMode) {
    f.text.insert(cursorIndex(), 1, c);
    f.text.resize(static_cast<std::size_t>(f.width));
    writeCurrent();
  } else {
    f.text[cursorIndex()] = c;
    state_.screen().write(f.row, ed_.cursorColumn, std::string(1, c));
  }
  return right();
}

After EditSession::backspace() {
  if (ed_.cursorColumn > firstColumnOf()) {
    --ed_.cursorColumn;
    return deleteAtCursor();
  }
  errorBeep(state_);
  return After::NextPass;
}

After EditSession::right() {
  if (ed_.cursorColumn >= lastColumnOf()) return nextField();
  return moveTo(ed_.cursorColumn + 1);
}

After EditSession::left() {
  if (ed_.cursorColumn <= firstColumnOf()) return previousField();
  return moveTo(ed_.cursorColumn - 1);
}

// Right after the last non-blank character, kept inside the field.
After EditSession::end() {
  const std::string& t = current().text;
  auto last = t.find_last_not_of(' ');
  if (last == std::string::npos) return moveTo(lastColumnOf());
  return moveTo(std::min(firstColumnOf() + static_cast<int>(last) + 1, lastColumnOf()));
}

After EditSession::home() {
  const std::string& t = current().text;
  auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return moveTo(firstColumnOf());
  // Measured as the width minus the text without its leading blanks, so it lands on the
  // first non-blank character.
  const int withoutLeading = static_cast<int>(t.size() - first);
  return moveTo(std::max(firstColumnOf() + current().width - withoutLeading, firstColumnOf()));
}

// A forward move: the first character typed in the new field replaces its text.
After EditSession::nextField() {
  ed_.keyCount = 0;
  return enterField(ed_.currentField == ed_.fieldCount() ? 1 : ed_.currentField + 1);
}

After EditSession::enter() {
  if (ed_.currentField != ed_.fieldCount()) return nextField();
  finish();
  return After::Leave;
}

After EditSession::previousField() {
  return enterField(ed_.currentField == 1 ? ed_.fieldCount() : ed_.currentField - 1);
}

After EditSession::deleteAtCursor() {
  FormField& f = current();
  f.text.erase(cursorIndex(), 1);
  f.text.push_back(' ');
  writeCurrent();
  return After::NextPass;
}

After EditSession::cutToClipboard() {
  keepInClipboard(state_, current());
  current().text.assign(static_cast<std::size_t>(current().width), ' ');
  ed_.cursorColumn = firstColumnOf();
  writeCurrent();
  return After::NextPass;
}

After EditSession::copyToClipboard() {
  keepInClipboard(state_, current());
  return After::NextPass;
}

After EditSession::pasteClipboard() {
  pasteClipboardInto(state_, current());
  writeCurrent();
  return After::NextPass;
}

After EditSession::toggleInsert() {
  ed_.insertMode = !ed_.insertMode;
  if (ed_.insertMode) {
    showInsertIndicator(state_);
  } else {
    showTypeoverIndicator(state_);
  }
  return After::NextPass;
}

// ENTER in the last field: the texts as the forms store them, the cursor hidden.
void EditSession::finish() {
  for (auto& f : ed_.fields) {
    for (char& c : f.text) {
      if (c == '\0') c = ' ';
    }
    auto last = f.text.find_last_not_of(' ');
    f.text.erase(last == std::string::npos ? 0 : last + 1);
  }
  state_.screen().showCursor(false);
}

}  // namespace

bool acceptsCharacter(InputClass inputClass, int c) {
  if (c >= 128 && c <= 255) return acceptsLettersAndPunctuation(inputClass);
  if (c < 32 || c > 126) return false;
  switch (inputClass) {
    case input_class::text:
      return c != '"';
    case input_class::digits:
      return c == ' ' || isDigit(c);
    case input_class::decimal:
      return c == ' ' || c == '.' || isDigit(c);
    case input_class::checkBox:
      return isOneOf(c, " Xx");
    case input_class::sortKey:
      return isOneOf(c, "CDNcdn");
    case input_class::sortOrder:
      return isOneOf(c, "ADad");
    case input_class::fileName:
      return isDigit(c) || isLetter(c) || isOneOf(c, "!#$%&'-@^_`{}~");
    case input_class::yesNo:
      return isOneOf(c, "NYny");
    case input_class::letters:
      return isLetter(c);
    case input_class::zipCode:
      return c == ' ' || c == '-' || isDigit(c) || isLetter(c);
    default:
      return true;
  }
}

FormField& FieldEditor::add(std::string text, int width, int row, int column,
                            InputClass inputClass) {
  FormField f;
  f.text = std::move(text);
  f.width = width;
  f.row = row;
  f.column = column;
  f.inputClass = inputClass;
  fields.push_back(std::move(f));
  // The reference points into the vector and can become invalid with the next add, so it should
  // not be kept while the table is being built.
  return fields.back();
}

int editFields(ProgramState& state, FieldEditor& editor) {
  // A form without fields counts as cancelled; a session would throw when it looked up field 1.
  if (editor.fields.empty()) return state.lastKey = key::escape;
  return state.lastKey = EditSession(state, editor).run();
}

void rememberEntryTexts(FieldEditor& editor) {
  for (auto& f : editor.fields) f.entryText = f.text;
}

bool checkChanged(ScreenState& screen, const FieldEditor& editor) {
  screen.changeMark = "NO";
  for (const auto& f : editor.fields) {
    if (trimBlanks(f.text) != trimBlanks(f.entryText)) {
      screen.changeMark = "YES";
      return true;
    }
  }
  return false;
}

void saveFieldTexts(FieldEditor& editor) {
  for (auto& f : editor.fields) f.savedText = f.text;
}

void restoreFieldTexts(FieldEditor& editor) {
  // Needs an earlier saveFieldTexts: a field that was never saved has an empty saved text and
  // would lose its contents.
  for (auto& f : editor.fields) f.text = f.savedText;
}

std::string trimBlanks(std::string_view text) {
  auto first = text.find_first_not_of(' ');
  // A text of blanks alone gives an empty string; blanks between words are kept.
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string upperCase(std::string_view text) {
  // By the code page's own pairs, not the locale's: the texts are CP437 bytes whatever
  // the terminal's locale says.
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp437::capitalOf(static_cast<std::uint8_t>(c)));
  return out;
}

std::string fitToWidth(std::string_view text, int width) {
  // A negative width counts as 0, since the cast would turn it into a huge size. With width 4,
  // abcdef becomes abcd, and ab gets two blanks.
  std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

}  // namespace korvanel
