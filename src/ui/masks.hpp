#pragma once

#include <string>
#include <string_view>

namespace korvanel {

// Formats a number with a display mask ("###", "### %", "#,###.#", "$$#,###.##", ...):
// halves rounded away from zero on the decimal digits, "%" prefix on overflow.
std::string formatWithMask(std::string_view mask, double value);
// A single-precision value is formatted from its float digits.
std::string formatWithMask(std::string_view mask, float value);

}  // namespace korvanel
