#include "core/options_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/numeric_text.hpp"
#include "core/program_options.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/files.hpp"

namespace korvanel {

namespace {

constexpr char kEndOfFileMark = 26;  // Ctrl-Z, left by old editors

// The 66 values in file order, as pointers into one ProgramOptions (const or not).
template <class Options>
auto optionsSlots(Options& o) {
  constexpr bool isConst = std::is_const_v<Options>;
  using Text = std::conditional_t<isConst, const std::string*, std::string*>;
  using Float = std::conditional_t<isConst, const float*, float*>;
  using Int = std::conditional_t<isConst, const int*, int*>;
  using Slot = std::variant<Text, Float, Int>;

  std::array<Slot, kOptionsLineCount> slots{};
  std::size_t n = 0;
  for (auto* text :
       {&o.fullName,     &o.position,      &o.employer,      &o.street,       &o.boxApt,
        &o.city,         &o.state,         &o.zip,           &o.phone,        &o.otherInfo,
        &o.printName,    &o.printPosition, &o.printEmployer, &o.printAddress, &o.printPhone,
        &o.printOther,   &o.printUnits,    &o.printHours,    &o.printCosts,   &o.printCodes,
        &o.printRemarks, &o.printTotals,   &o.reportTitle,   &o.soundSetting}) {
    slots[n++] = Slot{std::in_place_index<0>, text};
  }
  slots[n++] = Slot{std::in_place_index<1>, &o.unitsToHoursFactor};
  for (auto& pair : o.colours.roles) {
    slots[n++] = Slot{std::in_place_index<2>, &pair.foreground};
    slots[n++] = Slot{std::in_place_index<2>, &pair.background};
  }
  slots[n++] = Slot{std::in_place_index<0>, &o.customColours};
  return slots;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits the content into lines, accepting CR LF, a lone LF or a lone CR as a line end.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::string_view> next() {
    if (rest_.empty()) return std::nullopt;
    const std::size_t end = rest_.find_first_of("\r\n");
    std::string_view line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crlf ? 2 : 1));
    }
    return line;
  }

 private:
  std::string_view rest_;
};

// What hand-edited files end with is not part of the values: anything after a Ctrl-Z
// end mark, and empty lines at the end.
std::string_view meaningfulContent(std::string_view bytes) {
  const std::size_t mark = bytes.find(kEndOfFileMark);
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\r' || bytes[end - 1] == '\n' || isBlank(bytes[end - 1]))) {
    --end;
  }
  // Keep the last line's own trailing blanks: only whole empty lines are dropped.
  const std::size_t lineEnd = bytes.find_first_of("\r\n", end);
  return bytes.substr(0, lineEnd == std::string_view::npos ? bytes.size() : lineEnd);
}

// A text value is what stands between the first double quote and the next one (or the
// line end); the rest of the line is skipped. A line without a quote, as a hand edit may
// leave it, gives its text without the blanks around it.
std::string textValue(std::string_view line) {
  std::string_view value;
  const std::size_t open = line.find('"');
  if (open == std::string_view::npos) {
    value = trimBlanks(line);
  } else {
    value = line.substr(open + 1);
    value = value.substr(0, value.find('"'));
  }
  return std::string(value.substr(0, kMaxOptionsTextLength));
}

// A decimal number with an optional sign, point and exponent ("1E1", "-2.5", ".5",
// "3D2"), blanks around it allowed. Normalised for from_chars, which takes neither a
// '+' nor the 'D' exponent letter.
struct DecimalNumber {
  std::string text;
  int magnitude = 0;  // decimal exponent of the first non-zero digit; tells overflow from underflow
  bool zero = true;
};

