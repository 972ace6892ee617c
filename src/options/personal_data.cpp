/*
 * Edits the user's name, employment and contact details in a ten-field form, and builds the city
 * line from the stored parts. editPersonalData gives runForm the drawing, field, check and store
 * functions, then translates the form's outcome for the caller. Storing fills a copy of the
 * options from the fields and passes it to the caller's save hook or, without one, to saveOptions.
 */
#include "options/personal_data.hpp"

#include <string>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error_locations.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/frame.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

void drawPersonalDataScreen(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  setColour(state, ColourRole::TitlePrompt);
  screen.write(1, centreColumn(13), "PERSONAL DATA");
  setColour(state, ColourRole::Text);
  screen.write(3, 12, "Your Full Name  (Required):");
  screen.write(5, 12, "Employment  (Optional):");
  screen.write(7, 17, "Position:");
  screen.write(8, 17, "Employer:");
  screen.write(10, 12, "Contact Information  (Optional):");
  screen.write(12, 17, "Street:");
  screen.write(13, 17, "Box/Apt.:");
  // The gaps hold the fields: the 20-character city starts at column 23 and reaches 42, and the
  // state takes columns 51 and 52. Moving a label means moving its field in
  // setUpPersonalDataFields.
  screen.write(14, 17, "City:                      State:    Zip:");
  screen.write(16, 17, "Phone:                  Other:");
  drawEditKeysHelp(state);
}

// The order of the add calls numbers the fields from 1, and storePersonalData reads them back by
// number: the state is 7, the zip 8. A field inserted here shifts the numbers of those after it.
void setUpPersonalDataFields(ProgramState& state, FieldEditor& editor) {
  const ProgramOptions& o = state.options;
  editor.add(o.fullName, 25, 3, 44, input_class::text);
  editor.add(o.position, 40, 7, 29, input_class::text);
  editor.add(o.employer, 40, 8, 29, input_class::text);
  editor.add(o.street, 40, 12, 29, input_class::text);
  editor.add(o.boxApt, 40, 13, 29, input_class::text);
  editor.add(o.city, 20, 14, 23, input_class::text);
  editor.add(o.state, 2, 14, 51, input_class::letters);
  editor.add(o.zip, 10, 14, 59, input_class::zipCode);
  editor.add(o.phone, 14, 16, 25, input_class::text);
  editor.add(o.otherInfo, 20, 16, 49, input_class::text);
}

// The message stays on rows 18-20 while the user goes on editing.
bool requireName(ProgramState& state, FieldEditor& editor) {
  // A name of blanks alone trims to nothing and is refused like an empty one.
  if (!trimBlanks(editor.field(1).text).empty()) return true;
  errorBeep(state);
  showMessageBox(state, 18, " ***  You Must Supply Your Name  *** ");
  return false;
}

// Texts are stored without surrounding blanks, so a field of blanks becomes an empty option, which
// cityLine relies on for the city. State, zip and phone are also put in capitals: "nv" is stored
// as "NV".
void storePersonalData(ProgramOptions& o, const FieldEditor& editor) {
  o.fullName = trimBlanks(editor.field(1).text);
  o.position = trimBlanks(editor.field(2).text);
  o.employer = trimBlanks(editor.field(3).text);
  o.street = trimBlanks(editor.field(4).text);
  o.boxApt = trimBlanks(editor.field(5).text);
  o.city = trimBlanks(editor.field(6).text);
  o.state = upperCase(trimBlanks(editor.field(7).text));
  o.zip = upperCase(trimBlanks(editor.field(8).text));
  o.phone = upperCase(trimBlanks(editor.field(9).text));
  o.otherInfo = trimBlanks(editor.field(10).text);
}

}  // namespace

// "Reno", "NV" and "89501" give "Reno, NV  89501". The city alone decides whether there is a line:
// with state and zip empty, "Reno" still gets its comma and three blanks.
std::string cityLine(const ProgramOptions& options) {
  if (options.city.empty()) return {};
  return options.city + ", " + options.state + "  " + options.zip;
}

PersonalDataResult editPersonalData(ProgramState& state, const OptionsSave& save) {
  // Read once before the form runs, so the forced question and the meaning of a "no" go by the
  // same mode.
  const bool setup = state.setupMode == SetupMode::Setup;
  FormScreen form;
  form.helpTopic = "UPDATING PERSONAL DATA";
  form.draw = drawPersonalDataScreen;
  form.setUpFields = setUpPersonalDataFields;

  FormStore store;
  // The set-up always asks, also when nothing changed.
  store.question = StoreQuestion{"Save values to Custom Options file", 18, setup};
  store.accept = requireName;
  // Capturing save by reference is enough, even for the default argument, as store does not
  // outlive this call.
  store.store = [&save](ProgramState& s, FieldEditor& editor) {
    // Starting from the current options keeps the settings this form does not show.
    ProgramOptions candidate = s.options;
    storePersonalData(candidate, editor);
    // An empty std::function tests false, so a caller that passes no hook gets the ordinary save.
    if (save) {
      save(s, candidate);
    } else {
      saveOptions(s, candidate, loc::personalData);
    }
  };
  FieldEditor editor;
  switch (runForm(state, editor, form, store)) {
    case FormOutcome::Stored:
      return PersonalDataResult::Saved;
    case FormOutcome::Declined:
      // Outside the set-up a "no" is reported just like leaving an unchanged form.
      return setup ? PersonalDataResult::Declined : PersonalDataResult::Left;
    case FormOutcome::Left:
      break;
  }
  return PersonalDataResult::Left;
}

}  // namespace korvanel
