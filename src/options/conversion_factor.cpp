/*
 * Lets the user edit the units-to-hours factor in a form with a single field. editConversionFactor
 * hands runForm the drawing, field and store functions. The field starts with the current factor
 * as text, and storing turns the text back into a number in a copy of the options, which goes to
 * saveOptions.
 */
#include "options/conversion_factor.hpp"

#include <string>

#include "core/numeric_text.hpp"
#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "platform/error_locations.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/frame.hpp"

namespace korvanel {

namespace {

void drawConversionFactorScreen(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  setColour(state, ColourRole::TitlePrompt);
  screen.write(4, 21, "UNITS TO HOURS AUTO CONVERSION FACTOR");
  setColour(state, ColourRole::Text);
  screen.write(7, 6, "To automatically convert CE Units to Contact Hours, enter a conversion");
  screen.write(8, 6, "factor below.  For example, a factor of 10 will automatically place 20");
  screen.write(9, 6, "in the Contact Hours field when 2 is entered in the CE Units field.");
  screen.write(11, 6, "A value of 0 disables automatic conversion.");
  // The 20 blanks start the prompt at column 26; its 24 characters end at column 49, just before
  // the field at column 52.
  screen.write(14, 6, std::string(20, ' ') + "Enter Conversion Factor:");
  drawEditKeysLine(state);
}

void setUpFactorField(ProgramState& state, FieldEditor& editor) {
  // The same short text the options file holds: "10", "1.5", ".5", "0".
  editor.add(shortestFloatText(state.options.unitsToHoursFactor), 4, 14, 52, input_class::decimal);
}

void storeFactor(ProgramState& state, FieldEditor& editor) {
  ProgramOptions candidate = state.options;
  // Fields are numbered from 1 in the order they were added. A typed "1.5" is stored as the float
  // 1.5, and "0" as 0, the value the screen gives for no conversion.
  candidate.unitsToHoursFactor = static_cast<float>(numericValue(editor.field(1).text));
  saveOptions(state, candidate, loc::conversionFactor);
}

}  // namespace

void editConversionFactor(ProgramState& state) {
  FormScreen form;
  form.helpTopic = "UNITS TO HOURS FACTOR";
  form.draw = drawConversionFactorScreen;
  form.setUpFields = setUpFactorField;
  FormStore store;  // no question: ESC leaves, ENTER and F10 store
  store.store = storeFactor;
  FieldEditor editor;
  runForm(state, editor, form, store);
}

}  // namespace korvanel
