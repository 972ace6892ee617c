#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/field_editor.hpp"

namespace korvanel {

struct ProgramState;

// What every form screen tells the shared form loop. A form is a table of fields plus
// a store step; this is the table part.
struct FormScreen {
  // The F1 topic; F2 and F3 always show "EDITING KEYS" and "EDITING TIPS".
  std::string helpTopic;
  // Draws the whole screen: clear, title, labels, the edit-keys line or block. Called on
  // entry and again after every help screen.
  std::function<void(ProgramState&)> draw;
  // Builds the field table on entry (the entry texts are remembered afterwards).
  std::function<void(ProgramState&, FieldEditor&)> setUpFields;
  // Puts the texts back after help. Empty: restoreFieldTexts. The sort form turns them
  // into capitals here.
  std::function<void(ProgramState&, FieldEditor&)> restoreFields;
  // Runs before every call of the editor (the record form arms the auto-fill here).
  std::function<void(ProgramState&)> beforeEdit;
  // Runs each time the editor ends, whatever the key (help keys and ESC included); true
  // keeps the form open: it has shown why, and editing resumes in place without help or
  // a redraw. The print options refuse an empty title this way. Empty: never.
  std::function<bool(ProgramState&, FieldEditor&)> keepOpen;
};

// Starts a form: keepFields off, the screen drawn, the fields set up and their entry
// texts remembered.
void openForm(ProgramState& state, FieldEditor& editor, const FormScreen& form);

// Draws the screen again with the texts kept over a help screen (keepFields on).
void redrawForm(ProgramState& state, FieldEditor& editor, const FormScreen& form);

// True for F1, F2 and F3.
bool isHelpKey(int key);

// Runs the editor on the fields as they stand, without drawing the screen first (so a
// refused save continues in place). The form's keepOpen hook sees every end of the
// editor first. F1, F2 and F3 show their help topic with the typed texts kept, redraw
// the form and edit again from field 1. Returns the key that ended
// editing otherwise: 27 (ESC), 68 (F10) or 13 (ENTER in the last field).
int editForm(ProgramState& state, FieldEditor& editor, const FormScreen& form);

// The question a form asks before it stores.
struct StoreQuestion {
  std::string question;  // e.g. "Save to CEU data file"
  int topRow = 17;
  bool askWhenUnchanged = false;  // the initial set-up asks even when nothing changed
};

enum class StoreDecision {
  Store,      // F10, or the user answered yes
  Unchanged,  // nothing changed: leave without asking
  Declined,   // the user answered no
};

// The ask-before-store step after editing ended with `endKey`: F10 stores at once;
// otherwise checkChanged (unless askWhenUnchanged) and the yes/no question.
StoreDecision decideStore(ProgramState& state, const FieldEditor& editor, int endKey,
                          const StoreQuestion& question);

// The store part of a form.
struct FormStore {
  // Empty: the form never asks; ESC leaves, F10 and ENTER store.
  std::optional<StoreQuestion> question;
  // Checks the texts before storing; false when refused (it shows why itself). Editing
  // then resumes without a redraw and the question is asked again next time. Empty:
  // always accepted.
  std::function<bool(ProgramState&, FieldEditor&)> accept;
  std::function<void(ProgramState&, FieldEditor&)> store;
};

enum class FormOutcome {
  Stored,
  Left,      // ESC on a form that never asks, or nothing changed
  Declined,  // the question was answered no
};

// The whole form protocol: open, edit with help round trips, decide, accept, store.
FormOutcome runForm(ProgramState& state, FieldEditor& editor, const FormScreen& form,
                    const FormStore& store);

}  // namespace korvanel
