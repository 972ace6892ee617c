/*
 * Splits text into values, one for each call of next, which leaves pos_ behind the value and its
 * separator.
 */
#include "shell/companion_values.hpp"

namespace korvanel {

std::optional<std::string> CompanionValueReader::next(bool skipLineEnds) {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || (skipLineEnds && isLineEnd(text_[pos_]))))
    ++pos_;
  if (pos_ >= text_.size()) return std::nullopt;
  std::string value;
  if (text_[pos_] == '"') {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') value.push_back(text_[pos_++]);
    // Without a closing quote the value has run to the end of the text and there is nothing to
    // step over.
    if (pos_ < text_.size()) ++pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
  } else {
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_]))
      value.push_back(text_[pos_++]);
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  // One separator goes with each value, so a,,b gives a, an empty value and b.
  skipSeparator();
  return value;
}

void CompanionValueReader::skipSeparator() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

}  // namespace korvanel
