/*
 * Checks the typed date and amounts of a form and reports the first error in a box below the
 * form's title. Texts become numbers through numericValue, a message is chosen, and
 * showInvalidValue draws it, sets state.invalidFlag and beeps. Both checks clear that flag when
 * they start, so it tells the result of the latest check.
 */
#include "ui/validation.hpp"

#include <cmath>
#include <string>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"

namespace korvanel {

namespace {

// The error box stands this many rows below a form's title.
constexpr int kErrorBoxOffset = 14;

// The limits were single-precision constants; comparing with their widened values keeps
// exactly the same boundary (999.99 itself is refused, 999.98 passes).
constexpr double kUnitsLimit = static_cast<double>(99.9f);
constexpr double kHoursLimit = static_cast<double>(999.9f);
constexpr double kCostLimit = static_cast<double>(999.99f);

const char* dateError(double month, double day, double year) {
  if (month < 1 || month > 12) return " ***  Invalid Month  *** ";
  if (day < 1 || day > 31) return " ***  Invalid Day of Month  *** ";
  if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) {
    return " ***  Invalid Day of Month  *** ";
  }
  if (month == 2) {
    // Divisibility by 4 alone is the calendar rule within 1901-2099.
    const double quarter = year / 4;
    // 2024 / 4 = 506 is whole, so day 29 passes; 2023 / 4 = 505.75 is not, so it is refused. The
    // year's range is tested afterwards, so 29 February 1900 gets past here and fails there.
    const bool leap = quarter == std::floor(quarter);
    if (day > (leap ? 29 : 28)) return " ***  Invalid Leap Year  *** ";
  }
  if (year < 1901 || year > 2099) return " ***  Year Out of Range (Valid Dates = 1901-2099)  *** ";
  return nullptr;
}

}  // namespace

bool validateDate(ProgramState& state, std::string_view month, std::string_view day,
                  std::string_view year, int titleRow) {
  state.invalidFlag = false;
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
  // Clears a failure left by validateDate as well, so a caller has to act on that result before
  // calling this.
  state.invalidFlag = false;
  const char* message = nullptr;
  if (numericValue(units) > kUnitsLimit) {
    message = " ***  Too Many Units  *** ";
  } else if (numericValue(hours) > kHoursLimit) {
    message = " ***  Too Many Hours  *** ";
  } else if (numericValue(cost) > kCostLimit) {
    message = " ***  You Paid Too Much!  *** ";
  }
  if (message == nullptr) return true;
  showInvalidValue(state, message, titleRow + kErrorBoxOffset);
  return false;
}

// Erases no rows itself, so the caller has to clear what an earlier, wider box left there.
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
