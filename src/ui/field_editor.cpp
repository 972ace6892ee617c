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
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  const bool negative = text.front() == '-';
  std::string digits = text.substr(negative ? 1 : 0);
  if (digits.size() > 1 && digits.front() == '0') digits.erase(0, 1);
  if (digits == "0") return "0";
  return (negative ? "-" : "") + digits;
}

// Where the mode indicator stands on row 1.
constexpr int kInsertColumn = 1;
constexpr int kTypeoverColumn = 72;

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

// One editing session over a form's table. The editor's state stays in FieldEditor; this
// only bundles the references the key handlers need.
class EditSession {
 public:
  EditSession(ProgramState& state, FieldEditor& editor) : state_(state), ed_(editor) {}

  int run();

 private:
  FormField& current() { return ed_.field(ed_.currentField); }
  int firstColumn() { return current().column; }
  int lastColumn() { return current().column + current().width - 1; }
  std::size_t cursorIndex() { return static_cast<std::size_t>(ed_.cursorColumn - firstColumn()); }

  void writeField(const FormField& f) { state_.screen().write(f.row, f.column, f.text); }
  void writeCurrent() { writeField(current()); }

  void enterField(int n) {
    ed_.currentField = n;
    ed_.cursorColumn = current().column;
  }
  void nextField() {
    ed_.keyCount = 0;
    enterField(ed_.currentField == ed_.fieldCount() ? 1 : ed_.currentField + 1);
  }
  void previousField() {
    enterField(ed_.currentField == 1 ? ed_.fieldCount() : ed_.currentField - 1);
  }

  bool autoFillPass();
  void typeCharacter(char c);
  void moveRight();
  void moveLeft();
  void deleteAtCursor();
  void moveEnd();
  void moveHome();
  void toggleInsert();
  int finish();

  ProgramState& state_;
  FieldEditor& ed_;
};

int EditSession::run() {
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

  for (;;) {
    setColour(state_, ColourRole::InputEditField);
    state_.screen().setCursorPosition(current().row, ed_.cursorColumn);
    state_.screen().showCursor(true);

    if (state_.autoFill && autoFillPass()) continue;

    std::string k = state_.platform.keyboard.waitKey();
    if (k.empty()) continue;  // a wait without timeout should not end without a key
    state_.keyText = k;
    state_.lastKey = static_cast<unsigned char>(k[0]);
    ++ed_.keyCount;

    if (state_.lastKey == key::escape) return state_.lastKey;
    if (isTypedCharacter(state_.lastKey)) {
      if (acceptsCharacter(current().inputClass, state_.lastKey)) {
        typeCharacter(static_cast<char>(state_.lastKey));
      } else {
        errorBeep(state_);
      }
      continue;
    }
    if (state_.lastKey == 0 && k.size() > 1) state_.lastKey = static_cast<unsigned char>(k[1]);

    switch (state_.lastKey) {
      case key::f10:
      case key::f1:
      case key::f2:
      case key::f3:
        return state_.lastKey;
      case key::backspace:
        if (ed_.cursorColumn > firstColumn()) {
          --ed_.cursorColumn;
          deleteAtCursor();
        } else {
          errorBeep(state_);
        }
        break;
      case key::right:
        moveRight();
        break;
      case key::left:
        moveLeft();
        break;
      case key::end:
        moveEnd();
        break;
      case key::ctrlEnd:
        ed_.cursorColumn = lastColumn();
        break;
      case key::home:
        moveHome();
        break;
      case key::ctrlHome:
        ed_.cursorColumn = firstColumn();
        break;
      case key::enter:
        if (ed_.currentField == ed_.fieldCount()) return finish();
        nextField();
        break;
      case key::down:
      case key::tab:
        nextField();
        break;
      case key::pageDown:
        enterField(ed_.fieldCount());
        break;
      case key::up:
      case key::shiftTab:
        previousField();
        break;
      case key::pageUp:
        enterField(1);
        break;
      case key::del:
        deleteAtCursor();
        break;
      case key::ctrlD:
        state_.fieldClipboard = current().text;
        current().text.assign(static_cast<std::size_t>(current().width), ' ');
        ed_.cursorColumn = firstColumn();
        writeCurrent();
        break;
      case key::ctrlC:
        state_.fieldClipboard = current().text;
        break;
      case key::ctrlP:
        current().text = fitToWidth(state_.fieldClipboard, current().width);
        writeCurrent();
        break;
      case key::insert:
        toggleInsert();
        break;
      default:
        errorBeep(state_);
        break;
    }
  }
}

