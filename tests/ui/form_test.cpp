/*
 * Drives forms from a scripted keyboard and checks what is drawn, asked and stored. The fixture's
 * form and store hooks count draws and stores and record help topics, and the tests read these
 * records and the test screen once the form has ended. Keys are queued before the form starts,
 * because the editor takes them from the script while it runs. Some tests call openForm and then
 * editForm to look at editing and help alone; the others use run(), which opens the form itself
 * and goes on to the question, validation and storing.
 */
#include "ui/form.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

using testing::ScriptedKeyboard;
using testing::TestPlatform;
using testing::textAt;
using testing::trimmedRow;

// The tests look for the question text one row below this value, on screen row 18.
constexpr int kQuestionRow = 17;

// A two-field form whose drawing, help and store steps are recorded.
class FormTest : public ::testing::Test {
 protected:
  FormTest() {
    form.helpTopic = "TEST FORM";
    // Clearing first matters: the help hook writes on the same screen, and its text has to be gone
    // once the form is drawn again.
    form.draw = [this](ProgramState& s) {
      ++draws;
      s.screen().clear();
      s.screen().write(3, 4, "Name:");
      s.screen().write(5, 4, "Code:");
    };
    form.setUpFields = [](ProgramState&, FieldEditor& e) {
      // Field 1 is 10 characters wide and starts at row 3, column 12; field 2 is 5 wide at row 5.
      // That is why the tests expect texts padded with blanks, such as "Bob" followed by seven.
      e.add("Ann", 10, 3, 12, input_class::text);
      e.add("", 5, 5, 12, input_class::text);
    };
    state.showHelp = [this](ProgramState& s) {
      helpTopics.push_back(s.helpTopic);
      // Copied while help is showing, so a test can tell that the flag was set before the viewer
      // ran and not just afterwards.
      keptDuringHelp = s.keepFields;
      s.screen().clear();
      s.screen().write(1, 1, "HELP SCREEN");
    };
    store.store = [this](ProgramState&, FieldEditor& e) {
      storedName = e.field(1).text;
      ++stores;
    };
  }

  // A test that doesn't call this leaves the question unset, and its form ends without asking.
  void askBeforeStore(bool askWhenUnchanged = false) {
    store.question = StoreQuestion{"Save this form", kQuestionRow, askWhenUnchanged};
  }
  FormOutcome run() { return runForm(state, editor, form, store); }
  ScriptedKeyboard& keys() { return tp.keyboard; }

  // Has to stand before state, which is built from tp.platform; members are constructed in the
  // order of their declaration.
  TestPlatform tp;
  ProgramState state{tp.platform};
  FieldEditor editor;
  FormScreen form;
  FormStore store;
  int draws = 0;
  int stores = 0;
  std::string storedName;
  std::vector<std::string> helpTopics;
  bool keptDuringHelp = false;
};

TEST_F(FormTest, HelpRoundTripKeepsTypedTextsAndRedraws) {
  struct Case {
    int helpKey;
    std::string topic;
  };
  const std::vector<Case> cases = {
      {key::f1, "TEST FORM"}, {key::f2, "EDITING KEYS"}, {key::f3, "EDITING TIPS"}};
  for (const auto& tc : cases) {
    // The cases share one fixture, so the counter and the topics start again for each; openForm
    // puts the fields back to their first texts.
    draws = 0;
    helpTopics.clear();
    openForm(state, editor, form);
    keys().type("Bob").pressPlain(key::tab).type("x").pressExtended(tc.helpKey);
    keys().pressPlain(key::escape);
    // The help key is dealt with inside editForm, which goes on editing and returns the ESC that
    // follows.
    EXPECT_EQ(editForm(state, editor, form), key::escape);

    EXPECT_EQ(helpTopics, std::vector<std::string>{tc.topic});
    EXPECT_TRUE(keptDuringHelp);
    EXPECT_TRUE(state.keepFields);
    // One draw comes from openForm and one from the return from help.
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(editor.field(1).text, "Bob       ");
    EXPECT_EQ(editor.field(2).text, "x    ");
    // The form is back on the screen, help gone, the typed texts in their fields.
    EXPECT_EQ(trimmedRow(tp.screen, 1).find("HELP"), std::string::npos);
    EXPECT_EQ(textAt(tp.screen, 3, 4, 5), "Name:");
    EXPECT_EQ(textAt(tp.screen, 3, 12, 10), "Bob       ");
    EXPECT_EQ(textAt(tp.screen, 5, 12, 5), "x    ");
  }
}

