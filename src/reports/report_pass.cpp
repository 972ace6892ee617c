/*
 * Reads the report file twice, each time with a fresh reader and the same filters from the state.
 * The first reading counts all records and the passing ones; its record count then limits the
 * second and scales its progress bar, so counting comes first. The second hands passing records to
 * a callback and sums them.
 */
#include "reports/report_pass.hpp"

#include <algorithm>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/record_filters.hpp"
#include "core/sound_effects.hpp"
#include "platform/keyboard.hpp"
#include "ui/colours.hpp"
#include "ui/masks.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// The gap after "Number" holds the running record number.
constexpr std::string_view kCheckingText = " Checking Record Number       for Match ";
// Fixed screen cells inside the box text: a change to that text or to its row 10 needs a matching
// change here.
constexpr int kCountRow = 11;
constexpr int kCountColumn = 44;

// Rounding back to float limits large sums: adding 1 to 16777216 leaves 16777216.
float addSingle(float total, std::string_view text) {
  return static_cast<float>(static_cast<double>(total) + numericValue(text));
}

}  // namespace

void ReportTotals::add(const CourseRecord& record) {
  ++count;
  unitsTotal = addSingle(unitsTotal, record.units);
  hoursTotal = addSingle(hoursTotal, record.hours);
  costTotal = addSingle(costTotal, record.cost);
}

ReportFileReader::ReportFileReader(Files& files, const UserState& user, int location)
    : reader_(files, user.reportFile, location) {}

SelectedCount countSelectedRecords(ProgramState& state, int location) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, kCheckingText);
  setColour(state, ColourRole::MessageBoxHighlight);

  SelectedCount result;
  ReportFileReader reader(state.platform.files, state, location);
  while (const auto record = reader.next()) {
    ++result.records;
    state.screen().write(kCountRow, kCountColumn, formatRecordCount(result.records));
    // ESC is not looked for here, but the running number is shown.
    state.platform.keyboard.presentIfDue();
    if (testRecordFilters(state.filters, *record)) ++result.selected;
  }
  return result;
}

bool passSelectedRecords(ProgramState& state, int location, int recordCount, ReportTotals& totals,
                         const std::function<void(const CourseRecord&)>& take) {
  ReportFileReader reader(state.platform.files, state, location);
  // A file that has become shorter since the count ends the loop early and still returns true;
  // records beyond the count are not read.
  for (int i = 1; i <= recordCount; ++i) {
    if (state.platform.keyboard.pollKey() == key::plain(key::escape)) return false;
    const auto record = reader.next();
    if (!record) break;
    // Moved before the filter test, so that rejected records advance the bar too.
    updateProgress(state, i, recordCount);
    if (!testRecordFilters(state.filters, *record)) continue;
    take(*record);
    totals.add(*record);
  }
  return true;
}

void showNoRecordsMatch(ProgramState& state) {
  soundWarning(state);
  showMessageBox(state, 10, " No Records Match the Selected Filters ");
  waitForKey(state, 18);
}

void placeAt(std::string& line, int column, std::string_view text) {
  // The clamp keeps a column below 1 from turning into a huge unsigned length. For column 77 and a
  // line of 60 characters, 16 blanks are added.
  const auto before = static_cast<std::size_t>(std::max(column - 1, 0));
  if (line.size() < before) line.append(before - line.size(), ' ');
  line.append(text);
}

std::string reportRule() {
  return std::string(80, static_cast<char>(205));
}

}  // namespace korvanel
