// Feeds arbitrary bytes to the help index look-up, for the first and the last topic of
// the program's list and for a name no index holds. Each look-up must end, and either
// give the entry of exactly that topic or fail with the input-past-end error the help
// window reports for a topic it cannot find.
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
  korvanel::fuzzing::MemoryFiles files;
  files.contents[std::string(korvanel::kHelpIndexFileName)] =
      std::string(reinterpret_cast<const char*>(data), size);
  const auto names = korvanel::helpTopicNames();
  for (std::string_view topic : {names.front(), names.back(), std::string_view("NO SUCH TOPIC")}) {
    try {
      const korvanel::HelpIndexEntry entry = korvanel::findHelpIndexEntry(files, topic);
      check(entry.topic == topic);
    } catch (const korvanel::KorvanelError& e) {
      check(e.number() == korvanel::errnum::inputPastEnd);
    }
  }
  return 0;
}
