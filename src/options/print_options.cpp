/*
 * Edits which items the printed report shows and the title above them, as twelve check boxes and a
 * text field in one form. flagsInFieldOrder ties boxes to options: set-up reads the current flags
 * through it into fields 1 to 12, and storing writes the fields back through the same order into a
 * copy, which goes to saveOptions. refuseEmptyTitle holds the form open until there is a title.
 */
#include "options/print_options.hpp"

#include <array>
#include <string>
#include <string_view>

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

// The title is added after the twelve boxes, so it is field 13; another flag would move it.
constexpr int kTitleField = 13;
// Shared by the empty-title message and the save question, two rows below the title field.
constexpr int kMessageRow = 21;

// The twelve flags in the order of the fields: down the left column, then the right.
std::array<std::string*, 12> flagsInFieldOrder(ProgramOptions& o) {
  // The pointers lead into o itself, so they are good only while o lives, and writing through them
  // changes it. The order must also match the labels drawn on the screen: the first six go left,
  // the rest right.
  return {&o.printName,  &o.printPosition, &o.printEmployer, &o.printAddress,
          &o.printPhone, &o.printOther,    &o.printUnits,    &o.printHours,
          &o.printCosts, &o.printCodes,    &o.printRemarks,  &o.printTotals};
}

void drawPrintOptionsScreen(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  setColour(state, ColourRole::TitlePrompt);
  screen.write(1, centreColumn(16), "PRINTOUT OPTIONS");
  setColour(state, ColourRole::Text);
  screen.write(4, 1,
               "Select which of the following items you wish to appear on the printed reports");
  screen.write(5, 1,
               "by placing an X in the corresponding space.  Deselect an item by removing the");
  screen.write(6, 1, "X with the SPACEBAR.");
  // The blank between the brackets is at column 34 on the left and 74 on the right, where
  // setUpPrintOptionFields places the fields.
  constexpr std::array<std::string_view, 6> boxes = {
      "     Your Name                  [ ]          CE Course Units            [ ]",
      "     Your Position              [ ]          CE Course Hours            [ ]",
      "     Your Employer              [ ]          CE Course Costs            [ ]",
      "     Your Address               [ ]          User-Entered Codes         [ ]",
      "     Phone Number               [ ]          User Remarks               [ ]",
      "     'Other' Item               [ ]          Applicable Totals          [ ]",
  };
  // The six texts go on rows 8 to 13.
  for (std::size_t i = 0; i < boxes.size(); ++i) screen.write(8 + static_cast<int>(i), 1, boxes[i]);
  screen.write(15, 1,
               "Use the space below to enter a title to appear at the top of your printed re-");
  screen.write(16, 1,
               "ports.  You can come back here and change the title any time you wish.  If you");
  screen.write(17, 1, "prefer, you may use the default title.  (The title may NOT be left blank.)");
  screen.write(19, 1, "     Title:");
  drawEditKeysLine(state);
}

void setUpPrintOptionFields(ProgramState& state, FieldEditor& editor) {
  const auto flags = flagsInFieldOrder(state.options);
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // Index 0 lands on row 8 and index 5 on row 13 of the left column; index 6, the units, starts
    // again at row 8 in the right one.
    const int row = 8 + static_cast<int>(i % 6);
    const int column = i < 6 ? 34 : 74;
    editor.add(*flags[i], 1, row, column, input_class::checkBox);
  }
  editor.add(state.options.reportTitle, 60, 19, 15, input_class::text);
}

// No way out of the form, help included, while the title is empty.
bool refuseEmptyTitle(ProgramState& state, FieldEditor& editor) {
  // The sense is the reverse of an accept function: false lets the form close, true keeps it open.
  // A title of blanks alone counts as empty.
  if (!trimBlanks(editor.field(kTitleField).text).empty()) return false;
  errorBeep(state);
  showMessageBox(state, kMessageRow, " ***  You Must Enter a Report Title  *** ");
  return true;
}

void storePrintOptions(ProgramState& state, FieldEditor& editor) {
  ProgramOptions candidate = state.options;
  // The list is taken from the copy; taken from state.options, it would change the options in
  // effect before they are saved.
  const auto flags = flagsInFieldOrder(candidate);
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // An unticked box stays as the editor returned it: empty after ENTER, a blank
    // after F10 or ESC; neither is "X", so the item is not printed.
    std::string text = editor.field(static_cast<int>(i) + 1).text;
    // A tick typed in lower case is stored as "X", so the options hold one form of it.
    if (text == "x") text = "X";
    *flags[i] = text;
  }
  // Trimming cannot leave this empty, since the form does not close on a blank title.
  candidate.reportTitle = trimBlanks(editor.field(kTitleField).text);
  saveOptions(state, candidate, loc::printOptions);
}

}  // namespace

void editPrintOptions(ProgramState& state) {
  FormScreen form;
  form.helpTopic = "ADJUSTING PRINT OPTIONS";
  form.draw = drawPrintOptionsScreen;
  form.setUpFields = setUpPrintOptionFields;
  // Set on the form and not as store.accept, because the title must hold back ESC as well as
  // storing.
  form.keepOpen = refuseEmptyTitle;

  FormStore store;
  // With false the question is not forced, so an unchanged form closes without asking.
  store.question = StoreQuestion{"Save changes to Custom Options file", kMessageRow, false};
  store.store = storePrintOptions;
  FieldEditor editor;
  runForm(state, editor, form, store);
}

}  // namespace korvanel
