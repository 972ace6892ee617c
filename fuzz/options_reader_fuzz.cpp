// Feeds arbitrary bytes to the options reader. Beyond not crashing, whatever it accepts
// must be written back as a file that reads again to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/options_file.hpp"
#include "core/program_options.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool textsWithinCap(const korvanel::ProgramOptions& o) {
  for (const std::string* text :
       {&o.fullName,     &o.position,      &o.employer,      &o.street,       &o.boxApt,
        &o.city,         &o.state,         &o.zip,           &o.phone,        &o.otherInfo,
        &o.printName,    &o.printPosition, &o.printEmployer, &o.printAddress, &o.printPhone,
        &o.printOther,   &o.printUnits,    &o.printHours,    &o.printCosts,   &o.printCodes,
        &o.printRemarks, &o.printTotals,   &o.reportTitle,   &o.soundSetting, &o.customColours}) {
    if (text->size() > korvanel::kMaxOptionsTextLength) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  korvanel::ProgramOptions options;
  const bool accepted = korvanel::parseOptionsFile(bytes, options);
  check(textsWithinCap(options));
  if (!accepted) return 0;

  const std::string written = korvanel::formatOptionsFile(options);
  korvanel::ProgramOptions reread;
  check(korvanel::parseOptionsFile(written, reread));
  check(reread.colours == options.colours);
  // The factor is written to at most 7 significant digits, so it may move by a rounding
  // step; everything else must come back exactly.
  const float before = options.unitsToHoursFactor;
  const float after = reread.unitsToHoursFactor;
  check(std::fabs(after - before) <= 1e-6f * std::fabs(before) || after == before);
  reread.unitsToHoursFactor = before;
  check(korvanel::formatOptionsFile(reread) == written);
  return 0;
}