TEST_F(FormTest, AfterHelpEditingStartsAgainAtFieldOne) {
  openForm(state, editor, form);
  // Help is called from field 2, yet the Z typed afterwards lands in field 1. That single letter
  // replaces the whole of "Ann", not just its first character.
  keys().pressPlain(key::tab).pressExtended(key::f1).type("Z").pressPlain(key::escape);
  editForm(state, editor, form);
  EXPECT_EQ(editor.field(1).text, "Z         ");
  EXPECT_EQ(editor.field(2).text, "     ");
}

TEST_F(FormTest, HelpWithoutAnInstalledViewerStillRedraws) {
  state.showHelp = nullptr;
  openForm(state, editor, form);
  keys().type("Bob").pressExtended(key::f1).pressPlain(key::escape);
  editForm(state, editor, form);
  // The second draw happens although no help was shown, and the typed text is put back as after
  // real help.
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(editor.field(1).text, "Bob       ");
}

TEST_F(FormTest, OwnRestoreStepReplacesThePlainRestore) {
  form.restoreFields = [](ProgramState&, FieldEditor& e) {
    // The hook takes the place of the plain restore, so it has to bring the texts back itself
    // before it changes them.
    restoreFieldTexts(e);
    for (auto& f : e.fields) {
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF, which a plain char can hold.
      for (char& c : f.text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  };
  openForm(state, editor, form);
  keys().type("bob").pressExtended(key::f1).pressPlain(key::escape);
  editForm(state, editor, form);
  EXPECT_EQ(editor.field(1).text, "BOB       ");
}

TEST_F(FormTest, BeforeEditRunsBeforeEveryEditorCall) {
  int calls = 0;
  form.beforeEdit = [&calls](ProgramState& s) {
    ++calls;
    s.autoFill = true;
  };
  store.accept = [&calls](ProgramState& s, FieldEditor&) {
    s.autoFill = false;
    // The first editor call ends with F2 and the second with the refused F10, when calls is 2; the
    // third brings it to 3, so the next F10 is accepted.
    return calls >= 3;
  };
  // Help, then a refused F10, then an accepted F10.
  keys().pressExtended(key::f2).pressExtended(key::f10).pressExtended(key::f10);
  EXPECT_EQ(run(), FormOutcome::Stored);
  EXPECT_EQ(calls, 3);
}

TEST_F(FormTest, LeavingWithoutChangesAsksNothing) {
  askBeforeStore();
  for (int endKey : {key::escape, key::enter}) {
    stores = 0;
    // Retyping the same name is no change; ENTER has to finish from the last field.
    keys().type("Ann");
    // The name is in field 1, so TAB moves to field 2, the last one, before ENTER is pressed.
    if (endKey == key::enter) keys().pressPlain(key::tab);
    keys().pressPlain(endKey);
    EXPECT_EQ(run(), FormOutcome::Left) << endKey;
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(state.changeMark, "NO");
    // Nothing is left over, and a question would have failed the run, since no answer is scripted
    // for it.
    EXPECT_EQ(tp.keyboard.pending(), 0u);
    EXPECT_EQ(trimmedRow(tp.screen, kQuestionRow + 1), "");
  }
}

TEST_F(FormTest, ChangedFormAsksAndTheAnswerDecides) {
  struct Case {
    std::string answer;
    FormOutcome outcome;
    int stores;
  };
  // ENTER at the question counts as yes and ESC as no; letters work in either case for yes.
  const std::vector<Case> cases = {
      {"y", FormOutcome::Stored, 1},
      {"Y", FormOutcome::Stored, 1},
      {key::plain(key::enter), FormOutcome::Stored, 1},
      {"n", FormOutcome::Declined, 0},
      {key::plain(key::escape), FormOutcome::Declined, 0},
  };
  askBeforeStore();
  // ESC and ENTER in the last field end a changed form alike: both ask.
  const std::vector<std::vector<std::string>> endings = {
      {key::plain(key::escape)}, {key::plain(key::tab), key::plain(key::enter)}};
  for (const auto& ending : endings) {
    for (const auto& tc : cases) {
      stores = 0;
      keys().type("Bob");
      for (const auto& k : ending) keys().press(k);
      keys().press(tc.answer);
      EXPECT_EQ(run(), tc.outcome) << ending.size();
      EXPECT_EQ(stores, tc.stores);
      // The mark tells that the form was changed, not that it was stored: it is YES after a
      // declined question too.
      EXPECT_EQ(state.changeMark, "YES");
      EXPECT_EQ(tp.keyboard.pending(), 0u);
    }
  }
}

TEST_F(FormTest, QuestionStandsAtItsRowWhileWaiting) {
  askBeforeStore();
  keys().type("Bob").pressPlain(key::escape);
  // No answer scripted: the wait for it fails with the screen, which shows the question.
  try {
    run();
    FAIL() << "the form did not ask";
  } catch (const testing::ScriptExhausted&) {
    EXPECT_NE(trimmedRow(tp.screen, kQuestionRow + 1).find("Save this form (Yes/No)?"),
              std::string::npos)
        << tp.screen.dump();
  }
}

TEST_F(FormTest, F10SkipsTheQuestionButNotValidation) {
  askBeforeStore();
  int checks = 0;
  // True just when the counter reaches 2, so the first check refuses and the second passes.
  // Setting the counter to 1 further down lets the next run pass at its first check.
  store.accept = [&checks](ProgramState&, FieldEditor&) { return ++checks == 2; };
  // Unchanged: F10 stores without asking. The first check refuses, editing resumes.
  keys().pressExtended(key::f10).pressExtended(key::f10);
  EXPECT_EQ(run(), FormOutcome::Stored);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(stores, 1);
  EXPECT_EQ(tp.keyboard.pending(), 0u);

  // Changed: still no question, and the store sees the typed text.
  checks = 1;
  keys().type("Bob").pressExtended(key::f10);
  EXPECT_EQ(run(), FormOutcome::Stored);
  // The count is not reset between the two runs, so 2 means one store for each.
  EXPECT_EQ(stores, 2);
  // With F10 the store step gets the text padded to the field's 10 characters; ENTER hands it over
  // trimmed, as a later test shows.
  EXPECT_EQ(storedName, "Bob       ");
  EXPECT_EQ(trimmedRow(tp.screen, kQuestionRow + 1), "");
}

TEST_F(FormTest, RefusedSaveReturnsToTheEditorWithoutRedraw) {
  askBeforeStore();
  int checks = 0;
  std::vector<int> drawsAtCheck;
  std::vector<std::string> screenAtCheck;
  store.accept = [&](ProgramState& s, FieldEditor& e) {
    ++checks;
    drawsAtCheck.push_back(draws);
    // Joins what stands at row 20 with the text of field 1. The first check writes REFUSED there
    // after this line, so the second finds it unless the form was redrawn in between.
    screenAtCheck.push_back(textAt(tp.screen, 20, 4, 7) + "|" + e.field(1).text);
    if (checks == 1) {
      s.screen().write(20, 4, "REFUSED");
      return false;
    }
    return true;
  };
  keys().type("Bob").pressPlain(key::escape).type("y");
  // Back in the editor: the typed texts stand; a change and ESC ask again.
  keys().pressExtended(key::end).type("by").pressPlain(key::escape).type("y");
  EXPECT_EQ(run(), FormOutcome::Stored);
  EXPECT_EQ(checks, 2);
  // Both checks see the single draw made when the form opened.
  EXPECT_EQ(drawsAtCheck, (std::vector<int>{1, 1}));
  EXPECT_EQ(screenAtCheck[1], "REFUSED|Bobby     ");
  EXPECT_EQ(storedName, "Bobby     ");
}

TEST_F(FormTest, InitialSetUpAsksEvenWhenNothingChanged) {
  askBeforeStore(/*askWhenUnchanged=*/true);
  keys().pressPlain(key::escape).type("n");
  // Declined, not Left, shows that the question was asked although no field was touched.
  EXPECT_EQ(run(), FormOutcome::Declined);
  keys().pressPlain(key::escape).type("y");
  EXPECT_EQ(run(), FormOutcome::Stored);
}

TEST_F(FormTest, FormThatNeverAsksLeavesOnEscAndStoresOtherwise) {
  struct Case {
    std::vector<std::string> keysToEnd;
    FormOutcome outcome;
  };
  // Without a question ESC drops the typed name, while F10 and ENTER in the last field store it.
  // The ENTER case stands last because the check after the loop reads the name it stored.
  const std::vector<Case> cases = {
      {{key::plain(key::escape)}, FormOutcome::Left},
      {{key::extended(key::f10)}, FormOutcome::Stored},
      {{key::plain(key::tab), key::plain(key::enter)}, FormOutcome::Stored},
  };
  for (const auto& tc : cases) {
    stores = 0;
    keys().type("Bob");
    for (const auto& k : tc.keysToEnd) keys().press(k);
    EXPECT_EQ(run(), tc.outcome);
    EXPECT_EQ(stores, tc.outcome == FormOutcome::Stored ? 1 : 0);
    EXPECT_EQ(tp.keyboard.pending(), 0u);
  }
  // ENTER hands the store step the trimmed text.
  EXPECT_EQ(storedName, "Bob");
}

TEST_F(FormTest, OpeningAFormStartsFreshAndRemembersEntryTexts) {
  state.keepFields = true;
  // This leftover field must go: if openForm kept it, the count below would be 3 and field 1 would
  // be "stale".
  editor.add("stale", 3, 1, 1, input_class::text);
  openForm(state, editor, form);
  EXPECT_FALSE(state.keepFields);
  ASSERT_EQ(editor.fieldCount(), 2);
  EXPECT_EQ(editor.field(1).entryText, "Ann");
  EXPECT_EQ(draws, 1);
}

// The keepOpen hook sees every end of the editor before anything else: while it holds,
// no help is shown, no question asked and nothing stored, and editing resumes without a
// redraw.
TEST_F(FormTest, KeepOpenHoldsEveryEndKeyBeforeHelpOrQuestion) {
  askBeforeStore();
  std::vector<int> seen;
  form.keepOpen = [&](ProgramState& s, FieldEditor& e) {
    seen.push_back(s.lastKey);
    return e.field(2).text.find('!') == std::string::npos;  // held until a ! is typed
  };
  keys().pressExtended(key::f1).pressPlain(key::escape).pressExtended(key::f10);
  keys().pressExtended(key::f2).pressPlain(key::tab).pressPlain(key::enter);
  // The ! has to land in field 2, the one the hook reads; from then on the hook lets go and F10
  // stores.
  keys().pressPlain(key::tab).type("!").pressExtended(key::f10);
  EXPECT_EQ(run(), FormOutcome::Stored);
  // The TABs are missing from the list because they move between fields and don't end the editor.
  // The first five ends are held; the last F10 gets through.
  EXPECT_EQ(seen,
            (std::vector<int>{key::f1, key::escape, key::f10, key::f2, key::enter, key::f10}));
  EXPECT_TRUE(helpTopics.empty());
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(stores, 1);
}

}  // namespace
}  // namespace korvanel
