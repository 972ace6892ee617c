#include "options/custom_colours.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "core/colour_scheme.hpp"
#include "core/numeric_text.hpp"
#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "platform/error_locations.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/field_editor.hpp"
#include "ui/form.hpp"
#include "ui/frame.hpp"
#include "ui/masks.hpp"

namespace korvanel {

namespace {

constexpr int kRolesPerColumn = kColourRoleCount / 2;
constexpr int kFirstFieldRow = 12;

ColourRole roleOfField(int field) {
  return static_cast<ColourRole>(field - 1);
}

void drawPalette(ProgramState& state) {
  ScreenModel& screen = state.screen();
  // Raw attribute colours, not roles: each number shows what it would look like.
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      screen.setColours(foreground, background);
      screen.write(3 + background, 5 * foreground + 1,
                   formatWithMask(" ### ", 16 * background + foreground));
    }
  }
}

void drawCustomColoursScreen(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  screen.write(1, 33, "CUSTOM COLORS");
  const std::string rule = repeatText("═"_cp, ScreenModel::kColumns);
  screen.write(2, 1, rule);
  screen.write(11, 1, rule);
  drawPalette(state);
  setColour(state, ColourRole::Text);
  for (int k = 1; k <= kRolesPerColumn; ++k) {
    const int row = kFirstFieldRow - 1 + k;
    screen.write(row, 6, colourRoleLabel(roleOfField(k)));
    screen.write(row, 31, "[   ]");
    screen.write(row, 46, colourRoleLabel(roleOfField(k + kRolesPerColumn)));
    screen.write(row, 71, "[   ]");
  }
  drawEditKeysLine(state);
}

// Field k holds role k: the left column first, then the right one, so Tab walks down.
void setUpColourFields(ProgramState& state, FieldEditor& editor) {
  for (int k = 1; k <= kColourRoleCount; ++k) {
    const ColourPair& pair = state.options.colours[roleOfField(k)];
    const bool left = k <= kRolesPerColumn;
    const int row = kFirstFieldRow - 1 + (left ? k : k - kRolesPerColumn);
    editor.add(std::to_string(16 * pair.background + pair.foreground), 3, row, left ? 32 : 72,
               input_class::digits);
  }
}

// " Invalid Value for " and the role's label in an error box on rows 22-24.
void showInvalidValue(ProgramState& state, std::string_view label) {
  const std::string_view lead = " Invalid Value for ";
  const int width = static_cast<int>(lead.size() + label.size() + 1) + 2;
  const int textColumn = 41 - width / 2;
  // A wider box of an earlier refusal must not show at the edges of this one.
  clearWorkRows(state, 22, 24);
  setColour(state, ColourRole::ErrorBox);
  drawBox(state, BoxGeometry{22, width, 1});
  setColour(state, ColourRole::ErrorBoxText);
  state.screen().write(23, textColumn, lead);
  setColour(state, ColourRole::ErrorBoxHighlight);
  state.screen().write(23, textColumn + static_cast<int>(lead.size()), label);
  errorBeep(state);
}

// The fields are checked in field order; only the first bad one is named.
bool acceptColours(ProgramState& state, FieldEditor& editor) {
  for (int k = 1; k <= kColourRoleCount; ++k) {
    const double value = numericValue(editor.field(k).text);
    if (value < 0 || value > 127) {
      showInvalidValue(state, colourRoleLabel(roleOfField(k)));
      return false;
    }
  }
  return true;
}

void storeColours(ProgramState& state, FieldEditor& editor) {
  ProgramOptions candidate = state.options;
  for (int k = 1; k <= kColourRoleCount; ++k) {
    const int attribute = static_cast<int>(std::floor(numericValue(editor.field(k).text)));
    ColourPair& pair = candidate.colours[roleOfField(k)];
    pair.background = attribute / 16;
    pair.foreground = attribute - 16 * pair.background;
  }
  candidate.customColours = "YES";
  saveOptions(state, candidate, loc::customColours);
}

}  // namespace

void editCustomColours(ProgramState& state) {
  FormScreen form;
  form.helpTopic = "CUSTOM COLORS";
  form.draw = drawCustomColoursScreen;
  form.setUpFields = setUpColourFields;
  // Fields 5 and 6 are colours here, not units and hours.
  form.beforeEdit = [](ProgramState& s) { s.autoFill = false; };
  FormStore store;
  store.question = StoreQuestion{"Save changes to Custom Options file", 22};
  store.accept = acceptColours;
  store.store = storeColours;
  FieldEditor editor;
  runForm(state, editor, form, store);
}

}  // namespace korvanel
