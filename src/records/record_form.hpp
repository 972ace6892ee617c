#pragma once

#include <array>
#include <string_view>

#include "core/record_table.hpp"
#include "ui/field_editor.hpp"

namespace korvanel {

struct ProgramState;

// The course-record form of Add and Edit stands below this title row.
inline constexpr int kRecordFormTitleRow = 3;

// ADD RECORD: one new course, appended to the data file. Refused while the data file must
// not be written, and with the capacity box when the table is full.
void addRecord(ProgramState& state);

// EDIT RECORD: one course chosen from the record list, changed in place. Refused while
// the data file must not be written, and with the file-empty box when it holds nothing.
void editRecord(ProgramState& state);

// The name stored for a course saved without one.
inline constexpr std::string_view kNoCourseName = "<<< No Course Name Entered >>>";

// The widths and input classes of the form's nine fields, in file order: the longest
// text and the characters each field takes.
inline constexpr std::array<int, 9> kRecordFieldWidths = {2, 2, 4, 30, 4, 5, 6, 4, 60};
inline constexpr std::array<InputClass, 9> kRecordFieldClasses = {
    input_class::digits,  input_class::digits,  input_class::digits,
    input_class::text,    input_class::decimal, input_class::decimal,
    input_class::decimal, input_class::text,    input_class::text};

// The labels, the two units-to-hours lines and the edit-keys help block on rows 22-25.
void drawRecordForm(ProgramState& state);

// The whole screen of Add or Edit on a cleared screen: `title` centred on the title row,
// `recordLine` (which record) centred on row 5, then the form.
void drawRecordScreen(ProgramState& state, std::string_view title, std::string_view recordLine);

// The nine fields of the form, starting with the texts of `entry` as they are (the editor
// fits them to their widths when it draws them).
void setUpRecordFields(FieldEditor& editor, const CourseRecord& entry);

// The record the form's texts give: two-digit month and day, four-digit year, the
// no-name text, units and cost as typed or empty at 0, hours computed from the units
// with the factor when left at 0 and a factor is set.
CourseRecord recordFromForm(const FieldEditor& editor, float unitsToHoursFactor);

// The same rule over the nine texts as typed (held in a CourseRecord's fields).
CourseRecord recordFromTexts(const CourseRecord& typed, float unitsToHoursFactor);

// The checks before saving: a date is given, the date is valid, the numbers are within
// their limits. Shows why it refuses, below the form; false then.
bool acceptRecordForm(ProgramState& state, const FieldEditor& editor);

// Sets the units-to-hours fill off however the form is left, so that no other form ever
// runs with it.
class AutoFillReset {
 public:
  explicit AutoFillReset(ProgramState& state) : state_(state) {}
  ~AutoFillReset();
  AutoFillReset(const AutoFillReset&) = delete;
  AutoFillReset& operator=(const AutoFillReset&) = delete;

 private:
  ProgramState& state_;
};

}  // namespace korvanel
