#include <string>
#include <string_view>

#include "core/program_state.hpp"
#include "core/record_filters.hpp"
#include "reports/filter_form.hpp"
#include "reports/filters_menu.hpp"
#include "ui/field_editor.hpp"

namespace korvanel {

namespace {

constexpr int kTitleRow = 4;

// The text without blanks at its end (F10 leaves the field at its width).
std::string withoutTrailingBlanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

FormScreen codeFilterScreen() {
  return filterFormScreen(
      "SET CODE FILTER", kTitleRow,
      {
          {7, "Enter the code(s) that are to be used to select CE records.  Remember"},
          {8, "that the code search is CHARACTER-LEVEL meaning that each character is"},
          {9, "checked individually.  For example, codes of CEN, CNE, and NEC will all"},
          {10, "produce the same results.  The search is CASE-SENSITIVE so that CEN is"},
          {11, "not the same as CeN or cen.  Up to 5 characters may be entered."},
          {13, "To remove the code filter, delete all characters."},
          {16, std::string(20, ' ') + "Enter Code Filter:"},
      },
      "USING CODE FILTERS", [](ProgramState& state, FieldEditor& editor) {
        editor.add(state.filters.codeFilter, 5, 16, 50, input_class::text);
      });
}

void storeCodeFilter(UserState& user, std::string_view typed) {
  FilterSettings& filters = user.filters;
  if (!trimBlanks(typed).empty()) {
    // Leading blanks are kept: they are characters the codes must hold.
    filters.codeFilter = withoutTrailingBlanks(typed);
    filters.codeFilterText = filters.codeFilter;
  } else {
    filters.codeFilter.clear();
    filters.codeFilterText = "NONE";
  }
  // A filter typed as NONE is no filter either: it is removed like an empty one, so
  // its old result and marks cannot keep rejecting records no test looks at any more.
  if (!isCodeFilterSet(filters)) {
    filters.codeFilter.clear();
    filters.codeResult.clear();
    clearCodeMarks(user.records);
  }
}

}  // namespace

void editCodeFilter(ProgramState& state) {
  runFilterForm(state, codeFilterScreen(), [](ProgramState& s, FieldEditor& editor) {
    storeCodeFilter(s, editor.field(1).text);
    return true;
  });
}

}  // namespace korvanel
