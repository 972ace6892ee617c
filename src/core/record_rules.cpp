#include "core/record_rules.hpp"

#include <cmath>

#include "core/numeric_text.hpp"

namespace korvanel {

namespace {

// The limits were single-precision constants; comparing with their widened values keeps
// exactly the same boundary (999.99 itself is refused, 999.98 passes).
constexpr double kUnitsLimit = static_cast<double>(99.9f);
constexpr double kHoursLimit = static_cast<double>(999.9f);
constexpr double kCostLimit = static_cast<double>(999.99f);

}  // namespace

DateProblem checkCourseDate(double month, double day, double year) {
  if (month < 1 || month > 12) return DateProblem::month;
  if (day < 1 || day > 31) return DateProblem::day;
  if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) {
    return DateProblem::day;
  }
  if (month == 2) {
    // Divisibility by 4 alone is the calendar rule within 1901-2099.
    const double quarter = year / 4;
    const bool leap = quarter == std::floor(quarter);
    if (day > (leap ? 29 : 28)) return DateProblem::leapYear;
  }
  if (year < 1901 || year > 2099) return DateProblem::year;
  return DateProblem::none;
}

ValueProblem checkCourseValues(std::string_view units, std::string_view hours,
                               std::string_view cost) {
  if (numericValue(units) > kUnitsLimit) return ValueProblem::units;
  if (numericValue(hours) > kHoursLimit) return ValueProblem::hours;
  if (numericValue(cost) > kCostLimit) return ValueProblem::cost;
  return ValueProblem::none;
}

}  // namespace korvanel
