/*
 * Asks for confirmation, counts the selected records, then reads them a second time and feeds them
 * through PrintedPages into one print job. Each page is sent as soon as it is complete, and the
 * rest follows after the pass. The progress box and the printer's wait box share the screen, so
 * the pass is told when the other has drawn over it. ESC ends the pass early but still closes the
 * job normally, while an error cancels the job and is thrown on.
 */
#include "reports/printed_report.hpp"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error_locations.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "reports/printed_pages.hpp"
#include "reports/printer_wait_box.hpp"
#include "reports/report_pass.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/frame.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr int kAnswerRow = 20;
constexpr int kAnswerColumn = 53;

std::string_view yesNo(const std::string& flag) {
  return flag == "X" ? "YES" : "NO";
}

void drawConfirmationScreen(ProgramState& state) {
  ScreenModel& screen = state.screen();
  const ProgramOptions& o = state.options;
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  setColour(state, ColourRole::TitlePrompt);
  screen.write(4, centreColumn(21), "Current Print Options");
  screen.write(7, 1, "Include on Printout:");

  setColour(state, ColourRole::Text);
  constexpr std::array<std::string_view, 6> labels = {
      "     Your Name                               CE Course Units",
      "     Your Position                           CE Course Hours",
      "     Your Employer                           CE Course Costs",
      "     Your Address                            User-Entered Codes",
      "     Phone Number                            User Remarks",
      "     'Other' Item                            Applicable Totals",
  };
  for (std::size_t i = 0; i < labels.size(); ++i)
    screen.write(9 + static_cast<int>(i), 1, labels[i]);
  screen.write(17, 1, "TITLE:");

  setColour(state, ColourRole::TextHighlight);
  // Entry i of either list belongs to row 9 + i, so the order has to follow the labels above: the
  // left words of the rows for this list, the right words for the next.
  const std::array<const std::string*, 6> left = {&o.printName,     &o.printPosition,
                                                  &o.printEmployer, &o.printAddress,
                                                  &o.printPhone,    &o.printOther};
  const std::array<const std::string*, 6> right = {&o.printUnits, &o.printHours,   &o.printCosts,
                                                   &o.printCodes, &o.printRemarks, &o.printTotals};
  for (std::size_t i = 0; i < left.size(); ++i) {
    screen.write(9 + static_cast<int>(i), 30, yesNo(*left[i]));
    screen.write(9 + static_cast<int>(i), 70, yesNo(*right[i]));
  }
  screen.write(17, 10, o.reportTitle);

  constexpr std::string_view prompt = "Begin printing ( es/ o)?  ";
  const int promptColumn = centreColumn(static_cast<int>(prompt.size()));
  setColour(state, ColourRole::Text);
  screen.write(kAnswerRow, promptColumn, prompt);
  setColour(state, ColourRole::TextHighlight);
  // The prompt has blanks at offsets 16 and 20, where the highlighted letters complete the words
  // Yes and No.
  screen.write(kAnswerRow, promptColumn + 16, "Y");
  screen.write(kAnswerRow, promptColumn + 20, "N");
  drawEditKeysLine(state);
}

// The confirmation screen; true when printing is to begin.
bool confirmPrinting(ProgramState& state) {
  FormScreen form;
  form.helpTopic = "PRINTING REPORTS";
  form.draw = drawConfirmationScreen;
  form.setUpFields = [](ProgramState&, FieldEditor& editor) {
    // The field starts out as Y, so leaving the form without typing begins the printing.
    editor.add("Y", 1, kAnswerRow, kAnswerColumn, input_class::yesNo);
  };
  // Back from help the answer is shown in capitals.
  form.restoreFields = [](ProgramState&, FieldEditor& editor) {
    restoreFieldTexts(editor);
    editor.field(1).text = upperCase(editor.field(1).text);
  };

  FieldEditor editor;
  openForm(state, editor, form);
  const int endKey = editForm(state, editor, form);
  // ESC is tested before the field is read, since the field may still hold the preset Y. After any
  // other end key, only an N holds the printing back.
  if (endKey == key::escape) return false;
  return upperCase(editor.field(1).text) != "N";
}

void showPrintingAborted(ProgramState& state) {
  soundAborted(state);
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, " ***  Printing Aborted by User  *** ");
  waitForKey(state, 18);
}

// ESC while the printer was followed: the service still has the job and prints it.
void showLeftToService(ProgramState& state) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, " No Longer Waiting: the Report Stays in the Printer's Queue ");
  waitForKey(state, 18);
}

// The report's bytes a page at a time, each page up to and with its form feed.
void writePages(PrintJob& job, std::string_view bytes) {
  while (!bytes.empty()) {
    // A tail without a form feed goes out as a piece of its own: two ended pages followed by a
    // line end make three writes. Each turn removes at least one character, so the loop ends.
    const std::size_t formFeed = bytes.find('\f');
    const std::size_t length = formFeed == std::string_view::npos ? bytes.size() : formFeed + 1;
    job.writePage(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
}

}  // namespace

void printReport(ProgramState& state) {
  if (!confirmPrinting(state)) return;

  // Counting comes before the job is begun, so a selection without records never reaches the
  // printer.
  const SelectedCount count = countSelectedRecords(state, loc::printedReportCount);
  if (count.selected == 0) {
    showNoRecordsMatch(state);
    return;
  }

  // Declared ahead of the job because beginJob is given a reference to it; the job is therefore
  // destroyed first. The job itself stands outside the try block so that the handler can cancel
  // it.
  PrinterWaitBox wait(state);
  std::unique_ptr<PrintJob> job;
  try {
    job = state.platform.printer.beginJob(wait);

    PrintedPages pages(state.printLayout, state.options,
                       formatLongDate(state, state.platform.clock.date()));
    showEscToAbort(state, 18);
    pages.startFirstPage();
    ReportTotals totals;
    openProgressBox(state, " Printing . . . ");
    // Each page goes to the printer as it ends, so the job is never held whole.
    wait.passInFront(true);
    const bool ranOut = passSelectedRecords(
        state, loc::printedReportRead, count.records, totals, [&](const CourseRecord& r) {
          pages.printRecord(r);
          const std::string finished = pages.takeFinishedPages();
          // A record that ends no page yields an empty string, and nothing is sent or redrawn for
          // it.
          if (finished.empty()) return;
          writePages(*job, finished);
          // The wait box cleared the screen when it appeared, so the abort hint and the progress
          // box both have to be drawn again.
          if (wait.drewOverPass()) {
            setColour(state, ColourRole::WorkSpace);
            state.screen().clear();
            showEscToAbort(state, 18);
            openProgressBox(state, " Printing . . . ");
          }
        });
    wait.passInFront(false);
    // After ESC the printer keeps what it was sent: the pages so far, without a closing
    // rule.
    const bool totalsPrinted = ranOut && pages.finish(totals);
    wait.forget();
    // What remains is the page being filled, or after the totals block the last page and the line
    // end behind its form feed.
    writePages(*job, pages.bytes());
    const JobEnd end = job->finish();
    // The abort is tested first, so a user who pressed ESC during the pass gets that message even
    // when the job was left to the service.
    if (!ranOut) {
      showPrintingAborted(state);
    } else if (end == JobEnd::LeftToService) {
      showLeftToService(state);
    } else if (totalsPrinted) {
      soundCompleted(state);
    }
  } catch (const KorvanelError&) {
    // The job is still null when beginJob itself failed, and then there is nothing to cancel.
    if (job) job->cancel();
    // The error box must wait for a key pressed after it is seen.
    dropWaitingKeys(state);
    throw;
  }
}

}  // namespace korvanel
