#pragma once

#include <string>
#include <string_view>

namespace korvanel {

struct UserState;

// A date of a filter form: month, day and year texts.
struct FilterDate {
  std::string month;
  std::string day;
  std::string year;

  // year + month + day, the text the date test compares.
  std::string key() const { return year + month + day; }
};

// Month and day as two digits, the year as four, with leading zeros. Only dates that
// passed validateDate come here, so every text stands for a whole number.
FilterDate normaliseFilterDate(std::string_view month, std::string_view day, std::string_view year);

// "March 5, 1994": the long form of the date, as the status line shows it.
std::string longFilterDate(const UserState& user, const FilterDate& date);

// The status texts of the three date filters.
std::string priorToText(const UserState& user, const FilterDate& end);
std::string afterText(const UserState& user, const FilterDate& begin);
std::string betweenText(const UserState& user, const FilterDate& begin, const FilterDate& end);

}  // namespace korvanel
