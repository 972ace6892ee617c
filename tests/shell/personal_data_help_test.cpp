/*
 * Opens help from the personal data form in the middle of typing a name and shows that the form
 * keeps the text. Two runs of editPersonalData share one state: the first ends inside the help
 * window, the second leaves it with ESC and ends in the form.
 */
#include "options/personal_data.hpp"

#include "shell/help.hpp"
#include "shell_fixture.hpp"

namespace korvanel::shelltest {
namespace {

using PersonalDataHelpTest = ShellTest;

TEST_F(PersonalDataHelpTest, F2ShowsTheEditingKeysWhereTBeepsAndTheTypedTextSurvives) {
  copyCompanionFiles();
  state.setupMode = SetupMode::No;
  state.options.fullName = "Ann Smith";
  state.showHelp = [](ProgramState& s) { showHelp(s); };
  keys().type("Bob");
  keys().pressExtended(key::f2);
  keys().type("T");
  EXPECT_THROW(editPersonalData(state), testing::ScriptExhausted);
  EXPECT_EQ(state.helpTopic, "EDITING KEYS");
  const std::string inHelp = screenDump();
  EXPECT_FALSE(screenShows("Your Full Name")) << inHelp;
  ASSERT_FALSE(tp.speaker.tones.empty());
  EXPECT_EQ(tp.speaker.tones.back(), (testing::Tone{100, 4}));

  // Back from help the form shows what was typed, and leaving asks since it changed.
  tp.speaker.tones.clear();
  keys().type("Bob");
  keys().pressExtended(key::f2);
  keys().type("t");
  keys().pressPlain(key::escape);  // leaves the help window
  EXPECT_THROW(editPersonalData(state), testing::ScriptExhausted);
  // Nine columns are read, the length of Ann Smith, so the six blanks show that nothing of the old
  // name is left behind Bob.
  EXPECT_EQ(textAt(tp.screen, 3, 44, 9), "Bob      ") << screenDump();
  EXPECT_EQ(state.options.fullName, "Ann Smith");
}

}  // namespace
}  // namespace korvanel::shelltest
