#include "records/record_file.hpp"

#include <array>

#include "platform/error.hpp"

namespace korvanel {

namespace {

constexpr char kEndOfFileMark = 26;

bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}
bool isBlankOrLineEnd(char c) {
  return c == ' ' || isLineEnd(c);
}

// The data ends at an end-of-file mark only when nothing but marks, blanks and line ends
// follow it.
std::string_view withoutEndMark(std::string_view bytes) {
  std::size_t end = bytes.size();
  std::size_t cut = bytes.size();
  while (end > 0) {
    char c = bytes[end - 1];
    if (c == kEndOfFileMark) {
      cut = end - 1;
    } else if (!isBlankOrLineEnd(c)) {
      break;
    }
    --end;
  }
  return bytes.substr(0, cut);
}

}  // namespace

RecordReader::RecordReader(std::string_view bytes) : bytes_(withoutEndMark(bytes)) {}

bool RecordReader::atEnd() const {
  for (std::size_t p = pos_; p < bytes_.size(); ++p) {
    if (!isBlankOrLineEnd(bytes_[p])) return false;
  }
  return true;
}

void RecordReader::appendCapped(std::string& item, std::string_view piece) {
  std::size_t room = kItemCap - item.size();
  if (piece.size() > room) {
    itemsCut_ = true;
    piece = piece.substr(0, room);
  }
  item.append(piece);
}

std::string RecordReader::readItem(int location) {
  while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;

  std::string item;
  if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
    std::size_t close = bytes_.find('"', pos_ + 1);
    if (close == std::string_view::npos) {
      pos_ = bytes_.size();
      throw KorvanelError(errnum::inputPastEnd, location, "unclosed quote");
    }
    appendCapped(item, bytes_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
  } else {
    std::size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    appendCapped(item, bytes_.substr(start, pos_ - start));
  }

  // One separator: a comma, CR LF, a lone CR or a lone LF.
  if (pos_ < bytes_.size()) {
    char c = bytes_[pos_++];
    if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  }
  return item;
}

std::optional<CourseRecord> RecordReader::readRecordLine(int location) {
  while (pos_ < bytes_.size() && isBlankOrLineEnd(bytes_[pos_])) ++pos_;
  if (pos_ >= bytes_.size()) return std::nullopt;

  CourseRecord record;
  const std::array<std::string*, 9> fields = {
      &record.month, &record.day,  &record.year,  &record.courseName, &record.units,
      &record.hours, &record.cost, &record.codes, &record.remarks,
  };
  bool first = true;
  for (std::string* field : fields) {
    // A separator promised another item; the end of the data here is inside the record.
    if (!first && pos_ >= bytes_.size()) {
      throw KorvanelError(errnum::inputPastEnd, location, "file ends inside a record");
    }
    first = false;
    *field = readItem(location);
  }
  return record;
}

std::string writeRecordLine(const CourseRecord& record) {
  const std::array<const std::string*, 9> fields = {
      &record.month, &record.day,  &record.year,  &record.courseName, &record.units,
      &record.hours, &record.cost, &record.codes, &record.remarks,
  };
  std::string line;
  for (const std::string* field : fields) {
    if (!line.empty()) line += ',';
    line += '"';
    for (char c : *field) line += c == '"' ? '\'' : c;
    line += '"';
  }
  line += "\r\n";
  return line;
}

}  // namespace korvanel
