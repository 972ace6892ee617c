#include "records/record_file.hpp"

#include <array>

#include "platform/error.hpp"
#include "platform/files.hpp"

namespace korvanel {

namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::size_t kPieceSize = 65536;

bool isLineEnd(int c) {
  return c == '\r' || c == '\n';
}
bool isBlankOrLineEnd(int c) {
  return c == ' ' || isLineEnd(c);
}
// What may follow the records without making the file damaged.
bool isHarmless(char c) {
  return isBlankOrLineEnd(c) || c == kEndOfFileMark;
}

std::array<std::string*, 9> fieldsOf(CourseRecord& record) {
  return {&record.month, &record.day,  &record.year,  &record.courseName, &record.units,
          &record.hours, &record.cost, &record.codes, &record.remarks};
}

// The first byte of `text` that is one of the few `stops`. The library's find_first_of
// asks memchr about every byte of the text, which made it the parser's largest cost.
std::size_t firstOf(std::string_view text, std::string_view stops) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (const char stop : stops) {
      if (text[i] == stop) return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

namespace detail {

int RecordParser::peek() {
  if (markFound_) return -1;
  while (index_ >= piece_.size()) {
    if (bytesEnded_) return -1;
    consumed_ += piece_.size();
    piece_ = nextPiece_();
    index_ = 0;
    if (piece_.empty()) bytesEnded_ = true;
  }
  const char c = piece_[index_];
  if (c == kEndOfFileMark) {
    markFound_ = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

void RecordParser::skipBlanksAndLineEnds() {
  for (int c = peek(); isBlankOrLineEnd(c); c = peek()) {
    if (isLineEnd(c)) atLineStart_ = true;
    advance();
  }
}

bool RecordParser::atEnd() {
  skipBlanksAndLineEnds();
  return peek() < 0;
}

bool RecordParser::endMarkFound() {
  return markFound_;
}

bool RecordParser::damagedAfterEndMark() {
  if (!markFound_) return false;
  if (!damaged_) {
    bool damaged = false;
    ++index_;  // past the mark; peek() answers the end of the data from now on
    while (!damaged) {
      for (; index_ < piece_.size() && !damaged; ++index_) damaged = !isHarmless(piece_[index_]);
      if (damaged || bytesEnded_) break;
      consumed_ += piece_.size();
      piece_ = nextPiece_();
      index_ = 0;
      if (piece_.empty()) bytesEnded_ = true;
    }
    damaged_ = damaged;
  }
  return *damaged_;
}

void RecordParser::appendCapped(std::string& item, std::string_view run) {
  const std::size_t room = kRecordItemCap - item.size();
  if (run.size() > room) {
    itemsCut_ = true;
    run = run.substr(0, room);
  }
  item.append(run);
}

std::size_t RecordParser::takeRunUntil(std::string_view stops, std::string* item) {
  // Whole runs of the current piece at a time: a character-by-character loop would make
  // long items and large files needlessly slow.
  std::size_t taken = 0;
  while (peek() >= 0) {
    const std::string_view rest = piece_.substr(index_);
    const std::size_t stop = firstOf(rest, stops);
    const std::size_t length = stop == std::string_view::npos ? rest.size() : stop;
    if (item != nullptr) appendCapped(*item, rest.substr(0, length));
    index_ += length;
    taken += length;
    if (stop != std::string_view::npos) break;
  }
  return taken;
}

bool RecordParser::readItem(std::string& item) {
  while (peek() == ' ') advance();

  // The end-of-file mark is among the stops, so peek() sees it and ends the data there.
  constexpr std::string_view kItemEnds(",\r\n\x1a", 4);
  int c = peek();
  if (c == '"') {
    advance();
    takeRunUntil(std::string_view("\"\x1a", 2), &item);
    if (peek() != '"') return false;
    advance();
    takeRunUntil(kItemEnds, nullptr);
  } else {
    takeRunUntil(kItemEnds, &item);
  }

  // One separator: a comma, CR LF, a lone CR or a lone LF.
  c = peek();
  atLineStart_ = c != ',';  // the end of the data ends a line too
  if (c >= 0) {
    advance();
    if (c == '\r' && peek() == '\n') advance();
  }
  return true;
}

RecordRead RecordParser::tryReadRecordLine() {
  skipBlanksAndLineEnds();
  RecordRead read;
  read.start = position();
  if (peek() < 0) return read;

  const bool startedAtLineStart = atLineStart_;
  bool first = true;
  for (std::string* field : fieldsOf(read.record)) {
    // A separator promised another item; the end of the data here is inside the record.
    if (!first && peek() < 0) {
      read.kind = RecordRead::Kind::Broken;
      read.fault = "file ends inside a record";
      return read;
    }
    first = false;
    if (!readItem(*field)) {
      read.kind = RecordRead::Kind::Broken;
      read.fault = "unclosed quote";
      return read;
    }
  }
  read.kind = RecordRead::Kind::Record;
  read.wholeLines = startedAtLineStart && atLineStart_;
  return read;
}

std::optional<CourseRecord> RecordParser::readRecordLine(int location) {
  RecordRead read = tryReadRecordLine();
  if (read.kind == RecordRead::Kind::Broken) {
    throw KorvanelError(errnum::inputPastEnd, location, std::string(read.fault));
  }
  if (read.kind == RecordRead::Kind::End) return std::nullopt;
  return std::move(read.record);
}

}  // namespace detail

RecordReader::RecordReader(std::string_view bytes)
    : parser_([bytes, given = false]() mutable {
        if (given) return std::string_view{};
        given = true;
        return bytes;
      }) {}

RecordFileReader::RecordFileReader(Files& files, std::string_view name, int location)
    : stream_(files.openStream(name, location)),
      buffer_(kPieceSize),
      name_(name),
      location_(location),
      parser_([this] {
        const std::size_t n = stream_->read(buffer_.data(), buffer_.size());
        return std::string_view(buffer_.data(), n);
      }) {}

RecordFileReader::~RecordFileReader() = default;

std::optional<CourseRecord> RecordFileReader::next() {
  try {
    auto record = parser_.readRecordLine(location_);
    if (record) ++recordsRead_;
    return record;
  } catch (KorvanelError& e) {
    // The parser reads bytes and knows no file; the error box names the damaged one.
    if (e.file().empty()) e.inFile(name_);
    throw;
  }
}

RecordRead RecordFileReader::tryNext() {
  RecordRead read = parser_.tryReadRecordLine();
  if (read.isRecord()) ++recordsRead_;
  return read;
}

bool RecordFileReader::atEnd() {
  return parser_.atEnd();
}

bool RecordFileReader::endMarkFound() {
  return parser_.endMarkFound();
}

bool RecordFileReader::damagedAfterEndMark() {
  return parser_.damagedAfterEndMark();
}

bool RecordFileReader::itemsCut() const {
  return parser_.itemsCut();
}

bool recordFileDamagedAfterEndMark(Files& files, std::string_view name, int location) {
  if (!files.exists(name)) return false;
  // Read as the records are read, so that the end of the data is where every reader sees
  // it: at the first mark, wherever it stands.
  RecordFileReader reader(files, name, location);
  while (reader.tryNext().isRecord()) {
  }
  return reader.damagedAfterEndMark();
}

RecordLineCount countRecordLines(Files& files, std::string_view name, int location) {
  RecordFileReader reader(files, name, location);
  RecordLineCount out;
  for (;;) {
    const RecordRead read = reader.tryNext();
    if (read.isRecord() && read.wholeLines) {
      ++out.count;
      continue;
    }
    // A record out of step with the lines or a broken line holds more than blanks.
    out.restDamaged = read.kind != RecordRead::Kind::End || reader.damagedAfterEndMark();
    return out;
  }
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
