/*
 * Turns numbers into text laid out by a display mask. MaskValue first reduces a number to a sign
 * and its shortest decimal digits, and the mask code then works on that text alone. formatWithMask
 * walks the mask from the left: parseField recognises a numeric field at the current position and
 * formatField rounds, groups and pads the next value into it. The record count and percent
 * functions take a shorter way and turn to the mask for values outside their range.
 */
#include "ui/masks.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace korvanel {
namespace {

template <typename T>
std::string shortestFixed(T magnitude) {
  if (std::isnan(magnitude)) return "nan";
  if (std::isinf(magnitude)) return "inf";
  // Large enough for a double in fixed notation: the largest has 309 digits and the smallest needs
  // 324 decimals behind "0.".
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  if (ec != std::errc{}) return "inf";
  return std::string(buffer, end);
}

struct Field {
  int integerPositions = 0;  // '#' and ',' before the point, + 2 for "$$"
  int decimals = 0;
  bool grouping = false;
  bool dollar = false;
};

// Parses a numeric field starting at `pos`, or returns false if none starts there.
bool parseField(std::string_view mask, std::size_t& pos, Field& field) {
  std::size_t p = pos;
  field = Field{};
  // A "$$" begins a field only with "#" or "," behind it; otherwise pos stays put and the caller
  // copies it as literal text.
  if (mask.substr(p, 2) == "$$") {
    if (p + 2 >= mask.size() || (mask[p + 2] != '#' && mask[p + 2] != ',')) return false;
    field.dollar = true;
    field.integerPositions = 2;
    p += 2;
  } else if (p >= mask.size() || mask[p] != '#') {
    return false;
  }
  // Commas count towards the width, so "#,###" has five positions; where they stand does not
  // matter, as grouping goes by thousands.
  while (p < mask.size() && (mask[p] == '#' || mask[p] == ',')) {
    if (mask[p] == ',') field.grouping = true;
    ++field.integerPositions;
    ++p;
  }
  if (p + 1 < mask.size() && mask[p] == '.' && mask[p + 1] == '#') {
    ++p;
    while (p < mask.size() && mask[p] == '#') {
      ++field.decimals;
      ++p;
    }
  }
  pos = p;
  return true;
}

// Rounds a plain decimal text to `decimals` places, halves away from zero; returns the
// integer digits (no leading zeros, "0" below 1) and exactly `decimals` decimal digits.
void roundDigits(const std::string& text, int decimals, std::string& integerDigits,
                 std::string& decimalDigits) {
  const std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // The first dropped digit alone decides: 2.675 to two decimals drops a 5, so 267 becomes 268 and
  // the result 2.68.
  const bool roundUp = static_cast<int>(fraction.size()) > decimals &&
                       fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  std::string all = whole + fraction;
  if (roundUp) {
    // The carry runs left over nines, across the point: 9.99 to one decimal goes from 99 to 00,
    // gains a leading 1 and splits into 10 and 0.
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[static_cast<std::size_t>(i)] == '9')
      all[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[static_cast<std::size_t>(i)];
    }
  }
  integerDigits = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
  decimalDigits = all.substr(all.size() - static_cast<std::size_t>(decimals));
  const std::size_t firstNonZero = integerDigits.find_first_not_of('0');
  integerDigits = firstNonZero == std::string::npos ? "0" : integerDigits.substr(firstNonZero);
}

std::string grouped(const std::string& digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where a multiple of three digits is left: 1234567 gives 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[static_cast<std::size_t>(i)]);
  }
  return out;
}

std::string formatField(const Field& field, const MaskValue& value) {
  std::string integerDigits, decimalDigits;
  const bool finite = value.digits() != "inf" && value.digits() != "nan";
  if (!finite) {
    // Not a number the fields can hold: shown as an overflow so it cannot pass for one.
    integerDigits = value.digits();
  } else {
    roundDigits(value.digits(), field.decimals, integerDigits, decimalDigits);
  }
  if (field.grouping && finite) {
    integerDigits = grouped(integerDigits);
  }
  // The sign and "$" use up integer positions: -1234.5 in "$$#,###.##" becomes "-$1,234", which
  // just fills its seven, then ".50".
  std::string integerText =
      std::string(value.negative() ? "-" : "") + (field.dollar ? "$" : "") + integerDigits;
  const auto width = static_cast<std::size_t>(field.integerPositions);
  // The width test also keeps the subtraction from wrapping below zero; 12345 in "###" fails it
  // and gives "%12345".
  std::string out = finite && integerText.size() <= width
                        ? std::string(width - integerText.size(), ' ') + integerText
                        : "%" + integerText;
  if (field.decimals > 0 && finite) {
    decimalDigits.resize(static_cast<std::size_t>(field.decimals), '0');
    out += "." + decimalDigits;
  }
  return out;
}

}  // namespace

// NaN and -0.0 both compare as not below zero, so neither gets a minus sign.
MaskValue::MaskValue(double value)
    : negative_(value < 0), digits_(shortestFixed(std::fabs(value))) {}
MaskValue::MaskValue(float value)
    : negative_(value < 0), digits_(shortestFixed(std::fabs(value))) {}
std::string formatWithMask(std::string_view mask, std::span<const MaskValue> values) {
  std::string out;
  std::size_t next = 0;
  std::size_t pos = 0;
  while (pos < mask.size()) {
    Field field;
    if (parseField(mask, pos, field)) {
      if (next >= values.size()) break;
      out += formatField(field, values[next++]);
    } else {
      out.push_back(mask[pos++]);
    }
  }
  return out;
}

std::string formatRecordCount(int count) {
  if (count < 0) return formatWithMask("#,###", count);
  const std::string digits = grouped(std::to_string(count));
  constexpr std::size_t kWidth = 5;  // "#,###"
  // 10000 has six characters once grouped and gives "%10,000", as the mask would.
  if (digits.size() > kWidth) return "%" + digits;
  return std::string(kWidth - digits.size(), ' ') + digits;
}

// The range test is negated so that NaN, which fails both comparisons, also takes the mask route.
std::string formatPercent(float percent) {
  // The mask rounds the float's shortest digits half away from zero; a float's shortest
  // text ends in a lone 5 only when the float is that half exactly, so lround agrees.
  if (!(percent >= 0.0f && percent <= 100.0f)) return formatWithMask("### %", percent);
  const long whole = std::lround(percent);
  std::string text = std::to_string(whole);
  return std::string(3 - text.size(), ' ') + text + " %";
}

std::string formatWithMask(std::string_view mask, std::initializer_list<MaskValue> values) {
  return formatWithMask(mask, std::span<const MaskValue>(values.begin(), values.size()));
}

std::string formatWithMask(std::string_view mask, MaskValue value) {
  return formatWithMask(mask, std::span<const MaskValue>(&value, 1));
}

}  // namespace korvanel
