/*
 * Supplies what the filter forms share: a FormScreen whose draw closure paints the title, the text
 * lines and the edit-keys line, and a run that hands such a screen to runForm together with the
 * caller's accept check.
 */
#include "reports/filter_form.hpp"

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/frame.hpp"

namespace korvanel {

namespace {
constexpr int kTextColumn = 6;
}

FormScreen filterFormScreen(std::string title, int titleRow, std::vector<FormLine> lines,
                            std::string helpTopic,
                            std::function<void(ProgramState&, FieldEditor&)> setUpFields) {
  FormScreen form;
  form.helpTopic = std::move(helpTopic);
  // The closure owns the title and the lines, so the screen can be drawn again after this function
  // has returned.
  form.draw = [title = std::move(title), titleRow, lines = std::move(lines)](ProgramState& state) {
    ScreenModel& screen = state.screen();
    setColour(state, ColourRole::WorkSpace);
    screen.clear();
    setColour(state, ColourRole::TitlePrompt);
    screen.write(titleRow, centreColumn(static_cast<int>(title.size())), title);
    setColour(state, ColourRole::Text);
    for (const FormLine& line : lines) screen.write(line.row, kTextColumn, line.text);
    drawEditKeysLine(state);
  };
  form.setUpFields = std::move(setUpFields);
  return form;
}

void runFilterForm(ProgramState& state, const FormScreen& screen,
                   std::function<bool(ProgramState&, FieldEditor&)> accept) {
  FieldEditor editor;
  FormStore store;
  store.accept = std::move(accept);
  // The filter has been set by accept at this point, so storing only plays the sound.
  store.store = [](ProgramState& s, FieldEditor&) { soundCompleted(s); };
  runForm(state, editor, screen, store);
}

}  // namespace korvanel
