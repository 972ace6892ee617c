// Feeds arbitrary bytes to the help file reader: the first two bytes choose the first
// record (little-endian), the rest is the help file. A topic must come back as exactly
// 22 lines that fit the window, every byte taken from inside the file, or fail with the
// bad-record-number error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_files.hpp"
#include "shell/help.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Signed, so records before the first one are tried as well.
  const long long firstRecord = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  korvanel::fuzzing::MemoryFiles files;
  files.contents[std::string(korvanel::kHelpFileName)] = bytes;
  try {
    const auto lines = korvanel::readHelpLines(files, firstRecord);
    check(lines.size() == static_cast<std::size_t>(korvanel::kHelpTopicLines));
    std::size_t total = 0;
    for (const std::string& line : lines) {
      check(line.size() <= static_cast<std::size_t>(korvanel::kHelpRecordTextSize));
      total += line.size();
    }
    check(total <= bytes.size());
  } catch (const korvanel::KorvanelError& e) {
    check(e.number() == korvanel::errnum::badRecordNumber);
  }
  return 0;
}
