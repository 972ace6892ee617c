/*
 * Draws the course-record form, loads a record into its nine editor fields and builds a record
 * back from their texts. The order of the add calls in setUpRecordFields numbers the fields from
 * 1, the month, to 9, the remarks, and both acceptRecordForm and recordFromForm fetch them by
 * those numbers. recordFromForm formats what it is given without refusing anything, so the checks
 * of acceptRecordForm have to come first.
 */
#include "records/record_form.hpp"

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

// Exactly 30 characters, the width of the course-name field, so the text fits whole when the
// record is edited again.
constexpr std::string_view kNoName = "<<< No Course Name Entered >>>";
constexpr int kMessageRow = kRecordFormTitleRow + 14;

void writeCentred(ProgramState& state, int row, std::string_view text) {
  state.screen().write(row, centreColumn(static_cast<int>(text.size())), text);
}

// A whole number with at least `digits` digits, leading zeros added.
std::string withDigits(double value, int digits) {
  char buffer[32];
  // The cast drops any fraction, and the width is only a minimum: 7 with two digits gives 07,
  // while 123 stays 123.
  std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(value));
  return buffer;
}

// The trimmed text, or the empty text when it stands for 0.
std::string emptyWhenZero(std::string_view text) {
  return numericValue(text) == 0.0 ? std::string() : trimBlanks(text);
}

}  // namespace

AutoFillReset::~AutoFillReset() {
  state_.autoFill = false;
}

void drawRecordForm(ProgramState& state) {
  // The title on row 3 puts the labels on rows 8, 10 and 12. setUpRecordFields repeats these rows
  // and the gaps in the labels as plain numbers, for example the month at columns 26 and 27 just
  // before the slash at 28, so both must change together.
  constexpr int t = kRecordFormTitleRow;
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::Text);
  screen.write(t + 5, 6, "Date (MM/DD/YYYY):    /  /        Name:  ");
  screen.write(t + 7, 6, "Units:            Hours:              Cost:   $           Codes:");
  screen.write(t + 9, 6, "Remarks:  ");

  const float factor = state.options.unitsToHoursFactor;
  setColour(state, ColourRole::Other);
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
  state.screen().clear();
  setColour(state, ColourRole::TitlePrompt);
  writeCentred(state, kRecordFormTitleRow, title);
  setColour(state, ColourRole::Other);
  writeCentred(state, 5, recordLine);
  drawRecordForm(state);
}

void setUpRecordFields(FieldEditor& editor, const CourseRecord& entry) {
  editor.add(entry.month, 2, 8, 26, input_class::digits);
  editor.add(entry.day, 2, 8, 29, input_class::digits);
  editor.add(entry.year, 4, 8, 32, input_class::digits);
  editor.add(entry.courseName, 30, 8, 47, input_class::text);
  editor.add(entry.units, 4, 10, 15, input_class::decimal);
  editor.add(entry.hours, 5, 10, 33, input_class::decimal);
  editor.add(entry.cost, 6, 10, 53, input_class::decimal);
  editor.add(entry.codes, 4, 10, 73, input_class::text);
  editor.add(entry.remarks, 60, 12, 17, input_class::text);
}

CourseRecord recordFromForm(const FieldEditor& editor, float unitsToHoursFactor) {
  auto text = [&](int n) -> const std::string& { return editor.field(n).text; };
  CourseRecord r;
  r.month = withDigits(numericValue(text(1)), 2);
  r.day = withDigits(numericValue(text(2)), 2);
  r.year = withDigits(numericValue(text(3)), 4);
  r.courseName = trimBlanks(text(4));
  if (r.courseName.empty()) r.courseName = kNoName;
  r.units = emptyWhenZero(text(5));
  // Hours of 0 count as not filled in: 2.5 units at a factor of 10 become 25 hours. Without a
  // factor the typed text is kept, so a typed 0 stays, unlike in units and cost.
  if (unitsToHoursFactor != 0.0f && numericValue(text(6)) == 0.0) {
    r.hours = decimalText(numericValue(text(5)) * static_cast<double>(unitsToHoursFactor));
  } else {
    r.hours = trimBlanks(text(6));
  }
  r.cost = emptyWhenZero(text(7));
  r.codes = trimBlanks(text(8));
  r.remarks = trimBlanks(text(9));
  return r;
}

bool acceptRecordForm(ProgramState& state, const FieldEditor& editor) {
  auto text = [&](int n) -> const std::string& { return editor.field(n).text; };
  if (trimBlanks(text(1)).empty() && trimBlanks(text(2)).empty() && trimBlanks(text(3)).empty()) {
    errorBeep(state);
    showMessageBox(state, kMessageRow, " ***  You Must Supply the Date  *** ");
    return false;
  }
  // The fill is off from here even when a check below refuses; the return above leaves it as it
  // was.
  state.autoFill = false;
  return validateDate(state, text(1), text(2), text(3), kRecordFormTitleRow) &&
         checkValueLimits(state, text(5), text(6), text(7), kRecordFormTitleRow);
}

}  // namespace korvanel
