/*
 * Turns an error number and location into two lines of text and holds them on the screen in a box
 * until ESC. The lines come from the error-message file, or from built-in text when that file
 * can't be read or has no fitting entry. The result is stored in the program state, and the box is
 * sized and drawn from there. Advice on a damaged file can take the place of the second line.
 */
#include "shell/error_report.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/numeric_text.hpp"
#include "core/sound_effects.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "shell/companion_values.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// Shown when the error-message file is missing or has neither the entry nor a catch-all,
// so that the user still has the two numbers to quote.
constexpr std::string_view kBuiltInLeadIn = "An unexpected error occurred: error ";
constexpr std::string_view kBuiltInSecondLine =
    "(The error-message file KORVANEL.ERR is missing or damaged.)";

constexpr std::string_view kErrorTitle = " !!!  E R R O R  !!! ";

enum class EntryKind { Match, CatchAll, Other };

// The entry's number is read by the program's one number rule; any negative number marks
// the catch-all.
EntryKind entryKind(double number, int errorNumber) {
  if (number < 0) return EntryKind::CatchAll;
  // Tested before the cast, because converting a double beyond the int range is undefined. The
  // cast drops fractions, so 62.9 matches error 62.
  if (number > 2147483647.0) return EntryKind::Other;
  return static_cast<int>(number) == errorNumber ? EntryKind::Match : EntryKind::Other;
}

// Both lines of an entry from the file pass through here, which also bounds the width of the box.
std::string cut(std::string text) {
  if (text.size() > kMaxErrorLineLength) text.resize(kMaxErrorLineLength);
  return text;
}

std::string numberAndLocation(int errorNumber, int errorLocation) {
  return std::to_string(errorNumber) + " at " + std::to_string(errorLocation);
}

// The number -1 marks this entry as a catch-all, like the negative numbers in the file.
ErrorReportState builtInEntry(int errorNumber, int errorLocation) {
  return {-1, std::string(kBuiltInLeadIn) + numberAndLocation(errorNumber, errorLocation),
          std::string(kBuiltInSecondLine)};
}

}  // namespace

ErrorReportState findErrorEntry(std::string_view fileBytes, int errorNumber, int errorLocation) {
  CompanionValueReader values(fileBytes);
  for (;;) {
    // An entry is three values: number, first line, second line. All three are read before the
    // number is judged, so that skipping an entry leaves the reader at the next one's number.
    const auto number = values.next(true);
    if (!number) return builtInEntry(errorNumber, errorLocation);
    const auto first = values.next();
    const auto second = values.next();
    const double value = numericValue(*number);
    const EntryKind kind = entryKind(value, errorNumber);
    // The first entry that fits wins, so a catch-all standing before a specific entry hides it.
    if (kind == EntryKind::Other) continue;

    ErrorReportState entry;
    // A catch-all keeps a negative number, also when the file gives a fraction like -.5,
    // which a cut towards zero would turn into entry 0.
    entry.number = kind == EntryKind::Match
                       ? errorNumber
                       : static_cast<int>(std::max(std::floor(value), -32768.0));
    // A file that ends inside an entry gives empty lines here instead of failing.
    entry.firstLine = std::string(first.value_or(""));
    entry.secondLine = cut(std::string(second.value_or("")));
    if (kind == EntryKind::CatchAll) {
      // Nothing is put between the text and the numbers, as in "62 at 7". The file's text has to
      // end in its own blank, which only a quoted value keeps.
      entry.firstLine += numberAndLocation(errorNumber, errorLocation);
    }
    entry.firstLine = cut(std::move(entry.firstLine));
    return entry;
  }
}

ErrorReportState lookUpError(Files& files, int errorNumber, int errorLocation) {
  std::string bytes;
  // A failed read must not raise a second error while the first is being reported, so the built-in
  // text steps in.
  try {
    bytes = files.read(kErrorMessageFileName, loc::errorReport);
  } catch (const KorvanelError&) {
    return builtInEntry(errorNumber, errorLocation);
  }
  return findErrorEntry(bytes, errorNumber, errorLocation);
}

std::optional<std::string> damagedFileAdvice(int errorNumber, std::string_view file) {
  if (errorNumber != errnum::inputPastEnd) return std::nullopt;
  struct Advice {
    std::string_view file;
    std::string_view text;
  };
  static constexpr Advice kAdvice[] = {
      {"korvanel.arc", "Leave KORVANEL, then mend KORVANEL.ARC in an editor: no backup holds it."},
      {"korvanel.dat", "Leave KORVANEL, then mend KORVANEL.DAT or copy KORVANEL.BAK over it."},
      {"korvanel.bak", "KORVANEL.BAK is damaged; your courses in KORVANEL.DAT are untouched."},
      {"korvanel.idx", "Leave KORVANEL and delete KORVANEL.IDX: korvanel copies it in anew."},
      {"korvanel.hlp", "Leave KORVANEL and delete KORVANEL.HLP: korvanel copies it in anew."},
  };
  for (const Advice& advice : kAdvice) {
    // The whole name is compared, without regard to case; a name with a directory in front finds
    // no advice.
    if (upperCase(advice.file) == upperCase(file)) return std::string(advice.text);
  }
  return std::nullopt;
}

std::string adviceFor(const KorvanelError& e) {
  // Advice carried by the error itself goes before the table's.
  if (!e.advice().empty()) return e.advice();
  return damagedFileAdvice(e.number(), e.file()).value_or("");
}

void reportError(ProgramState& state, int errorNumber, int errorLocation, std::string_view advice) {
  // Every file is opened and closed within one call of the Files service, so none is
  // left open to close here.
  soundError(state);
  state.errorReport = lookUpError(state.platform.files, errorNumber, errorLocation);
  // Only the second line gives way to advice; the first still says what happened.
  if (!advice.empty()) state.errorReport.secondLine = cut(std::string(advice));
  const std::string& first = state.errorReport.firstLine;
  const std::string& second = state.errorReport.secondLine;

  ScreenModel& screen = state.screen();
  // The 2 extra columns are for the box's sides. With a longest line of 60 the width is 62, and 60
  // blanks are written from column 41 - 31 = 10.
  const int width = static_cast<int>(std::max(first.size(), second.size())) + 2;
  setColour(state, ColourRole::ErrorBox);
  drawBox(state, BoxGeometry{7, width, 5});

  setColour(state, ColourRole::ErrorBoxText);
  const std::string blanks(static_cast<std::size_t>(width - 2), ' ');
  for (int row = 8; row <= 12; ++row) screen.write(row, 41 - width / 2, blanks);
  screen.write(10, centreColumn(static_cast<int>(first.size())), first);
  screen.write(11, centreColumn(static_cast<int>(second.size())), second);
  screen.write(12, 25,
               "(Report Error  " + std::to_string(errorNumber) + "  at  " +
                   std::to_string(errorLocation) + " )");

  setColourBlinking(state, ColourRole::ErrorBoxHighlight);
  // Row 8 is among the rows blanked above, so the title has to be written after that loop.
  screen.write(8, centreColumn(static_cast<int>(kErrorTitle.size())), kErrorTitle);

  showEscToAbort(state, 18);
  while (state.platform.keyboard.waitKey() != key::plain(key::escape)) {
    // Only ESC leaves the box; other keys are read and ignored, without a beep.
  }
}

}  // namespace korvanel
