#include "reports/filter_texts.hpp"

#include <cmath>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "ui/frame.hpp"

namespace korvanel {

namespace {

// The value's digits, padded with leading zeros to `width`. The value is taken rather
// than the text as typed, so that an inner blank ("1 5") can never reach the date key,
// where it would sort before every digit.
std::string paddedValue(std::string_view text, std::size_t width) {
  const double value = std::floor(std::fabs(numericValue(text)));
  std::string digits = decimalText(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

FilterDate normaliseFilterDate(std::string_view month, std::string_view day,
                               std::string_view year) {
  return FilterDate{paddedValue(month, 2), paddedValue(day, 2), paddedValue(year, 4)};
}

std::string longFilterDate(const ProgramState& state, const FilterDate& date) {
  return formatLongDate(state, date.month + "/" + date.day + "/" + date.year);
}

std::string priorToText(const ProgramState& state, const FilterDate& end) {
  return "All Prior to " + longFilterDate(state, end);
}

std::string afterText(const ProgramState& state, const FilterDate& begin) {
  return "All After " + longFilterDate(state, begin);
}

std::string betweenText(const ProgramState& state, const FilterDate& begin, const FilterDate& end) {
  return longFilterDate(state, begin) + " to " + longFilterDate(state, end);
}

}  // namespace korvanel
