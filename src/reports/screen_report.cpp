#include "reports/screen_report.hpp"

#include <string>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/record_filters.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "platform/error_locations.hpp"
#include "platform/keyboard.hpp"
#include "reports/report_pass.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/frame.hpp"
#include "ui/masks.hpp"
#include "ui/menu.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr int kPageLines = 20;  // line k of a page stands on row k + 2
constexpr std::string_view kHeading =
    "   Date            Course Name/Remarks        Units     Hours      Cost    Codes";
static_assert(kHeading.size() == 80);
constexpr std::string_view kSpaceHint = "Press SPACEBAR for Next Screen";

// The paging state of one report.
class ScreenReport {
 public:
  explicit ScreenReport(ProgramState& state) : state_(state), screen_(state.screen()) {}

  void run();

 private:
  void setUp();
  // Shows one record; false when ESC at a pause ended the report.
  bool show(const CourseRecord& record);
  // The pause between pages: true for SPACE (list area cleared), false for ESC.
  bool nextScreenPause();
  void showTotals();
  void endOfList();

  ProgramState& state_;
  ScreenModel& screen_;
  ReportTotals totals_;
  int lineCounter_ = 0;
};

void ScreenReport::setUp() {
  state_.abortFlag = false;
  setColour(state_, ColourRole::WorkSpace);
  screen_.clear();
  setColour(state_, ColourRole::TitlePrompt);
  screen_.write(1, 1, kHeading);
  screen_.write(24, centreColumn(static_cast<int>(kSpaceHint.size())), kSpaceHint);
  setColour(state_, ColourRole::Other);
  screen_.write(2, 1, reportRule());
  state_.statusKind = "NoHelp";
  drawStatusLine(state_);
  setColour(state_, ColourRole::Text);
}

bool ScreenReport::nextScreenPause() {
  setColour(state_, ColourRole::Other);
  screen_.write(lineCounter_ + 3, 1, reportRule());
  setColour(state_, ColourRole::Text);
  for (;;) {
    readMenuKey(state_);
    if (state_.keyText == key::plain(key::escape)) return false;
    if (state_.keyText == " ") {
      for (int row = 3; row <= 23; ++row) screen_.write(row, 1, std::string(80, ' '));
      lineCounter_ = 0;
      return true;
    }
    errorBeep(state_);
  }
}

bool ScreenReport::show(const CourseRecord& record) {
  const bool withRemarks = !trimBlanks(record.remarks).empty();
  const int linesNeeded = withRemarks ? 2 : 1;
  if (lineCounter_ + linesNeeded > kPageLines && !nextScreenPause()) return false;
  ++lineCounter_;
  const int row = lineCounter_ + 2;
  screen_.write(row, 1,
                record.month + "/" + record.day + "/" + record.year + "   " + record.courseName);
  // Only the first line of a page carries the dollar sign.
  const std::string_view mask =
      lineCounter_ == 1 ? "##.#     ###.#    $###.##" : "##.#     ###.#     ###.##";
  screen_.write(row, 48,
                formatWithMask(mask, {numericValue(record.units), numericValue(record.hours),
                                      numericValue(record.cost)}));
  screen_.write(row, 77, record.codes);
  if (withRemarks) {
    ++lineCounter_;
    screen_.write(lineCounter_ + 2, 16, record.remarks);
  }
  totals_.add(record);
  return true;
}

void ScreenReport::showTotals() {
  // A page of 19 or 20 used lines has no room for the framed totals: one more pause
  // first. Its ESC is not acted on; the totals then follow the list as it stands.
  if (lineCounter_ > 18) {
    nextScreenPause();
  } else {
    setColour(state_, ColourRole::Other);
    screen_.write(lineCounter_ + 3, 1, reportRule());
    ++lineCounter_;
  }
  const int row = lineCounter_ + 3;
  setColour(state_, ColourRole::Text);
  screen_.write(row, 18, "Total of       Course for");
  setColour(state_, ColourRole::TextHighlight);
  screen_.write(row, 27, formatWithMask("#,###", totals_.count));
  screen_.write(row, 45,
                formatWithMask("#,###.#  ##,###.# $$#,###.##",
                               {totals_.unitsTotal, totals_.hoursTotal, totals_.costTotal}));
  setColour(state_, ColourRole::Other);
  screen_.write(lineCounter_ + 4, 1, reportRule());
  setColour(state_, ColourRole::TitlePrompt);
  screen_.write(row, 1, "►►►"_cp);
  screen_.write(row, 78, "◄◄◄"_cp);
}

void ScreenReport::endOfList() {
  promptTone(state_);  // 500 Hz for 2 ticks, only when the sound setting is "ON"
  const std::string banner = "◄ ◄ ◄   E N D   O F   L I S T   ► ► ►"_cp;
  for (;;) {
    screen_.write(24, centreColumn(static_cast<int>(banner.size())), banner);
    readMenuKey(state_);
    if (state_.keyText == key::plain(key::escape)) return;
    errorBeep(state_);
  }
}

void ScreenReport::run() {
  setUp();
  {
    ReportFileReader reader(state_.platform.files, state_, loc::screenReport);
    while (const auto record = reader.next()) {
      if (!testRecordFilters(state_.filters, *record)) {
        // A long run of courses the filters pass over shows the report's heading and
        // stops on ESC; keys typed ahead for the pauses stay waiting.
        if (state_.platform.keyboard.takeWaitingEscape()) return;
        continue;
      }
      if (!show(*record)) return;
    }
  }
  if (totals_.count == 0) {
    soundWarning(state_);
    showMessageBox(state_, 10, " No Records Match the Selected Filters ");
    // In the colours the box left: the SPACEBAR hint goes.
    screen_.write(24, 1, std::string(80, ' '));
    waitForKey(state_, 18);
    return;
  }
  showTotals();
  endOfList();
}

}  // namespace

void showScreenReport(ProgramState& state) {
  ScreenReport(state).run();
}

}  // namespace korvanel
