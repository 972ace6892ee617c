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

std::string longFilterDate(const UserState& user, const FilterDate& date) {
  return formatLongDate(user, date.month + "/" + date.day + "/" + date.year);
}

std::string priorToText(const UserState& user, const FilterDate& end) {
  return "All Prior to " + longFilterDate(user, end);
}

std::string afterText(const UserState& user, const FilterDate& begin) {
  return "All After " + longFilterDate(user, begin);
}

std::string betweenText(const UserState& user, const FilterDate& begin, const FilterDate& end) {
  return longFilterDate(user, begin) + " to " + longFilterDate(user, end);
}

}  // namespace korvanel
