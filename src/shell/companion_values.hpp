#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvanel {

// Reads the values of the help index and of the error-message file, which share one
// format: a value ends at a comma or a line end (CR LF, or a lone CR or LF); blanks
// before it are skipped; a value that starts with a double quote runs to the closing
// quote, commas included, and whatever stands between that quote and the separator is
// dropped; an unquoted value loses its trailing blanks.
class CompanionValueReader {
 public:
  explicit CompanionValueReader(std::string_view text) : text_(text) {}
  // The reader keeps a view of the text; a temporary would be gone before the first read.
  explicit CompanionValueReader(std::string&&) = delete;

  // The next value, or nothing at the end of the text. The number that opens an entry
  // is read with skipLineEnds, so blank lines between entries are passed over instead of
  // shifting every later value by one.
  std::optional<std::string> next(bool skipLineEnds = false);

 private:
  static bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
  void skipSeparator();

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace korvanel
