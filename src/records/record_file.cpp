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
  while (isBlankOrLineEnd(peek())) advance();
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
    const std::size_t stop = rest.find_first_of(stops);
    const std::size_t length = stop == std::string_view::npos ? rest.size() : stop;
    if (item != nullptr) appendCapped(*item, rest.substr(0, length));
    index_ += length;
    taken += length;
    if (stop != std::string_view::npos) break;
  }
  return taken;
}

std::string RecordParser::readItem(int location) {
  while (peek() == ' ') advance();

  // The end-of-file mark is among the stops, so peek() sees it and ends the data there.
  constexpr std::string_view kItemEnds(",\r\n\x1a", 4);
  std::string item;
  int c = peek();
  if (c == '"') {
    advance();
    takeRunUntil(std::string_view("\"\x1a", 2), &item);
    if (peek() != '"') throw KorvanelError(errnum::inputPastEnd, location, "unclosed quote");
    advance();
    takeRunUntil(kItemEnds, nullptr);
  } else {
    takeRunUntil(kItemEnds, &item);
  }

  // One separator: a comma, CR LF, a lone CR or a lone LF.
  c = peek();
  if (c >= 0) {
    advance();
    if (c == '\r' && peek() == '\n') advance();
  }
  return item;
}

std::optional<CourseRecord> RecordParser::readRecordLine(int location) {
  skipBlanksAndLineEnds();
  if (peek() < 0) return std::nullopt;

  CourseRecord record;
  bool first = true;
  for (std::string* field : fieldsOf(record)) {
    // A separator promised another item; the end of the data here is inside the record.
    if (!first && peek() < 0) {
      throw KorvanelError(errnum::inputPastEnd, location, "file ends inside a record");
    }
    first = false;
    *field = readItem(location);
  }
  return record;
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
      location_(location),
      parser_([this] {
        const std::size_t n = stream_->read(buffer_.data(), buffer_.size());
        return std::string_view(buffer_.data(), n);
      }) {}

RecordFileReader::~RecordFileReader() = default;

std::optional<CourseRecord> RecordFileReader::next() {
  auto record = parser_.readRecordLine(location_);
  if (record) ++recordsRead_;
  return record;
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
  auto stream = files.openStream(name, location);
  std::vector<char> buffer(kPieceSize);
  bool markFound = false;
  while (const std::size_t n = stream->read(buffer.data(), buffer.size())) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!markFound) {
        markFound = buffer[i] == kEndOfFileMark;
      } else if (!isHarmless(buffer[i])) {
        return true;
      }
    }
  }
  return false;
}

RecordLineCount countRecordLines(Files& files, std::string_view name, int location) {
  auto stream = files.openStream(name, location);
  std::vector<char> buffer(kPieceSize);
  RecordLineCount out;

  // One line is nine double-quoted items separated by commas, ended by CR LF, a lone CR,
  // a lone LF or the end of the data; blanks around items and empty lines between lines
  // are skipped, as the loader skips them. Once a line breaks that, or the data end at a mark, only
  // harmless bytes may follow.
  enum class State { ItemStart, InQuote, AfterQuote, AfterCr, Rest };
  State state = State::ItemStart;
  int items = 0;
  bool lineHasContent = false;
  auto endOfData = [&] {
    if (items == 9 && (state == State::AfterQuote || state == State::AfterCr)) {
      ++out.count;
    } else if (lineHasContent) {
      out.restDamaged = true;
    }
    state = State::Rest;
  };
  auto lineDone = [&] {
    ++out.count;
    items = 0;
    lineHasContent = false;
    state = State::ItemStart;
  };

  while (const std::size_t n = stream->read(buffer.data(), buffer.size())) {
    for (std::size_t i = 0; i < n && !out.restDamaged; ++i) {
      const char c = buffer[i];
      if (state == State::Rest) {
        out.restDamaged = !isHarmless(c);
        continue;
      }
      if (c == kEndOfFileMark) {
        endOfData();
        continue;
      }
      if (!isHarmless(c)) lineHasContent = true;
      bool broken = false;
      switch (state) {
        case State::ItemStart:
          if (c == ' ' || (items == 0 && isLineEnd(c))) break;
          broken = c != '"';
          if (!broken) state = State::InQuote;
          break;
        case State::InQuote:
          if (c == '"') {
            ++items;
            state = State::AfterQuote;
          } else {
            broken = isLineEnd(c);
          }
          break;
        case State::AfterQuote:
          if (c == ' ') {
            // blanks after an item, as the loader skips them
          } else if (c == ',' && items < 9) {
            state = State::ItemStart;
          } else if (c == '\r' && items == 9) {
            state = State::AfterCr;
          } else if (c == '\n' && items == 9) {
            lineDone();
          } else {
            broken = true;
          }
          break;
        case State::AfterCr:
          // A lone CR ended the line; this byte belongs to what follows it.
          lineDone();
          if (c == '\n' || isBlankOrLineEnd(c)) break;
          lineHasContent = !isHarmless(c);
          broken = c != '"';
          if (!broken) state = State::InQuote;
          break;
        case State::Rest:
          break;
      }
      if (broken) {
        out.restDamaged = lineHasContent;
        state = State::Rest;
      }
    }
    if (out.restDamaged) return out;
  }
  if (state != State::Rest) endOfData();
  return out;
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
