// Feeds arbitrary bytes to the error-message look-up for the numbers the program raises
// and one it never does. Every look-up must end with two lines that fit the error box,
// from the wanted entry, a catch-all or the built-in texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/error.hpp"
#include "shell/error_report.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int number : {korvanel::errnum::diskFull, korvanel::errnum::pathFileAccess, 999}) {
    const korvanel::ErrorReportState entry = korvanel::findErrorEntry(bytes, number, 3110);
    check(entry.number == number || entry.number < 0);
    check(entry.firstLine.size() <= korvanel::kMaxErrorLineLength);
    check(entry.secondLine.size() <= korvanel::kMaxErrorLineLength);
  }
  return 0;
}
