#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "records/record_file.hpp"
#include "records/record_form.hpp"
#include "records/record_list.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr std::string_view kListPrompt =
    "Type Letter of Record to Edit or Select with Arrow and Press ENTER";

void drawEditScreen(ProgramState& state, int recordNumber) {
  // The units-to-hours fill waits until the form has been left once, so a record's own
  // hours are not overwritten just by passing through the fields.
  state.changeMark = "OFF";
  drawRecordScreen(state, "EDIT RECORD",
                   "Editing Record Number " + std::to_string(recordNumber) + " of " +
                       std::to_string(state.records.recordCount()));
}

// The data file is written with the changed record in its place; the table takes the
// record only once the file holds it.
void saveEditedRecord(ProgramState& state, const FieldEditor& editor, int recordNumber) {
  std::vector<CourseRecord> records;
  records.reserve(state.records.entries.size());
  for (const TableEntry& entry : state.records.entries) records.push_back(entry.record);
  const auto index = static_cast<std::size_t>(recordNumber - 1);
  records.at(index) = recordFromForm(editor, state.options.unitsToHoursFactor);
  openProgressBox(state, " Updating CEU File . . . ");
  const auto store = [&] { state.records.entries[index].record = records[index]; };
  if (!followUnconfirmedWrite([&] { return rewriteDataFile(state, records); }, store)) return;
  store();
  soundCompleted(state);
}

}  // namespace

void editRecord(ProgramState& state) {
  if (!dataFileWritable(state)) return;
  if (state.dataFileEmpty) {
    showFileEmpty(state, "EDIT");
    return;
  }
  state.helpTopic = "EDITING RECORDS";
  const ListResult chosen = chooseFromRecordList(state, kListPrompt, false);
  if (chosen.kind != ListResult::Kind::OneRecord) return;
  const int i = chosen.recordNumber;

  const AutoFillReset autoFillOff(state);
  FormScreen form;
  form.helpTopic = "EDITING RECORDS";
  form.draw = [i](ProgramState& s) { drawEditScreen(s, i); };
  form.setUpFields = [i](ProgramState& s, FieldEditor& e) {
    setUpRecordFields(e, s.records.entries.at(static_cast<std::size_t>(i - 1)).record);
  };
  form.beforeEdit = [](ProgramState& s) { s.autoFill = true; };

  FormStore store;
  store.question = StoreQuestion{"Save to CEU data file", kRecordFormTitleRow + 14};
  store.accept = acceptRecordForm;
  store.store = [i](ProgramState& s, FieldEditor& e) { saveEditedRecord(s, e, i); };

  FieldEditor editor;
  runForm(state, editor, form, store);
}

}  // namespace korvanel
