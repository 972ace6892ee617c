#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace korvanel {

// One value for a mask field, kept as the decimal digits of its own precision: a float
// gives its shortest float text (2.675f is "2.675"), a double its shortest double text.
// Rounding then works on those digits, so a value shows as the user would write it.
class MaskValue {
 public:
  // Implicit on purpose: callers pass plain numbers, formatWithMask("###", count).
  MaskValue(double value);
  MaskValue(float value);
  template <std::integral T>
  MaskValue(T value) : negative_(false) {
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if constexpr (std::is_signed_v<T>) {
      negative_ = value < 0;
      if (negative_) magnitude = 0ULL - magnitude;
    }
    digits_ = std::to_string(magnitude);
  }

  bool negative() const { return negative_; }
  // |value| in plain decimal notation ("2.25", "1000", "inf" or "nan" if not finite).
  const std::string& digits() const { return digits_; }

 private:
  bool negative_ = false;
  std::string digits_;
};

// Formats numbers with a display mask ("###", "### %", "#,###.#", "$$#,###.##", ...): the
// values fill the mask's numeric fields from left to right, literals are copied. Halves
// round away from zero on the decimal digits; an integer part too wide for its field is
// shown whole after a "%" and pushes what follows to the right. Output ends before the
// first field that has no value; values beyond the last field are ignored.
std::string formatWithMask(std::string_view mask, std::span<const MaskValue> values);
std::string formatWithMask(std::string_view mask, std::initializer_list<MaskValue> values);
std::string formatWithMask(std::string_view mask, MaskValue value);

// The same texts as formatWithMask("#,###", count) for a count of 0 or more and
// formatWithMask("### %", percent) for a percent from 0 to 100, made without the general
// mask machinery: the passes over the record files draw one of each per record.
std::string formatRecordCount(int count);
std::string formatPercent(float percent);

}  // namespace korvanel
