// Feeds arbitrary bytes to the record reader. Whatever the bytes, reading must end (each
// record consumes input), no item may outgrow the cap, and every record read must come
// back unchanged when written and read again, as the load's backup relies on. The
// streaming reader, given the bytes in small pieces, must read exactly the same, and the
// strict count of program-written lines never exceeds what the reader finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_files.hpp"
#include "platform/error.hpp"
#include "records/record_file.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::vector<korvanel::CourseRecord> readAll(std::string_view bytes, bool& failed) {
  std::vector<korvanel::CourseRecord> records;
  korvanel::RecordReader reader(bytes);
  failed = false;
  try {
    for (;;) {
      const std::size_t before = reader.position();
      auto record = reader.readRecordLine(1);
      if (!record) {
        check(reader.atEnd());
        break;
      }
      check(reader.position() > before);
      records.push_back(std::move(*record));
    }
  } catch (const korvanel::KorvanelError& e) {
    check(e.number() == korvanel::errnum::inputPastEnd);
    failed = true;
  }
  return records;
}

// A double quote cannot be written inside a field; the writer puts an apostrophe there.
std::string written(std::string field) {
  for (char& c : field) {
    if (c == '"') c = '\'';
  }
  return field;
}

// Gives the bytes in pieces of at most `piece` bytes, so records and items straddle them.
class PieceFiles : public korvanel::fuzzing::MemoryFiles {
 public:
  std::size_t piece = 1;
  std::string readAt(std::string_view name, long long offset, std::size_t length,
                     int location) override {
    return MemoryFiles::readAt(name, offset, std::min(length, piece), location);
  }
};

void compareWithStream(std::string_view bytes, const std::vector<korvanel::CourseRecord>& records,
                       bool failed) {
  PieceFiles files;
  files.piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]) % 64 * 37 + 1;
  files.contents["f"] = std::string(bytes);
  korvanel::RecordFileReader stream(files, "f", 1);
  std::vector<korvanel::CourseRecord> streamed;
  bool streamFailed = false;
  try {
    while (auto record = stream.next()) streamed.push_back(std::move(*record));
  } catch (const korvanel::KorvanelError& e) {
    check(e.number() == korvanel::errnum::inputPastEnd);
    streamFailed = true;
  }
  check(streamFailed == failed);
  check(streamed == records);
  if (!failed) {
    check(stream.damagedAfterEndMark() == korvanel::recordFileDamagedAfterEndMark(files, "f", 1));
  }
  const korvanel::RecordLineCount counted = korvanel::countRecordLines(files, "f", 1);
  check(counted.count >= 0 && static_cast<std::size_t>(counted.count) <= records.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool failed = false;
  const auto records = readAll(bytes, failed);
  check(records.size() <= size);
  compareWithStream(bytes, records, failed);

  std::string file;
  for (const auto& r : records) {
    for (const std::string* field : {&r.month, &r.day, &r.year, &r.courseName, &r.units, &r.hours,
                                     &r.cost, &r.codes, &r.remarks}) {
      check(field->size() <= korvanel::RecordReader::kItemCap);
    }
    file += korvanel::writeRecordLine(r);
  }

  bool failedAgain = false;
  const auto again = readAll(file, failedAgain);
  check(!failedAgain);
  check(again.size() == records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& a = records[i];
    const auto& b = again[i];
    check(b.month == written(a.month) && b.day == written(a.day) && b.year == written(a.year) &&
          b.courseName == written(a.courseName) && b.units == written(a.units) &&
          b.hours == written(a.hours) && b.cost == written(a.cost) && b.codes == written(a.codes) &&
          b.remarks == written(a.remarks));
  }
  return 0;
}
