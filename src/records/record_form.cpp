/*
 * Draws the nine-field record form, places its editor fields and turns the typed texts into a
 * CourseRecord. The fields are numbered 1 to 9 from month to remarks, and set-up, acceptance and
 * conversion all depend on that order. acceptRecordForm has to pass before recordFromForm is used,
 * because the conversion reformats what was typed and rejects nothing.
 */
#include "records/record_form.hpp"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/frame.hpp"
#include "ui/message_boxes.hpp"
#include "ui/validation.hpp"

namespace korvanel {

namespace {

constexpr int kMessageRow = kRecordFormTitleRow + 14;

void writeCentred(ProgramState& state, int row, std::string_view text) {
  state.screen().write(row, centreColumn(static_cast<int>(text.size())), text);
}

// A whole number with at least `digits` digits, leading zeros added.
std::string withDigits(double value, int digits) {
  // The cast drops any fraction, and `digits` is a minimum, not a limit: with 2 digits, 7.9 gives
  // "07" and 123 stays "123".
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(value));
  return buffer;
}

// The trimmed text, or the empty text when it stands for 0.
std::string emptyWhenZero(std::string_view text) {
  // The value is compared, not the text, so "0" and "0.00" both become empty.
  return numericValue(text) == 0.0 ? std::string() : trimBlanks(text);
}

}  // namespace

// Runs however the owner's scope is left, also by an exception, so automatic filling does not stay
// on after the form.
AutoFillReset::~AutoFillReset() {
  state_.autoFill = false;
}

void drawRecordForm(ProgramState& state) {
  constexpr int t = kRecordFormTitleRow;
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::Text);
  // The gaps leave room for the fields: the month is placed at column 26, just before the slash at
  // column 28. Moving a label means changing kPlaces in setUpRecordFields as well.
  screen.write(t + 5, 6, "Date (MM/DD/YYYY):    /  /        Name:  ");
  screen.write(t + 7, 6, "Units:            Hours:              Cost:   $           Codes:");
  screen.write(t + 9, 6, "Remarks:  ");

  const float factor = state.options.unitsToHoursFactor;
  setColour(state, ColourRole::Other);
  // A factor of 0 means the conversion is off; recordFromTexts makes the same test.
  if (factor != 0.0f) {
    writeCentred(state, t + 11, "Automatic Units to Hours Conversion is ENABLED");
    writeCentred(state, t + 12, "Current Factor Setting Is " + shortestFloatText(factor));
  } else {
    writeCentred(state, t + 11, "Automatic Units to Hours Conversion is DISABLED");
  }
  drawEditKeysHelp(state);
}

void drawRecordScreen(ProgramState& state, std::string_view title, std::string_view recordLine) {
  setColour(state, ColourRole::WorkSpace);
  // drawRecordForm does not clear the screen, so it is done here before anything is written.
  state.screen().clear();
  setColour(state, ColourRole::TitlePrompt);
  writeCentred(state, kRecordFormTitleRow, title);
  setColour(state, ColourRole::Other);
  writeCentred(state, 5, recordLine);
  drawRecordForm(state);
}

void setUpRecordFields(FieldEditor& editor, const CourseRecord& entry) {
  // Row and column of each field on the form.
  constexpr std::array<std::array<int, 2>, 9> kPlaces = {
      {{8, 26}, {8, 29}, {8, 32}, {8, 47}, {10, 15}, {10, 33}, {10, 53}, {10, 73}, {12, 17}}};
  // This order gives the fields their numbers and must also match kRecordFieldWidths and
  // kRecordFieldClasses, which are read by the same index.
  const std::array<const std::string*, 9> texts = {&entry.month,      &entry.day,   &entry.year,
                                                   &entry.courseName, &entry.units, &entry.hours,
                                                   &entry.cost,       &entry.codes, &entry.remarks};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    editor.add(*texts[i], kRecordFieldWidths[i], kPlaces[i][0], kPlaces[i][1],
               kRecordFieldClasses[i]);
  }
}

CourseRecord recordFromForm(const FieldEditor& editor, float unitsToHoursFactor) {
  // The editor counts its fields from 1, so text(1) is the month.
  auto text = [&](int n) -> const std::string& { return editor.field(n).text; };
  return recordFromTexts(
      CourseRecord{text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8), text(9)},
      unitsToHoursFactor);
}

CourseRecord recordFromTexts(const CourseRecord& typed, float unitsToHoursFactor) {
  CourseRecord r;
  r.month = withDigits(numericValue(typed.month), 2);
  r.day = withDigits(numericValue(typed.day), 2);
  r.year = withDigits(numericValue(typed.year), 4);
  r.courseName = trimBlanks(typed.courseName);
  if (r.courseName.empty()) r.courseName = kNoCourseName;
  r.units = emptyWhenZero(typed.units);
  // Hours are worked out only when none were typed: 1.5 units at a factor of 10 give 15 hours,
  // while typed hours other than 0 are kept. With the conversion off, a typed "0" stays, unlike in
  // units and cost.
  if (unitsToHoursFactor != 0.0f && numericValue(typed.hours) == 0.0) {
    r.hours = decimalText(numericValue(typed.units) * static_cast<double>(unitsToHoursFactor));
  } else {
    r.hours = trimBlanks(typed.hours);
  }
  r.cost = emptyWhenZero(typed.cost);
  r.codes = trimBlanks(typed.codes);
  r.remarks = trimBlanks(typed.remarks);
  return r;
}

bool acceptRecordForm(ProgramState& state, const FieldEditor& editor) {
  auto text = [&](int n) -> const std::string& { return editor.field(n).text; };
  // Only a date with all three parts blank is caught here; a partly filled one goes on to
  // validateDate.
  if (trimBlanks(text(1)).empty() && trimBlanks(text(2)).empty() && trimBlanks(text(3)).empty()) {
    errorBeep(state);
    showMessageBox(state, kMessageRow, " ***  You Must Supply the Date  *** ");
    return false;
  }
  // Switched off before the checks, so it is off whether they pass or fail; the return above
  // leaves it as it was.
  state.autoFill = false;
  // The limits of units, hours and cost are checked only once the date has passed.
  return validateDate(state, text(1), text(2), text(3), kRecordFormTitleRow) &&
         checkValueLimits(state, text(5), text(6), text(7), kRecordFormTitleRow);
}

}  // namespace korvanel
