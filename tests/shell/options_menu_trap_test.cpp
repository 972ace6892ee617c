/*
 * Drives the options menu through runMainMenu with scripted keys, on a state that has loaded a
 * written options file and finished start-up. A run stops when the script has no key left, and the
 * screen and the options file are then compared with what the user should find. Runs within a test
 * share one state and directory, so a later run starts at the main menu with whatever the earlier
 * one left.
 */
#include <cerrno>

#include "shell/help.hpp"
#include "shell/main_menu.hpp"
#include "shell/startup.hpp"
#include "shell_fixture.hpp"

namespace korvanel::shelltest {
namespace {

using testing::ScriptExhausted;

// The options menu from the main menu, as the running program reaches it.
class OptionsFromMainMenuTest : public ShellTest {
 protected:
  OptionsFromMainMenuTest() {
    copyCompanionFiles();
    writeOptionsFile();
    EXPECT_TRUE(loadOptions(files, state.options));
    finishStartup(state);
    state.showHelp = [](ProgramState& s) { showHelp(s); };
  }
  void runUntilScriptEnds() { EXPECT_THROW(runMainMenu(state), ScriptExhausted); }
};

TEST_F(OptionsFromMainMenuTest, ItemSixOpensTheOptionsMenuAndItsReturnComesBack) {
  for (const char* k : {"6", "p", "P"}) {
    SCOPED_TRACE(k);
    keys().type(k);
    runUntilScriptEnds();
    EXPECT_TRUE(screenShows(" O P T I O N S   M E N U ")) << screenDump();
    keys().type(k).type("6");
    runUntilScriptEnds();
    EXPECT_TRUE(screenShows(" M A I N   M E N U ")) << screenDump();
  }
}

TEST_F(OptionsFromMainMenuTest, AFailedSaveGoesToTheErrorTrapAndChangesNothing) {
  const std::string old = tp.dir.readFile("korvanel.cfg");
  // ENOSPC on the first write is the full disk, which the box reports as error 61.
  files.failAt(testing::FaultyFiles::Call::write, 1, ENOSPC);
  keys().type("6").type("2").type("10").pressPlain(key::enter);
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows(" !!!  E R R O R  !!! ")) << screenDump();
  EXPECT_TRUE(screenShows("(Report Error  61  at  5010 )")) << screenDump();
  EXPECT_EQ(state.options.unitsToHoursFactor, 0.0f);
  EXPECT_EQ(tp.dir.readFile("korvanel.cfg"), old);

  // After ESC the main menu is drawn afresh; the factor screen still shows the old value.
  keys().type("6").type("2").type("10").pressPlain(key::enter).pressPlain(key::escape);
  // The second run saves once more, so the fault is armed again.
  files.failAt(testing::FaultyFiles::Call::write, 1, ENOSPC);
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows(" M A I N   M E N U ")) << screenDump();
  keys().type("6").type("2");
  runUntilScriptEnds();
  EXPECT_EQ(textAt(tp.screen, 14, 52, 4), "0   ") << screenDump();
}

TEST_F(OptionsFromMainMenuTest, BlindKeysBringTheDefaultColoursBackFromBlackOnBlack) {
  ProgramOptions blind = state.options;
  for (auto& pair : blind.colours.roles) pair = {0, 0};
  blind.customColours = "YES";
  saveOptions(state, blind);
  // Options menu, colours menu, its item 6 and the confirming y, typed without a readable screen.
  keys().type("6").type("5").type("6").type("y");
  runUntilScriptEnds();
  ProgramOptions expected = blind;
  // Only the colour scheme is applied to the expected options, so any other setting lost in the
  // save would show as a difference in the bytes.
  applyColourScheme(expected, SchemeChoice::Default);
  EXPECT_EQ(tp.dir.readFile("korvanel.cfg"), formatOptionsFile(expected));
  EXPECT_TRUE(screenShows(" C O L O R S   M E N U ")) << screenDump();
  const Cell& border = tp.screen.cell(1, 2);
  EXPECT_EQ((ColourPair{border.foreground, border.background}), (ColourPair{1, 3}));
}

}  // namespace
}  // namespace korvanel::shelltest
