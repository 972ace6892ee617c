/*
 * Turns the results of the date and value rules into messages and shows them in a one-line error
 * box. Both checks clear state.invalidFlag first and hand a message to showInvalidValue, which
 * sets the flag again, so on return the flag is the opposite of the result.
 */
#include "ui/validation.hpp"

#include <string>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/record_rules.hpp"
#include "core/sound_effects.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"

namespace korvanel {

namespace {

// The error box stands this many rows below a form's title.
constexpr int kErrorBoxOffset = 14;

// A null pointer means a valid date, which lets validateDate fetch and test the message in one
// condition. The messages are string literals, so the pointer stays good after the return.
const char* dateError(double month, double day, double year) {
  switch (checkCourseDate(month, day, year)) {
    case DateProblem::none:
      return nullptr;
    case DateProblem::month:
      return " ***  Invalid Month  *** ";
    case DateProblem::day:
      return " ***  Invalid Day of Month  *** ";
    case DateProblem::leapYear:
      return " ***  Invalid Leap Year  *** ";
    case DateProblem::year:
      break;
  }
  // The year case breaks out of the switch to reach this line, so the function returns a message
  // even for a value that no case names.
  return " ***  Year Out of Range (Valid Dates = 1901-2099)  *** ";
}

}  // namespace

bool validateDate(ProgramState& state, std::string_view month, std::string_view day,
                  std::string_view year, int titleRow) {
  state.invalidFlag = false;
  // With the title on row 2 the box takes rows 16 to 18 and its message row 17.
  const int top = titleRow + kErrorBoxOffset;
  clearWorkRows(state, top, top + 2);
  if (const char* message = dateError(numericValue(month), numericValue(day), numericValue(year))) {
    showInvalidValue(state, message, top);
    return false;
  }
  return true;
}

bool checkValueLimits(ProgramState& state, std::string_view units, std::string_view hours,
                      std::string_view cost, int titleRow) {
  state.invalidFlag = false;
  const char* message = nullptr;
  switch (checkCourseValues(units, hours, cost)) {
    case ValueProblem::none:
      break;
    case ValueProblem::units:
      message = " ***  Too Many Units  *** ";
      break;
    case ValueProblem::hours:
      message = " ***  Too Many Hours  *** ";
      break;
    case ValueProblem::cost:
      message = " ***  You Paid Too Much!  *** ";
      break;
  }
  if (message == nullptr) return true;
  showInvalidValue(state, message, titleRow + kErrorBoxOffset);
  return false;
}

void showInvalidValue(ProgramState& state, std::string_view message, int topRow) {
  const int length = static_cast<int>(message.size());
  BoxGeometry box;
  box.topRow = topRow;
  box.innerWidth = length + 2;
  box.lineCount = 1;
  setColour(state, ColourRole::ErrorBox);
  drawBox(state, box);
  setColour(state, ColourRole::ErrorBoxText);
  state.screen().write(topRow + 1, centreColumn(length), message);
  state.invalidFlag = true;
  errorBeep(state);
}

}  // namespace korvanel