std::optional<DecimalNumber> decimalNumber(std::string_view line) {
  const std::string_view s = trimBlanks(line);
  DecimalNumber number;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') number.text += '-';
    ++i;
  }
  bool digits = false;
  bool point = false;
  int firstNonZero = 0;  // position of the first non-zero digit relative to the point
  int wholeDigits = 0;
  int fractionDigits = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (c != '0' && number.zero) {
        number.zero = false;
        firstNonZero = point ? -(fractionDigits + 1) : wholeDigits;
      }
      point ? ++fractionDigits : ++wholeDigits;
      number.text += c;
    } else if (c == '.' && !point) {
      point = true;
      number.text += c;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (!number.zero)
    number.magnitude = firstNonZero >= 0 ? wholeDigits - 1 - firstNonZero : firstNonZero;

  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    std::string exponentText;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      if (s[i] == '-') exponentText += '-';
      ++i;
    }
    const std::size_t exponentStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') exponentText += s[i++];
    if (i == exponentStart) return std::nullopt;
    // Exponents this large over- or underflow whatever the digits: keep the text short.
    int exponent = 0;
    const auto [ptr, ec] =
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    (void)ptr;
    if (ec != std::errc()) exponent = exponentText.front() == '-' ? -9999 : 9999;
    exponent = std::clamp(exponent, -9999, 9999);
    number.magnitude += exponent;
    number.text += 'e';
    number.text += std::to_string(exponent);
  }
  if (i != s.size()) return std::nullopt;
  return number;
}

// Parses a number as the type T directly (no detour through double, so a float is the
// float nearest the text). Underflow gives 0; overflow fails.
template <class T>
std::optional<T> parseNumber(std::string_view line) {
  const auto number = decimalNumber(line);
  if (!number) return std::nullopt;
  if (number->zero) return T{0};
  T value{};
  const char* first = number->text.data();
  const char* last = first + number->text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    if (number->magnitude < 0) return T{0};
    return std::nullopt;
  }
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Colour numbers are 16-bit signed; a fraction rounds half to even, as the old runtime
// did when it stored a number into an integer (7.5 and 8.5 both give 8).
std::optional<int> integerValue(std::string_view line) {
  const auto value = parseNumber<double>(line);
  if (!value) return std::nullopt;
  double rounded = std::round(*value);
  if (std::fabs(*value - std::trunc(*value)) == 0.5) rounded = 2.0 * std::round(*value / 2.0);
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<int>(rounded);
}

// Texts are written between quotes with no escape; a byte that would break the line
// structure on reading becomes a blank. No form lets such a byte in.
std::string quoted(std::string_view text) {
  std::string line = "\"";
  for (const char c : text) {
    line += (c == '"' || c == '\r' || c == '\n' || c == kEndOfFileMark) ? ' ' : c;
  }
  line += '"';
  return line;
}

}  // namespace

bool parseOptionsFile(std::string_view bytes, ProgramOptions& options) {
  LineReader lines(meaningfulContent(bytes));
  for (const auto& slot : optionsSlots(options)) {
    const auto line = lines.next();
    if (!line) return false;
    if (auto* text = std::get_if<std::string*>(&slot)) {
      **text = textValue(*line);
    } else if (auto* factor = std::get_if<float*>(&slot)) {
      const auto value = parseNumber<float>(*line);
      if (!value) return false;
      **factor = *value;
    } else {
      const auto value = integerValue(*line);
      if (!value) return false;
      *std::get<int*>(slot) = *value;
    }
  }
  return true;
}

bool loadOptions(Files& files, ProgramOptions& options) {
  if (!files.exists(kOptionsFileName)) return false;
  std::string bytes;
  try {
    bytes = files.read(kOptionsFileName, loc::loadOptions);
  } catch (const KorvanelError&) {
    return false;  // unreadable counts as missing: the initial set-up runs
  }
  return parseOptionsFile(bytes, options);
}

std::string formatOptionsFile(const ProgramOptions& options) {
  std::string content;
  for (const auto& slot : optionsSlots(options)) {
    if (auto* text = std::get_if<const std::string*>(&slot)) {
      content += quoted(**text);
    } else if (auto* factor = std::get_if<const float*>(&slot)) {
      content += shortestFloatText(**factor);
    } else {
      content += std::to_string(*std::get<const int*>(slot));
    }
    content += "\r\n";
  }
  return content;
}

void saveOptions(ProgramState& state, const ProgramOptions& candidate, int location) {
  // Formatted before anything is written: a copy that fails for memory leaves all as it was.
  const std::string content = formatOptionsFile(candidate);
  ProgramOptions adopted = candidate;
  state.platform.files.replace(kOptionsFileName, content, location);
  state.options = std::move(adopted);
  soundCompleted(state);
}

}  // namespace korvanel
