/*
 * Adds up the records in memory that pass the filters and shows their totals and averages on one
 * screen. The pass over the table comes first, behind a progress box; then the screen is cleared
 * and the labels and values are drawn from the finished totals. An empty data file or an empty
 * selection ends in a message instead.
 */
#include "reports/quick_totals.hpp"

#include "core/program_state.hpp"
#include "core/record_filters.hpp"
#include "reports/report_pass.hpp"
#include "ui/colours.hpp"
#include "ui/masks.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

ReportTotals totalOfSelected(ProgramState& state) {
  ReportTotals totals;
  openProgressBox(state, " Calculating Totals . . . ");
  const int n = state.records.recordCount();
  int i = 0;
  for (TableEntry& entry : state.records.entries) {
    // Entries that fail the filters are counted too, so the progress follows the table and not the
    // matches.
    updateProgress(state, ++i, n);
    if (markRecordFilters(state.filters, entry)) totals.add(entry.record);
  }
  return totals;
}

void drawLabels(ProgramState& state) {
  ScreenModel& screen = state.screen();
  // The two titles keep the colours of the screen clear.
  screen.write(4, 31, "CUMULATIVE TOTALS");
  screen.write(12, 30, "STATISTICAL AVERAGES");
  setColour(state, ColourRole::Text);
  screen.write(6, 20, "Total Number of Courses:");
  screen.write(7, 20, "Total Number of Units:");
  screen.write(8, 20, "Total Number of Hours:");
  // The dollar signs belong to the labels, because the masks in drawValues have none.
  screen.write(9, 20, "Total Cost:                   $");
  screen.write(14, 20, "Average Units per Course:");
  screen.write(15, 20, "Average Hours per Course:");
  screen.write(16, 20, "Average Cost per Course:         $");
  screen.write(17, 20, "Average Cost per Unit:           $");
  screen.write(18, 20, "Average Cost per Hour:           $");
}

// Cost per unit or per hour; a total of exactly 0 leaves nothing to divide by.
void writeCostPer(ProgramState& state, int row, float cost, float per) {
  // The test looks at the divisor alone: a cost of 150 over 12 units shows 12.50, while a cost of
  // 0 over 12 units shows zero and not UNAVAILABLE. That word also ends in column 59.
  if (per == 0.0f) {
    state.screen().write(row, 49, "UNAVAILABLE");
  } else {
    state.screen().write(row, 55, formatWithMask("##.##", cost / per));
  }
}

void drawValues(ProgramState& state, const ReportTotals& t) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::TextHighlight);
  // Each value ends in column 59 while it fits its mask; a larger one runs on.
  screen.write(6, 57, formatWithMask("###", t.count));
  screen.write(7, 53, formatWithMask("#,###.#", t.unitsTotal));
  screen.write(8, 52, formatWithMask("##,###.#", t.hoursTotal));
  screen.write(9, 51, formatWithMask("##,###.##", t.costTotal));
  // showQuickTotals turns a count of 0 away before it comes here, so the three averages never
  // divide by zero.
  const auto count = static_cast<float>(t.count);
  screen.write(14, 55, formatWithMask("##.##", t.unitsTotal / count));
  screen.write(15, 54, formatWithMask("###.##", t.hoursTotal / count));
  screen.write(16, 54, formatWithMask("###.##", t.costTotal / count));
  writeCostPer(state, 17, t.costTotal, t.unitsTotal);
  writeCostPer(state, 18, t.costTotal, t.hoursTotal);
}

}  // namespace

void showQuickTotals(ProgramState& state) {
  if (state.dataFileEmpty) {
    showFileEmpty(state, "calculate TOTALS");
    return;
  }
  const ReportTotals totals = totalOfSelected(state);
  // Clearing before the count is tested removes the progress box in both cases, whether the totals
  // or the message follows.
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  if (totals.count == 0) {
    showNoRecordsMatch(state);
    return;
  }
  drawLabels(state);
  drawValues(state, totals);
  waitForKey(state, 21);
}

}  // namespace korvanel
