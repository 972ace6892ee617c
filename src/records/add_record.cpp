/*
 * Adds a course record: checks that the data file may change and that the table has room, then
 * runs a form with start texts whose accepted input is appended to the file. The form calls back
 * into this code to draw the screen, fill the fields and save. After the append the table is sized
 * up and read again from the file, so memory follows what is on disk.
 */
#include <string>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "records/record_file.hpp"
#include "records/record_form.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

void showCapacityBox(ProgramState& state) {
  const std::string lines[] = {
      " The CEU file has reached its capacity! ",
      " Outdated or unneeded records must either be ",
      " deleted or archived before new records can ",
      " be added to the file. ",
  };
  ScreenModel& screen = state.screen();
  cautionTone(state);
  // lines[1] is the longest text with 45 characters, which makes the box 47 wide; a longer line
  // elsewhere would run past the blanked area.
  const int width = static_cast<int>(lines[1].size()) + 2;
  setColour(state, ColourRole::MessageBox);
  drawBox(state, BoxGeometry{8, width, 6});
  setColour(state, ColourRole::MessageBoxText);
  for (int row = 9; row <= 14; ++row)
    screen.write(row, centreColumn(width), std::string(static_cast<std::size_t>(width), ' '));
  for (int i = 0; i < 4; ++i) {
    screen.write(11 + i, centreColumn(static_cast<int>(lines[i].size())), lines[i]);
  }
  setColourBlinking(state, ColourRole::MessageBoxHighlight);
  constexpr std::string_view kTitle = " * * *  P R O B L E M  * * * ";
  screen.write(9, centreColumn(static_cast<int>(kTitle.size())), kTitle);
  waitForKey(state, 18);
}

void drawAddScreen(ProgramState& state) {
  drawRecordScreen(state, "ADD RECORD",
                   "Record Number " + std::to_string(state.records.recordCount() + 1));
}

CourseRecord addStartTexts() {
  return CourseRecord{" ", " ", " ", " ", "0.0", "0.0", "0.00", " ", " "};
}

// The new record goes to the end of the data file first; only once it is there does the
// table grow and take the file's records, so a failed append leaves both as they were.
void saveNewRecord(ProgramState& state, const FieldEditor& editor) {
  const CourseRecord record = recordFromForm(editor, state.options.unitsToHoursFactor);
  // Adds the record in memory without reading the file. It is only handed over here; the ordinary
  // path below gets the record through the reload instead.
  const auto takeRecord = [&] {
    state.records.entries.push_back(TableEntry{record, "", ""});
    state.dataFileEmpty = false;
  };
  if (!followUnconfirmedWrite([&] { return appendToDataFile(state, record); }, takeRecord)) return;
  resizeTable(state, state.records.recordCount() + 1);
  openProgressBox(state, " Updating CEU File . . . ");
  reloadFromDataFile(state);
  state.dataFileEmpty = false;
  soundCompleted(state);
}

}  // namespace

void addRecord(ProgramState& state) {
  if (!dataFileWritable(state)) return;
  const AutoFillReset autoFillOff(state);
  state.keepFields = false;
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  // Checked before the form opens, so nobody types a record that cannot be kept. At a capacity of
  // 500, a count of 499 still lets one in and 500 shows the box.
  if (state.records.recordCount() >= state.records.recordCapacity) {
    showCapacityBox(state);
    return;
  }

  FormScreen form;
  form.helpTopic = "ADDING RECORDS";
  form.draw = drawAddScreen;
  form.setUpFields = [](ProgramState&, FieldEditor& e) { setUpRecordFields(e, addStartTexts()); };
  form.beforeEdit = [](ProgramState& s) { s.autoFill = true; };

  FormStore store;
  store.question = StoreQuestion{"Save to CEU data file", kRecordFormTitleRow + 14};
  store.accept = acceptRecordForm;
  store.store = saveNewRecord;

  FieldEditor editor;
  runForm(state, editor, form, store);
}

}  // namespace korvanel