// The units-to-hours fill of the record form (units in field 5, hours in field 6). It is
// armed in field 5 and fires once on the first pass in field 6. Returns true when it
// used up the pass.
bool EditSession::autoFillPass() {
  if (ed_.fieldCount() < 6) return false;
  if (ed_.currentField == 5) {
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
    text = roundedText(product, decimals);
  }
  if (text.size() <= static_cast<std::size_t>(hours.width)) {
    hours.text = fitToWidth(text, hours.width);
    writeField(hours);
  }
  state_.changeMark = "OFF";
  return true;
}

void EditSession::typeCharacter(char c) {
  FormField& f = current();
  if (ed_.keyCount == 1 && f.width > 1) {
    // The first key after entering a field replaces the whole text; Ctrl-P brings it back.
    state_.fieldClipboard = f.text;
    f.text = fitToWidth(std::string(1, c), f.width);
    writeCurrent();
    ed_.cursorColumn = f.column + 1;
    return;
  }
  if (ed_.insertMode) {
    f.text.insert(cursorIndex(), 1, c);
    f.text.resize(static_cast<std::size_t>(f.width));
    writeCurrent();
  } else {
    f.text[cursorIndex()] = c;
    state_.screen().write(f.row, ed_.cursorColumn, std::string(1, c));
  }
  moveRight();
}

void EditSession::moveRight() {
  if (ed_.cursorColumn >= lastColumn()) {
    nextField();
  } else {
    ++ed_.cursorColumn;
  }
}

void EditSession::moveLeft() {
  if (ed_.cursorColumn <= firstColumn()) {
    previousField();
  } else {
    --ed_.cursorColumn;
  }
}

void EditSession::deleteAtCursor() {
  FormField& f = current();
  f.text.erase(cursorIndex(), 1);
  f.text.push_back(' ');
  writeCurrent();
}

void EditSession::moveEnd() {
  const std::string& t = current().text;
  auto last = t.find_last_not_of(' ');
  if (last == std::string::npos) {
    ed_.cursorColumn = lastColumn();
    return;
  }
  ed_.cursorColumn = std::min(firstColumn() + static_cast<int>(last) + 1, lastColumn());
}

void EditSession::moveHome() {
  const std::string& t = current().text;
  auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) {
    ed_.cursorColumn = firstColumn();
    return;
  }
  // Measured as the width minus the text without its leading blanks, so it lands on the
  // first non-blank character.
  const int withoutLeading = static_cast<int>(t.size() - first);
  ed_.cursorColumn = std::max(firstColumn() + current().width - withoutLeading, firstColumn());
}

void EditSession::toggleInsert() {
  ed_.insertMode = !ed_.insertMode;
  if (ed_.insertMode) {
    showInsertIndicator(state_);
  } else {
    showTypeoverIndicator(state_);
  }
}

int EditSession::finish() {
  for (auto& f : ed_.fields) {
    for (char& c : f.text) {
      if (c == '\0') c = ' ';
    }
    auto last = f.text.find_last_not_of(' ');
    f.text.erase(last == std::string::npos ? 0 : last + 1);
  }
  state_.screen().showCursor(false);
  return key::enter;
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
  return fields.back();
}

int editFields(ProgramState& state, FieldEditor& editor) {
  if (editor.fields.empty()) return state.lastKey = key::escape;
  return state.lastKey = EditSession(state, editor).run();
}

void rememberEntryTexts(FieldEditor& editor) {
  for (auto& f : editor.fields) f.entryText = f.text;
}

bool checkChanged(ProgramState& state, const FieldEditor& editor) {
  state.changeMark = "NO";
  for (const auto& f : editor.fields) {
    if (trimBlanks(f.text) != trimBlanks(f.entryText)) {
      state.changeMark = "YES";
      return true;
    }
  }
  return false;
}

void saveFieldTexts(FieldEditor& editor) {
  for (auto& f : editor.fields) f.savedText = f.text;
}

void restoreFieldTexts(FieldEditor& editor) {
  for (auto& f : editor.fields) f.text = f.savedText;
}

std::string trimBlanks(std::string_view text) {
  auto first = text.find_first_not_of(' ');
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
  std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

}  // namespace korvanel
