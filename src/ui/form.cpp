/*
 * Runs a form from its first drawing to storing. runForm opens it once, then goes back and forth
 * between editForm, which edits until something other than a help key ends it, and the store step.
 * The FieldEditor carries the typed texts through the whole run, and openForm replaces it with a
 * fresh one, so opening has to come before any editing.
 */
#include "ui/form.hpp"

#include "core/program_state.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

void drawScreen(ProgramState& state, const FormScreen& form) {
  if (form.draw) form.draw(state);
}

void showHelpFor(ProgramState& state, FieldEditor& editor, const FormScreen& form, int helpKey) {
  switch (helpKey) {
    case key::f1:
      state.helpTopic = form.helpTopic;
      break;
    case key::f2:
      state.helpTopic = "EDITING KEYS";
      break;
    default:
      state.helpTopic = "EDITING TIPS";
      break;
  }
  // Done before help is shown: redrawForm later brings back the texts saved here.
  state.keepFields = true;
  saveFieldTexts(editor);
  if (state.showHelp) state.showHelp(state);
}

}  // namespace

void openForm(ProgramState& state, FieldEditor& editor, const FormScreen& form) {
  state.keepFields = false;
  drawScreen(state, form);
  // A fresh editor, so nothing from an earlier form carries over.
  editor = FieldEditor{};
  if (form.setUpFields) form.setUpFields(state, editor);
  // Forms that never ask do not need the entry texts; remembering them anyway costs
  // nothing and keeps one way of opening a form.
  rememberEntryTexts(editor);
}

void redrawForm(ProgramState& state, FieldEditor& editor, const FormScreen& form) {
  drawScreen(state, form);
  if (form.restoreFields) {
    form.restoreFields(state, editor);
  } else {
    restoreFieldTexts(editor);
  }
}

bool isHelpKey(int key) {
  return key == key::f1 || key == key::f2 || key == key::f3;
}

int editForm(ProgramState& state, FieldEditor& editor, const FormScreen& form) {
  for (;;) {
    if (form.beforeEdit) form.beforeEdit(state);
    const int endKey = editFields(state, editor);
    // Tested before the help keys, so a form that stays open also swallows F1 to F3 for that
    // round.
    if (form.keepOpen && form.keepOpen(state, editor)) continue;
    if (!isHelpKey(endKey)) return endKey;
    showHelpFor(state, editor, form, endKey);
    redrawForm(state, editor, form);
  }
}

StoreDecision decideStore(ProgramState& state, const FieldEditor& editor, int endKey,
                          const StoreQuestion& question) {
  if (endKey == key::f10) return StoreDecision::Store;
  if (!question.askWhenUnchanged && !checkChanged(state, editor)) return StoreDecision::Unchanged;
  return askYesNo(state, question.topRow, question.question) ? StoreDecision::Store
                                                             : StoreDecision::Declined;
}

FormOutcome runForm(ProgramState& state, FieldEditor& editor, const FormScreen& form,
                    const FormStore& store) {
  openForm(state, editor, form);
  for (;;) {
    const int endKey = editForm(state, editor, form);
    // With a question, ESC is no plain exit: it goes through decideStore just as ENTER does, and a
    // yes stores the texts.
    if (store.question) {
      switch (decideStore(state, editor, endKey, *store.question)) {
        case StoreDecision::Unchanged:
          return FormOutcome::Left;
        case StoreDecision::Declined:
          return FormOutcome::Declined;
        case StoreDecision::Store:
          break;
      }
    } else if (endKey == key::escape) {
      return FormOutcome::Left;
    }
    // A refused entry goes straight back into the editor: the error box stays in view
    // and the typed texts are kept.
    if (store.accept && !store.accept(state, editor)) continue;
    if (store.store) store.store(state, editor);
    return FormOutcome::Stored;
  }
}

}  // namespace korvanel
