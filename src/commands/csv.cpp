/*
 * Writes single CSV fields, picks the separator from the header line, and splits text into
 * records. The separator has to be known before a reader is made, because the reader keeps it for
 * the whole text. Each call of next continues from the position and line number the previous one
 * left, and returns nothing once only line ends remain.
 */
#include "commands/csv.hpp"

#include <algorithm>

namespace korvanel::commands {

void appendCsvField(std::string& out, std::string_view field, char separator) {
  const auto special = [separator](char c) {
    return c == separator || c == '"' || c == '\r' || c == '\n';
  };
  if (std::none_of(field.begin(), field.end(), special)) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    // A quote inside the field becomes two: a"b is written as "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

char detectSeparator(std::string_view text) {
  int commas = 0;
  int semicolons = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      // A doubled quote inside a quoted field flips this twice and so changes nothing: in
      // "a"",b";c only the semicolon is counted.
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '\n' || c == '\r') break;
      if (c == ',') ++commas;
      if (c == ';') ++semicolons;
    }
  }
  return semicolons > commas ? ';' : ',';
}

// One state machine over the characters, kept whole because its states read best side by
// side and the import's hot loop pays for no calls or copies between them.
std::optional<CsvRow> CsvReader::next() {
  // Empty lines between records hold no course.
  while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }
  if (pos_ >= text_.size()) return std::nullopt;

  CsvRow row;
  row.line = line_;
  std::string field;
  bool fieldQuoted = false;  // the field began with a quote
  bool afterClose = false;   // its closing quote has been read
  auto fail = [&](std::string problem) {
    if (row.problem.empty()) row.problem = std::move(problem);
  };
  while (true) {
    // The end of the text also ends the last record, so a file without a final line end loses
    // nothing.
    if (pos_ >= text_.size()) {
      if (fieldQuoted && !afterClose)
        fail("a quoted field is not closed before the end of the file");
      row.fields.push_back(std::move(field));
      return row;
    }
    const char c = text_[pos_++];
    if (fieldQuoted && !afterClose) {
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          field.push_back('"');
          ++pos_;
        } else {
          afterClose = true;
        }
      } else {
        if (c == '\n') ++line_;
        field.push_back(c);
      }
      continue;
    }
    if (c == separator_) {
      row.fields.push_back(std::move(field));
      field.clear();
      fieldQuoted = afterClose = false;
      continue;
    }
    // A lone CR is no line end here; in an unquoted field it falls through and is kept as part of
    // the text.
    if (c == '\n' || (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n')) {
      if (c == '\r') ++pos_;
      ++line_;
      row.fields.push_back(std::move(field));
      return row;
    }
    if (afterClose) {
      fail("text follows the closing quote of a field");
    } else if (c == '"') {
      if (field.empty()) {
        fieldQuoted = true;
      } else {
        fail("a double quote inside a field that is not quoted");
      }
    } else {
      field.push_back(c);
    }
  }
}

}  // namespace korvanel::commands
