#pragma once

#include <string_view>

namespace korvanel {

// The record form's rules for a course, shared by the form's checks and the commands
// that bring courses in from outside, so both refuse exactly the same texts.

// What is wrong with a date given as the numbers of its month, day and year, in the order
// the form tests them.
enum class DateProblem { none, month, day, leapYear, year };
DateProblem checkCourseDate(double month, double day, double year);

// Which of the units, hours and cost texts is over its limit (units at most 99.9, hours
// at most 999.9, cost below 999.99), the first one in that order.
enum class ValueProblem { none, units, hours, cost };
ValueProblem checkCourseValues(std::string_view units, std::string_view hours,
                               std::string_view cost);

}  // namespace korvanel
