#include "options/toggle_sound.hpp"

#include <string>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "platform/error_locations.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/frame.hpp"

namespace korvanel {

namespace {

// Only the exact text "ON" counts as on; any other setting offers to turn sound on.
struct SoundQuestion {
  std::string current;
  std::string opposite;
  std::string line;      // "Turn sound effects OFF ( es/ o)?  ", centred on row 14
  int answerColumn = 0;  // the answer field, right after the line's two closing blanks
};

SoundQuestion soundQuestion(const ProgramOptions& options) {
  SoundQuestion q;
  const bool on = options.soundSetting == "ON";
  q.current = on ? "ON" : "OFF";
  q.opposite = on ? "OFF" : "ON";
  q.line = "Turn sound effects " + q.opposite + " ( es/ o)?  ";
  q.answerColumn = static_cast<int>(q.line.size()) / 2 + 40;
  return q;
}

void drawSoundScreen(ProgramState& state) {
  const SoundQuestion q = soundQuestion(state.options);
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  setColour(state, ColourRole::TitlePrompt);
  screen.write(6, 33, "SOUND EFFECTS");
  setColour(state, ColourRole::Text);
  const std::string currently = "Sound effects are currently " + q.current;
  screen.write(11, centreColumn(static_cast<int>(currently.size())), currently);
  screen.write(14, centreColumn(static_cast<int>(q.line.size())), q.line);
  // Y and N over the blanks after "(" and before "o": the line reads (Yes/No)?
  setColour(state, ColourRole::TextHighlight);
  screen.write(14, q.answerColumn - 10, "Y");
  screen.write(14, q.answerColumn - 6, "N");
  drawEditKeysLine(state);
}

void setUpAnswerField(ProgramState& state, FieldEditor& editor) {
  editor.add("N", 1, 14, soundQuestion(state.options).answerColumn, input_class::yesNo);
}

// After help the answer comes back in capitals, as typed letters are not converted.
void restoreAnswer(ProgramState&, FieldEditor& editor) {
  restoreFieldTexts(editor);
  editor.field(1).text = upperCase(editor.field(1).text);
}

void storeAnswer(ProgramState& state, FieldEditor& editor) {
  if (upperCase(editor.field(1).text) != "Y") return;
  ProgramOptions candidate = state.options;
  candidate.soundSetting = soundQuestion(state.options).opposite;
  // Adopted before the completed tune: switching off is silent, switching on plays it.
  saveOptions(state, candidate, loc::toggleSound);
}

}  // namespace

void toggleSound(ProgramState& state) {
  FormScreen form;
  form.helpTopic = "TOGGLING SOUND ON/OFF";
  form.draw = drawSoundScreen;
  form.setUpFields = setUpAnswerField;
  form.restoreFields = restoreAnswer;
  FormStore store;  // no question: ESC leaves, ENTER and F10 decide by the answer
  store.store = storeAnswer;
  FieldEditor editor;
  runForm(state, editor, form, store);
}

}  // namespace korvanel
