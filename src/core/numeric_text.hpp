#pragma once

#include <string>
#include <string_view>

namespace korvanel {

// The one rule for reading a number from a stored text: blanks anywhere are ignored,
// then an optional sign, digits and one decimal point; the empty text is 0 ("1 5" is 15).
double numericValue(std::string_view text);

// The one rule for writing a computed number as a stored text: rounded to 16 significant
// digits, plain decimal (never an exponent), no trailing zeros, no leading zero (".75").
std::string decimalText(double value);

// The shortest decimal text that gives a 32-bit value to at most 7 significant digits:
// "0", "10", ".5", "1.5". Used for the units-to-hours factor wherever it is written.
std::string shortestFloatText(float value);

}  // namespace korvanel
