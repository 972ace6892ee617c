#include "core/numeric_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace korvanel {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Writes `value` rounded to `significantDigits` digits as plain decimal text: no
// exponent, no trailing zeros, no zero before the point, "-" for negatives.
std::string plainDecimal(double value, int significantDigits) {
  if (!std::isfinite(value)) {
    // A stored number must stay readable by numericValue; there is no text for these.
    return "0";
  }
  // "%.*e" does the rounding to the wanted number of significant digits exactly.
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, value);
  const std::string_view scientific(buffer, static_cast<std::size_t>(length));

  const bool negative = scientific.front() == '-';
  std::string digits;
  std::size_t pos = negative ? 1 : 0;
  for (; pos < scientific.size() && scientific[pos] != 'e'; ++pos) {
    if (isDigit(scientific[pos])) digits += scientific[pos];
  }
  const int exponent = static_cast<int>(std::strtol(buffer + pos + 1, nullptr, 10));

  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return "0";

  // digits holds d1 d2 ... dn meaning d1.d2...dn x 10^exponent.
  const int digitCount = static_cast<int>(digits.size());
  const int pointAfter = exponent + 1;  // digits before the decimal point
  std::string text = negative ? "-" : "";
  if (pointAfter <= 0) {
    text += '.';
    text.append(static_cast<std::size_t>(-pointAfter), '0');
    text += digits;
  } else if (pointAfter >= digitCount) {
    text += digits;
    text.append(static_cast<std::size_t>(pointAfter - digitCount), '0');
  } else {
    text += digits.substr(0, static_cast<std::size_t>(pointAfter));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(pointAfter));
  }
  return text;
}

}  // namespace

double numericValue(std::string_view text) {
  std::string number;
  bool signSeen = false;
  bool pointSeen = false;
  bool digitSeen = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && !signSeen && !pointSeen && !digitSeen) {
      signSeen = true;
      if (c == '-') number += '-';
    } else if (c == '.' && !pointSeen) {
      pointSeen = true;
      number += '.';
    } else if (isDigit(c)) {
      digitSeen = true;
      number += c;
    } else {
      break;
    }
  }
  if (!digitSeen) return 0.0;

  const bool negative = !number.empty() && number.front() == '-';
  const char* first = number.data() + (negative ? 1 : 0);
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Too many digits before the point for a double: the largest magnitude there is.
    // Too far below 1 to be told from zero: zero.
    const std::string_view mantissa(
        first, static_cast<std::size_t>(number.data() + number.size() - first));
    const auto point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const bool large = whole.find_first_not_of('0') != std::string_view::npos;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::string decimalText(double value) {
  return plainDecimal(value, 16);
}

std::string shortestFloatText(float value) {
  if (!std::isfinite(value)) return "0";
  for (int digits = 1; digits < 7; ++digits) {
    char buffer[64];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    float back = 0.0f;
    const auto result = std::from_chars(buffer, buffer + length, back);
    if (result.ec == std::errc() && back == value) return plainDecimal(value, digits);
  }
  return plainDecimal(value, 7);
}

}  // namespace korvanel
