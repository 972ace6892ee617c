/*
 * Pins down the exact text that number masks produce, comparing whole strings so that padding and
 * column positions count too. Single-field cases run from a table; later tests cover several
 * fields in one mask, float and integer arguments, and infinity. Two shortcut formatters are
 * checked against formatWithMask itself, so the mask results act as their reference. The tests
 * share no state and can run in any order.
 */
#include "ui/masks.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>

namespace korvanel {
namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

TEST(FormatWithMask, OneFieldMasks) {
  // Rounding comes before the width check: 999.5 in "#,###" becomes 1,000 and fits, while 99.96 in
  // "##.#" becomes 100.0 and overflows. An overflowing number is written in full behind a %. A
  // minus sign takes a cell, so -100 overflows "###". A single $ keeps its column ("$  5.00"),
  // whereas $$ moves up to the first digit and lends one more digit cell.
  const MaskCase cases[] = {
      {"###", 7, "  7"},
      {"###", 1000, "%1000"},
      {"###", 0.5, "  1"},
      {"###", 0, "  0"},
      {"###", -5, " -5"},
      {"###", -100, "%-100"},
      {"### %", 100, "100 %"},
      {"### %", 0, "  0 %"},
      {"### %", 50, " 50 %"},
      {" ### ", 127, " 127 "},
      {"##.#", 0.5, " 0.5"},
      {"##.#", 2.25, " 2.3"},
      {"##.#", 99.96, "%100.0"},
      {"##.#", 99.94, "99.9"},
      {"##.#", 0.04, " 0.0"},
      {"###.#", 12, " 12.0"},
      {"###.##", 1.005, "  1.01"},
      {"##.##", 9.999, "10.00"},
      {"#,###", 1234, "1,234"},
      {"#,###", 12, "   12"},
      {"#,###", 12345, "%12,345"},
      {"#,###", 999.5, "1,000"},
      {"#,###.#", 1234.56, "1,234.6"},
      {"##,###.#", 12345.6, "12,345.6"},
      {"##,###.##", 1234.5, " 1,234.50"},
      {"##,###.##", 1234567.891, "%1,234,567.89"},
      {"$$#,###.##", 1234.5, " $1,234.50"},
      {"$$#,###.##", 0, "     $0.00"},
      {"$$#,###.##", 12345.67, "$12,345.67"},
      {"$$#,###.##", 123456.7, "%$123,456.70"},
      {"$$#,###.##", -12.5, "   -$12.50"},
      {"$###.##", 5, "$  5.00"},
      {" ###.##", 5, "   5.00"},
      {"     Total Cost:                 $##,###.##", 150,
       "     Total Cost:                 $   150.00"},
      {"     Total Courses:                   #,###", 2,
       "     Total Courses:                       2"},
      {"     Total Units:                   #,###.#", 1234.25,
       "     Total Units:                   1,234.3"},
      {"     Total Hours:                  ##,###.#", 0,
       "     Total Hours:                       0.0"},
  };
  for (const auto& c : cases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing row.
    EXPECT_EQ(formatWithMask(c.mask, c.value), c.expected)
        << "mask \"" << c.mask << "\" value " << c.value;
  }
}

TEST(FormatWithMask, TotalCostLineIsFortyThreeWide) {
  // 33 literal characters plus the 10 cells of "$##,###.##".
  EXPECT_EQ(formatWithMask("     Total Cost:                 $##,###.##", 150.0).size(), 43u);
}

TEST(FormatWithMask, SeveralFieldsFillLeftToRightAndOverflowPushesRight) {
  EXPECT_EQ(formatWithMask("##.# ###.#  ###.##", {1.5, 12.0, 45.25}), " 1.5  12.0   45.25");
  // "%100.0" takes six characters in a four-cell field, so everything after it moves two columns
  // right.
  EXPECT_EQ(formatWithMask("##.# ###.#  ###.##", {100.0, 12.0, 45.25}), "%100.0  12.0   45.25");
  EXPECT_EQ(formatWithMask("### ### ### ###", {1, 22, 333, 4444}), "  1  22 333 %4444");
  EXPECT_EQ(formatWithMask("##.#     ###.#    $###.##", {2.0, 3.0, 4.0}),
            " 2.0       3.0    $  4.00");
  EXPECT_EQ(formatWithMask("#,###.#  ##,###.# $$#,###.##", {1234.0, 2345.5, 3456.78}),
            "1,234.0   2,345.5  $3,456.78");
}

TEST(FormatWithMask, MissingValuesEndTheOutputBeforeTheirField) {
  // The literal " - " before the unfilled second field is still written.
  EXPECT_EQ(formatWithMask("### - ###", {5}), "  5 - ");
}

TEST(FormatWithMask, FloatsRoundOnTheirShortFloatDigits) {
  // As doubles these lie just below the half (2.67499995..., 0.14999999...), so rounding
  // the double would go down; the float's own digits say "2.675" and "0.15".
  EXPECT_EQ(formatWithMask("##.##", 2.675f), " 2.68");
  EXPECT_EQ(formatWithMask("##.#", 0.15f), " 0.2");
  EXPECT_EQ(formatWithMask("##.#", 2.25f), " 2.3");
  // 12.5 is exact in binary, a true tie; rounding half to even would give 12.
  EXPECT_EQ(formatWithMask("### %", 12.5f), " 13 %");
  EXPECT_EQ(formatWithMask("### %", 1.0f / 3.0f * 100.0f), " 33 %");
}

TEST(FormatWithMask, WholeNumbersOfAnyIntegerType) {
  const std::size_t count = 300;
  EXPECT_EQ(formatWithMask("#,###", count), "  300");
  EXPECT_EQ(formatWithMask("###", -7), " -7");
  // The magnitude of this value does not fit in long long, so negating it to get the digits would
  // overflow.
  EXPECT_EQ(formatWithMask("###", std::numeric_limits<long long>::min()), "%-9223372036854775808");
}

// The per-record shortcuts must give the mask's texts for every value a pass can reach.
TEST(FormatWithMask, PassShortcutsGiveTheMasksTexts) {
  // Runs past 9,999, where the five cells of "#,###" overflow. ASSERT stops at the first mismatch
  // instead of printing thousands.
  for (int count = 0; count <= 120000; ++count)
    ASSERT_EQ(formatRecordCount(count), formatWithMask("#,###", count)) << count;
  for (int count : {999999, 1000000, 123456789, std::numeric_limits<int>::max(), -1, -5000})
    EXPECT_EQ(formatRecordCount(count), formatWithMask("#,###", count)) << count;

  // The percent as the progress bar computes it, for passes of many lengths.
  for (int n : {1, 2, 3, 7, 8, 40, 64, 199, 200, 300, 333, 997, 1000, 4096, 65537}) {
    for (int i = 0; i <= n; ++i) {
      // Keep the division first and all in float: another order can round differently near a half.
      // For example, 1 of 8 gives exactly 12.5.
      const float percent = static_cast<float>(i) / static_cast<float>(n) * 100.0f;
      ASSERT_EQ(formatPercent(percent), formatWithMask("### %", percent)) << i << " of " << n;
    }
  }
  for (float percent : {0.5f, 1.5f, 12.5f, 99.5f, 99.49999f, 100.0f, -1.0f, 250.0f})
    EXPECT_EQ(formatPercent(percent), formatWithMask("### %", percent)) << percent;
}

TEST(FormatWithMask, NotANumberShowsAsOverflow) {
  // "inf" would fit three cells, yet it still carries the overflow mark.
  EXPECT_EQ(formatWithMask("###", std::numeric_limits<double>::infinity()), "%inf");
}

}  // namespace
}  // namespace korvanel
