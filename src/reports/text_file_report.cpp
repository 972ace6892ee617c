#include "reports/text_file_report.hpp"

#include <array>
#include <optional>
#include <utility>

#include "core/numeric_text.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "platform/error_locations.hpp"
#include "platform/keyboard.hpp"
#include "reports/report_pass.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/fit_path.hpp"
#include "ui/form.hpp"
#include "ui/frame.hpp"
#include "ui/masks.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kColumnHeading =
    "   Date            Course Name/Remarks         Units    Hours     $ Cost   Codes";
// The heading must be as wide as the 80-cell rules above and below it.
static_assert(kColumnHeading.size() == 80);

constexpr int kNameRow = 15;
constexpr int kTextColumn = 6;
// Row 12 reads "directory of " + path + "." from column 6 and must end by column 80.
constexpr int kPathRoom = 80 - (kTextColumn + 13);

std::string rule() {
  return reportRule() + std::string(kLineEnd);
}

// The pieces of the text file, each ending in CR LF.
std::string textReportHeading(const ProgramState& state, std::string_view longDate) {
  std::string first = state.options.fullName;
  placeAt(first, 36, "KORVANEL");
  // The date ends in column 79: one of 16 characters starts at column 64.
  placeAt(first, 80 - static_cast<int>(longDate.size()), longDate);

  const std::string_view file = state.reportFile;
  // Only the last three characters decide, in lower case. The size test comes first because a
  // shorter name would make the start position wrap round and substr throw.
  const bool archive = file.size() >= 3 && file.substr(file.size() - 3) == "arc";
  std::string fileLine = "     File:";
  placeAt(fileLine, 25, archive ? "Archive" : "Data");
  std::string codeLine = "     Code Filter:";
  placeAt(codeLine, 25, state.filters.codeFilterText);
  std::string dateLine = "     Date Filter:";
  placeAt(dateLine, 25, state.filters.dateFilterText);

  std::string heading;
  for (const std::string& line : {first, std::string(), std::string()}) {
    heading.append(line).append(kLineEnd);
  }
  heading += rule();
  for (const std::string& line : {fileLine, codeLine, dateLine}) {
    heading.append(line).append(kLineEnd);
  }
  heading += rule();
  heading.append(kColumnHeading).append(kLineEnd);
  heading += rule();
  return heading;
}

// The record's line and, when it has remarks, their line, appended to `line` (empty on
// entry: columns count from its start), which the caller reuses from record to record.
void appendTextReportRecord(std::string& line, const CourseRecord& record) {
  line.append(record.month).append("/").append(record.day).append("/").append(record.year);
  line.append("   ").append(record.courseName);
  placeAt(line, 49,
          formatWithMask(
              "##.#    ###.#    ###.##",
              {numericValue(record.units), numericValue(record.hours), numericValue(record.cost)}));
  placeAt(line, 77, record.codes);
  line.append(kLineEnd);
  if (!trimBlanks(record.remarks).empty()) {
    line.append(13, ' ').append(record.remarks).append(kLineEnd);
  }
}

std::string textReportTotals(const ReportTotals& totals) {
  std::string block = rule();
  // The masks are padded so that the four figures end in the same column; a changed label needs
  // its blanks adjusted.
  block.append(formatWithMask("     Total Courses:                   #,###", totals.count))
      .append(kLineEnd);
  block.append(formatWithMask("     Total Units:                   #,###.#", totals.unitsTotal))
      .append(kLineEnd);
  block.append(formatWithMask("     Total Hours:                  ##,###.#", totals.hoursTotal))
      .append(kLineEnd);
  block.append(formatWithMask("     Total Cost:                 $##,###.##", totals.costTotal))
      .append(kLineEnd);
  block += rule();
  return block;
}

// The report's bytes as they go into the file: the CP437 text as it is, or mapped to UTF-8,
// a piece at a time.
class ReportWriter {
 public:
  ReportWriter(const ProgramState& state, FileSink& sink)
      : utf8_(state.reportEncoding == ReportEncoding::utf8), sink_(sink) {}

  void write(std::string_view cp437Text) {
    if (!utf8_) {
      sink_.write(cp437Text);
      return;
    }
    mapped_.clear();
    cp437::appendDocumentUtf8(mapped_, cp437Text);
    sink_.write(mapped_);
  }
  void flush() { sink_.flush(); }

 private:
  bool utf8_;
  FileSink& sink_;
  std::string mapped_;
};

