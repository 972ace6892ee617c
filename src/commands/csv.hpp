#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanel::commands {

// CSV as RFC 4180 writes it (fields quoted where needed, quotes doubled, CR LF) and as
// spreadsheets save it (LF or CR LF, a byte-order mark, ',' or ';').

// Appends one field, quoted when it holds the separator, a double quote, CR or LF.
void appendCsvField(std::string& out, std::string_view field, char separator = ',');

// The UTF-8 byte-order mark a spreadsheet may put first.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// ';' when the header line (the text up to its first line end outside quotes) holds more
// semicolons than commas outside quotes, else ','.
char detectSeparator(std::string_view text);

// One record of the file: the line it starts on (1 for the first, counting every line
// feed, also those inside quoted fields, as an editor numbers lines), its fields, and
// what is wrong with its quoting when something is.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
  std::string problem;
};

// Reads the records one after another. Empty lines are skipped. A row whose quoting is
// broken is given with its problem and reading goes on at the next line end (a quoted
// field that is never closed ends the text).
class CsvReader {
 public:
  CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {}
  std::optional<CsvRow> next();

 private:
  std::string_view text_;
  char separator_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace korvanel::commands
