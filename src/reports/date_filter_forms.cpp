/*
 * Turns dates typed into three forms into the two bounds of the date filter and the status text
 * that describes them. Prior-to and After share editOneDate, which a OneDateForm steers; Between
 * has its own form with two dates. Fields are numbered from 1 in the order addDateFields adds
 * them, three to a date, and the accept callbacks read them back by those numbers. A callback
 * checks what was typed before it writes to the filters, so a refused form leaves the old filter
 * standing.
 */
#include <optional>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "reports/filter_form.hpp"
#include "reports/filter_texts.hpp"
#include "reports/filters_menu.hpp"
#include "ui/validation.hpp"

namespace korvanel {

namespace {

constexpr const char* kTitle = "SET DATE FILTER";
constexpr const char* kHelpTopic = "USING DATE FILTERS";

FilterDate beginDate(const FilterSettings& f) {
  return {f.beginMonth, f.beginDay, f.beginYear};
}
FilterDate endDate(const FilterSettings& f) {
  return {f.endMonth, f.endDay, f.endYear};
}

// The bounds of no date filter, as start-up and "None" set them.
const FilterDate kFirstDate = beginDate(FilterSettings{});
// Both limits come from a default FilterSettings, the same value clearFilters assigns, so an open
// bound set here equals the one in force when no filter is set.
const FilterDate kLastDate = endDate(FilterSettings{});
void setBegin(FilterSettings& f, const FilterDate& d) {
  f.beginMonth = d.month;
  f.beginDay = d.day;
  f.beginYear = d.year;
}
void setEnd(FilterSettings& f, const FilterDate& d) {
  f.endMonth = d.month;
  f.endDay = d.day;
  f.endYear = d.year;
}

// Month, day and year fields over the blanks of a label, the month at `monthColumn`.
void addDateFields(FieldEditor& editor, const FilterDate& date, int row, int monthColumn) {
  // The label text starts at column 6 and leaves two blanks before each slash for the digits. In
  // the Prior-to form the slashes fall on columns 46 and 49, so a month at 44 puts the day at 47
  // and the year at 50. A changed label needs a changed month column.
  editor.add(date.month, 2, row, monthColumn, input_class::digits);
  editor.add(date.day, 2, row, monthColumn + 3, input_class::digits);
  editor.add(date.year, 4, row, monthColumn + 6, input_class::digits);
}

// The date of fields first..first+2, checked against the calendar (error box below the
// title on failure) and normalised.
std::optional<FilterDate> checkedDate(ProgramState& state, const FieldEditor& editor, int first,
                                      int titleRow) {
  const std::string& month = editor.field(first).text;
  const std::string& day = editor.field(first + 1).text;
  const std::string& year = editor.field(first + 2).text;
  // The check comes first because normalising only pads numbers and would let month 13 through. A
  // typed 3, 5 and 1994 come back as 03, 05 and 1994.
  if (!validateDate(state, month, day, year, titleRow)) return std::nullopt;
  return normaliseFilterDate(month, day, year);
}

// The Prior-to and After forms: one date, the other bound reset to the end of its range.
struct OneDateForm {
  std::vector<FormLine> lines;
  int monthColumn;
  bool entersEnd;  // Prior to: the end is entered and the beginning reset
  std::string (*statusText)(const UserState&, const FilterDate&);
};

void editOneDate(ProgramState& state, const OneDateForm& form) {
  constexpr int kTitleRow = 6;
  constexpr int kDateRow = 14;
  const FormScreen screen = filterFormScreen(
      kTitle, kTitleRow, form.lines, kHelpTopic, [&form](ProgramState& s, FieldEditor& editor) {
        addDateFields(editor, form.entersEnd ? endDate(s.filters) : beginDate(s.filters), kDateRow,
                      form.monthColumn);
      });
  runFilterForm(state, screen, [&form](ProgramState& s, FieldEditor& editor) {
    const auto date = checkedDate(s, editor, 1, kTitleRow);
    if (!date) return false;
    // Both bounds are written whichever one was typed. After a Between filter, writing just the
    // new end would leave the old beginning in force.
    setBegin(s.filters, form.entersEnd ? kFirstDate : *date);
    setEnd(s.filters, form.entersEnd ? *date : kLastDate);
    s.filters.dateFilterText = form.statusText(s, *date);
    return true;
  });
}

}  // namespace

void editDatePriorTo(ProgramState& state) {
  editOneDate(state, {{
                          {9, "Enter the date at which you wish record processing to END.  All"},
                          {10, "records up to that date will be automatically included in reports"},
                          {11, "and calculations, and all those after that date will be ignored."},
                          {14, std::string(16, ' ') + "Enter Ending Date:      /  /"},
                      },
                      44,
                      true,
                      priorToText});
}

void editDateAfter(ProgramState& state) {
  editOneDate(state, {{
                          {9, "Enter the date at which you wish record processing to BEGIN.  All"},
                          {10, "records after that date will be automatically included in reports"},
                          {11, "and calculations, and all those before that date will be ignored."},
                          {14, std::string(15, ' ') + "Enter Beginning Date:      /  /"},
                      },
                      46,
                      false,
                      afterText});
}

void editDateBetween(ProgramState& state) {
  constexpr int kTitleRow = 4;
  const FormScreen screen = filterFormScreen(
      kTitle, kTitleRow,
      {
          {7, "Enter the date range between which you wish record to be processed."},
          {8, "All records between these dates will be automatically included in"},
          {9, "reports and calculations, and all those outside the date range will"},
          {10, "be ignored."},
          {13, std::string(15, ' ') + "Enter Beginning Date:      /  /"},
          {15, std::string(15, ' ') + "Enter Ending Date:         /  /"},
      },
      kHelpTopic, [](ProgramState& s, FieldEditor& editor) {
        addDateFields(editor, beginDate(s.filters), 13, 46);
        addDateFields(editor, endDate(s.filters), 15, 46);
      });
  runFilterForm(state, screen, [](ProgramState& s, FieldEditor& editor) {
    const auto begin = checkedDate(s, editor, 1, kTitleRow);
    if (!begin) return false;
    // Field 4 is the month of the ending date, after the three fields of the beginning date. It is
    // checked only once the beginning is valid, so a single error box shows at a time.
    const auto end = checkedDate(s, editor, 4, kTitleRow);
    if (!end) return false;
    // The padded keys have equal widths, so comparing them as text compares the dates: 19940305
    // sorts before 19941201. Unpadded, month 9 would sort after month 12. Equal dates are
    // accepted.
    if (begin->key() > end->key()) {
      showInvalidValue(s, " ***  Beginning Date Before Ending Date  *** ", kTitleRow + 14);
      return false;
    }
    setBegin(s.filters, *begin);
    setEnd(s.filters, *end);
    s.filters.dateFilterText = betweenText(s, *begin, *end);
    return true;
  });
}

}  // namespace korvanel