FormScreen fileNameScreen(const std::string& directory) {
  FormScreen form;
  form.helpTopic = "SAVING REPORTS TO TEXT FILE";
  // The directory is captured by copy because the form outlives the caller's temporary string.
  form.draw = [directory](ProgramState& state) {
    ScreenModel& screen = state.screen();
    setColour(state, ColourRole::WorkSpace);
    screen.clear();
    setColour(state, ColourRole::TitlePrompt);
    screen.write(6, 31, "SAVE TO TEXT FILE");
    setColour(state, ColourRole::Text);
    screen.write(9, kTextColumn,
                 "Enter the name of the file where you wish the text file to be saved.");
    screen.write(10, kTextColumn,
                 "The default filename is KORVANEL.TXT.  If you prefer to change this,");
    screen.write(11, kTextColumn,
                 "type a new filename below.  The file will be placed in the KORVANEL");
    screen.write(12, kTextColumn, "directory of " + directory + ".");
    // The blanks leave room for the fields of setUpFields: the name in columns 39 to 46, the point
    // at 47, the extension from 48 to 50.
    screen.write(kNameRow, kTextColumn, std::string(22, ' ') + "Filename:          .");
    setColour(state, ColourRole::TextHighlight);
    screen.write(10, 30, "KORVANEL.TXT");
    // Written again over the plain text, now highlighted. The words before it take 13 characters,
    // so the path starts at column 19; one of 61 characters ends at 79 and leaves column 80 for
    // the full stop.
    screen.write(12, kTextColumn + 13, directory);
    drawEditKeysLine(state);
  };
  form.setUpFields = [](ProgramState&, FieldEditor& editor) {
    editor.add("KORVANEL", 8, kNameRow, 39, input_class::fileName);
    editor.add("TXT", 3, kNameRow, 48, input_class::fileName);
  };
  return form;
}

// The name form until a name is accepted: the name in capitals, or nothing after ESC.
std::optional<std::string> askFileName(ProgramState& state) {
  FieldEditor editor;
  const FormScreen form = fileNameScreen(fitPath(state.platform.files.directoryPath(), kPathRoom));
  openForm(state, editor, form);
  for (;;) {
    if (editForm(state, editor, form) == key::escape) return std::nullopt;
    // The fields keep the texts as they are used, in capitals and trimmed.
    FormField& name = editor.field(1);
    FormField& extension = editor.field(2);
    name.text = upperCase(trimBlanks(name.text));
    extension.text = upperCase(trimBlanks(extension.text));
    if (isReservedReportName(name.text, extension.text)) {
      errorBeep(state);
      showMessageBox(state, 18, " ***  File In Use by KORVANEL *** ");
      continue;
    }
    // Without a name part (or with a pasted one that starts with a dot) the file would
    // be hidden from the user's own listings, such as .TXT.
    if (name.text.empty() || name.text.front() == '.') {
      errorBeep(state);
      showMessageBox(state, 18, " ***  You Must Enter a File Name  *** ");
      continue;
    }
    const std::string fileName = name.text + "." + extension.text;
    if (state.platform.files.exists(fileName) &&
        !askYesNo(state, 18, "File Already Exists - Overwrite")) {
      continue;
    }
    return fileName;
  }
}

// Writes the file as its lines are made, into the temporary file that takes its place at
// the end: a name the file system refuses, a read-only file or a full disk is told as the
// file is created, before the records are read; any failure leaves the old file whole.
// ESC keeps the heading and the records so far, in the file's place as well.
void writeTextFile(ProgramState& state, const std::string& fileName, int recordCount) {
  bool completed = false;
  state.platform.files.replaceStreamed(fileName, loc::textFileWrite, [&](FileSink& sink) {
    ReportWriter out(state, sink);
    out.write(textReportHeading(state, formatLongDate(state, state.platform.clock.date())));
    out.flush();
    ReportTotals totals;
    setColour(state, ColourRole::WorkSpace);
    state.screen().clear();
    showEscToAbort(state, 18);
    openProgressBox(state, " Creating Text File . . . ");
    std::string line;
    completed = passSelectedRecords(state, loc::textFileRead, recordCount, totals,
                                    [&](const CourseRecord& r) {
                                      line.clear();
                                      appendTextReportRecord(line, r);
                                      out.write(line);
                                    });
    if (completed) out.write(textReportTotals(totals));
  });

  if (!completed) {
    soundAborted(state);
    setColour(state, ColourRole::WorkSpace);
    state.screen().clear();
    showMessageBox(state, 10, " ***  Process Aborted by User  *** ");
    waitForKey(state, 18);
    return;
  }
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  soundCompleted(state);
  showMessageBox(state, 10, " Text File Created as " + fileName + " ");
  waitForKey(state, 18);
}

}  // namespace

bool isReservedReportName(std::string_view namePart, std::string_view extension) {
  static constexpr std::array<std::string_view, 9> kReserved = {"EXE", "ERR", "IDX", "HLP", "CFG",
                                                                "DAT", "ARC", "BAK", "JNL"};
  if (upperCase(trimBlanks(namePart)) != "KORVANEL") return false;
  const std::string ext = upperCase(trimBlanks(extension));
  for (std::string_view reserved : kReserved) {
    if (ext == reserved) return true;
  }
  return false;
}

void saveReportAsText(ProgramState& state) {
  const auto fileName = askFileName(state);
  if (!fileName) return;
  const SelectedCount count = countSelectedRecords(state, loc::textFileRead);
  // Returning here leaves an existing file as it was, even after the user agreed to overwrite it.
  if (count.selected == 0) {
    showNoRecordsMatch(state);
    return;
  }
  // The count of all records is passed on, not of the selected ones, because the progress bar
  // moves with each record read.
  writeTextFile(state, *fileName, count.records);
}

}  // namespace korvanel
