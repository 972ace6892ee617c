#include "core/numeric_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvanel {
namespace {

TEST(NumericValue, ReadsSignDigitsAndOnePointIgnoringBlanks) {
  struct Case {
    const char* text;
    double expected;
  } const cases[] = {
      {"1.5", 1.5},        {" 12 ", 12.0}, {"1 5", 15.0},  {".5", 0.5},
      {"", 0.0},           {"abc", 0.0},   {"   ", 0.0},   {"-.5", -0.5},
      {"- 2 .2 5", -2.25}, {"+7", 7.0},    {"1.2.3", 1.2},  // the second point stops the reading
      {"12abc", 12.0},                                      // so does any other character
      {"1E1", 1.0},                                         // no exponent in a stored number
      {"--5", 0.0},                                         // one sign only
      {"5-", 5.0},  // a sign after the digits stops the reading
      {"-", 0.0},          {".", 0.0},     {"0.0", 0.0},   {"007", 7.0},
      {"999.98", 999.98},  {"\t5", 0.0},  // only the blank is ignored
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(numericValue(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(NumericValue, IsTheNearestDoubleToTheDigits) {
  // Reading digit by digit with multiplications would drift; the value must be exact.
  EXPECT_EQ(numericValue("0.1"), 0.1);
  EXPECT_EQ(numericValue("123456.789"), 123456.789);
  EXPECT_EQ(numericValue("1.800000071525574"), 1.800000071525574);
}

TEST(NumericValue, HostileTextsGiveAValueWithoutFailing) {
  const std::string manyDigits(400, '9');
  EXPECT_TRUE(std::isinf(numericValue(manyDigits)));
  EXPECT_TRUE(std::isinf(-numericValue("-" + manyDigits)));
  EXPECT_EQ(numericValue("." + std::string(400, '0') + "1"), 0.0);
  EXPECT_EQ(numericValue(std::string("1\0"
                                     "2",
                                     3)),
            1.0);
}

TEST(DecimalText, SixteenSignificantDigitsInPlainDecimal) {
  struct Case {
    double value;
    const char* expected;
  } const cases[] = {
      {15.0, "15"},
      {2.5, "2.5"},
      {0.75, ".75"},
      {0.0, "0"},
      {-0.0, "0"},
      {-0.5, "-.5"},
      {-12.25, "-12.25"},
      {1.5 * static_cast<double>(1.2f), "1.800000071525574"},
      {1.8000000715255737, "1.800000071525574"},
      {0.1 + 0.2, ".3"},                // 0.30000000000000004 rounds away at 16 digits
      {1e20, "100000000000000000000"},  // never an exponent
      {1.5e-7, ".00000015"},
      {123456789012345678.0, "123456789012345700"},
      {100.0, "100"},
      {9.9999999999999999, "10"},  // rounding carries into a new digit
      {2.0 * static_cast<double>(123456.0f), "246912"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimalText(c.value), c.expected) << "value " << c.value;
  }
}

TEST(DecimalText, ReadsBackToTheSameSixteenDigits) {
  for (const double value : {1.8000000715255737, 3.14159, 0.001, 250.5, -77.125}) {
    const std::string text = decimalText(value);
    EXPECT_EQ(decimalText(numericValue(text)), text) << text;
  }
}

TEST(ShortestFloatText, ShortestTextOfAtMostSevenDigits) {
  struct Case {
    float value;
    const char* expected;
  } const cases[] = {
      {0.0f, "0"},
      {10.0f, "10"},
      {0.5f, ".5"},
      {1.5f, "1.5"},
      {1.2f, "1.2"},  // not 1.200000047683716
      {0.1f, ".1"},
      {-2.25f, "-2.25"},
      {1234567.0f, "1234567"},
      {16777216.0f, "16777220"},  // needs 8 digits to round-trip: cut to 7
      {1.0e10f, "10000000000"},
      {0.3333333f, ".3333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortestFloatText(c.value), c.expected) << "value " << c.value;
  }
}

}  // namespace
}  // namespace korvanel
