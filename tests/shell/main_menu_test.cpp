/*
 * Runs the main menu on scripted keys and checks the screen, state and tones that follow. A run is
 * normally stopped by letting the script run dry: the ScriptExhausted thrown then leaves the
 * screen as it stood while waiting for the next key. Calling the menu again starts a new run on
 * the same state, so a test repeats the keys that lead to a screen before it leaves that screen. A
 * menu that must look untouched is compared with one drawn on a separate platform. The last test
 * checks the choice of the installed files' directory on real temporary directories.
 */
#include "shell/main_menu.hpp"

#include <cstring>

#include "shell/help.hpp"
#include "shell/product_info.hpp"
#include "shell/startup.hpp"
#include "shell_fixture.hpp"

namespace korvanel::shelltest {
namespace {

using testing::ScriptExhausted;

class MainMenuTest : public ShellTest {
 protected:
  MainMenuTest() {
    state.options.fullName = "Ann Smith";
    finishStartup(state);
    state.showHelp = [](ProgramState& s) { showHelp(s); };
  }

  // Runs the menu until the script ends and returns the screen as it was then.
  std::string runUntilScriptEnds() {
    // A menu that returns, or ends the program with ProgramExit, throws no ScriptExhausted and
    // fails here.
    EXPECT_THROW(runMainMenu(state), ScriptExhausted);
    return screenDump();
  }
  std::string freshMenu() {
    // A second platform keeps this picture from touching the test's own screen, keys and state. No
    // key is queued, so the run stops right after the first drawing.
    testing::TestPlatform other;
    ProgramState s(other.platform);
    // With the same options, a difference between the two dumps comes from the menu and not from
    // the settings.
    s.options = state.options;
    finishStartup(s);
    EXPECT_THROW(runMainMenu(s), ScriptExhausted);
    return other.screen.dump();
  }
  std::string rows(int first, int last) const {
    std::string out;
    for (int r = first; r <= last; ++r) out += testing::rowText(tp.screen, r) + "\n";
    return out;
  }
};

TEST_F(MainMenuTest, DrawsTheEightItemsAndPointsReportsAtTheDataFile) {
  // Starts on the archive file, so the check at the end shows that the menu itself switched back.
  state.reportFile = "korvanel.arc";
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows(" M A I N   M E N U ")) << screenDump();
  struct Item {
    int row, column;
    const char* prefix;
    const char* text;
  };
  // The first four columns hold the digit, two blanks and the letter: "1  C" fills columns 12 to
  // 15 and "EU Data File" starts in 16.
  const Item items[] = {
      {10, 12, "1  C", "EU Data File"},         {12, 12, "2  S", "election Filters"},
      {14, 12, "3  Q", "uick Totals"},          {16, 12, "4  G", "enerate Reports"},
      {10, 48, "5  A", "rchive Data"},          {12, 48, "6  P", "rogram Options"},
      {14, 48, "7  O", "rdering/Product Info"}, {16, 48, "8  E", "xit Program"},
  };
  const ColourPair high = state.options.colours[ColourRole::TextHighlight];
  for (const Item& i : items) {
    EXPECT_EQ(textAt(tp.screen, i.row, i.column, 4), i.prefix);
    // The texts are plain ASCII, so their length in bytes is also their width in columns.
    EXPECT_EQ(textAt(tp.screen, i.row, i.column + 4, static_cast<int>(std::strlen(i.text))),
              i.text);
    const Cell& c = tp.screen.cell(i.row, i.column);
    EXPECT_EQ((ColourPair{c.foreground, c.background}), high) << i.prefix;
  }
  EXPECT_TRUE(testing::trimmedRow(tp.screen, 25).ends_with("ƒ1=Help│ESC=Exit"))
      << testing::trimmedRow(tp.screen, 25);
  EXPECT_EQ(state.reportFile, "korvanel.dat");
}

TEST_F(MainMenuTest, EveryExitKeyAsksAndYesEndsTheProgram) {
  for (std::string exitKey :
       {std::string("8"), std::string("E"), std::string("e"), key::plain(key::escape)}) {
    SCOPED_TRACE(::testing::PrintToString(exitKey));
    keys().press(exitKey);
    // The script ends with the question still open, which shows that the exit key alone does not
    // end the program.
    runUntilScriptEnds();
    EXPECT_EQ(textAt(tp.screen, 20, 22, 35), " Confirm:  Exit KORVANEL (Yes/No)? ") << screenDump();
    EXPECT_TRUE(screenShows(" M A I N   M E N U ")) << "never leaves at once";

    keys().press(exitKey).type("y");
    try {
      // Leaving the program arrives as an exception, so the test process lives on and can look at
      // the status and the cleared screen.
      runMainMenu(state);
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 0);
    }
    EXPECT_TRUE(screenClearedGreyOnBlack());
  }
}

TEST_F(MainMenuTest, DecliningTheExitRedrawsTheHintAndKeepsThePointer) {
  runUntilScriptEnds();
  // The question box is drawn in row 20, over the hint, so these rows show whether it was
  // restored.
  const std::string hint = rows(19, 22);
  ASSERT_NE(hint.find("Enter Letter or Number of Selection"), std::string::npos);

  keys().pressExtended(key::right);  // item 5
  keys().pressExtended(key::down);   // item 6
  keys().pressExtended(key::down);   // item 7
  // The first ESC asks to exit and the second declines.
  keys().pressPlain(key::escape).pressPlain(key::escape);
  runUntilScriptEnds();
  EXPECT_EQ(rows(19, 22), hint);
  EXPECT_EQ(state.menuPointer.item, 7);

  // A new run starts on item 1, hence the same three moves to item 7. Enter then shows that the
  // declined question left the pointer there.
  keys().pressExtended(key::right);
  keys().pressExtended(key::down);
  keys().pressExtended(key::down);
  keys().type("e").type("n");
  keys().pressPlain(key::enter);  // on item 7: product information
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows("P R O D U C T   I N F O R M A T I O N")) << screenDump();
}

TEST_F(MainMenuTest, EnterRunsThePointersItem) {
  state.dataFileEmpty = true;
  // The opposite of the data file's flag, so the check below holds only if the menu copies it.
  state.reportFileEmpty = false;
  for (int i = 0; i < 3; ++i) keys().pressExtended(key::down);  // item 4
  keys().pressPlain(key::enter);
  runUntilScriptEnds();
  EXPECT_TRUE(state.reportFileEmpty) << "the reports are told the data file is empty";
  EXPECT_EQ(state.returnMenuName, "Main");
  EXPECT_TRUE(screenShows(" you can produce REPORTS. ")) << screenDump();

  // No item uses z, so the pointer stays on item 1 and one step up wraps to item 8.
  keys().type("z").pressExtended(key::up).pressPlain(key::enter);  // item 8 (wraps up from 1)
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows("Confirm:  Exit KORVANEL")) << screenDump();
}

TEST_F(MainMenuTest, TheReportsItemPassesTheDataFilesEmptyFlagAndTheReturnName) {
  struct Case {
    const char* key;
    bool dataFileEmpty;
  };
  for (Case c : {Case{"4", true}, Case{"G", false}, Case{"g", true}, Case{"4", false}}) {
    SCOPED_TRACE(std::string(c.key) + (c.dataFileEmpty ? " empty" : " with records"));
    state.dataFileEmpty = c.dataFileEmpty;
    // Both values start out wrong, so each case passes only if the menu sets them itself.
    state.reportFileEmpty = !c.dataFileEmpty;
    state.returnMenuName = "Archive";
    keys().type(c.key);
    runUntilScriptEnds();
    EXPECT_EQ(state.reportFileEmpty, c.dataFileEmpty);
    EXPECT_EQ(state.returnMenuName, "Main");
  }
}

TEST_F(MainMenuTest, FiltersTotalsAndReportsOpenTheirScreens) {
  struct Case {
    const char* key;
    bool dataFileEmpty;
    const char* shown;
  };
  // Q runs with an empty data file and so brings up the box that asks for records first; G runs
  // with records and reaches its menu.
  const Case cases[] = {
      {"2", false, " F I L T E R S   M E N U "},
      {"s", false, " F I L T E R S   M E N U "},
      {"Q", true, " you can calculate TOTALS. "},
      {"G", false, " R E P O R T S   M E N U "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    state.dataFileEmpty = c.dataFileEmpty;
    keys().type(c.key);
    runUntilScriptEnds();
    EXPECT_TRUE(screenShows(c.shown)) << screenDump();
    keys().pressPlain(key::escape);  // leaves the submenu or ends the box
    runUntilScriptEnds();
    EXPECT_TRUE(screenShows(" M A I N   M E N U ")) << screenDump();
  }
}

TEST_F(MainMenuTest, TheRecordItemsOpenTheirMenusAndComeBackToAFreshMenu) {
  const std::string fresh = freshMenu();
  struct Case {
    const char* key;
    const char* title;
  };
  for (Case c : {Case{"1", " C E U   F I L E   M E N U "}, Case{"c", " C E U   F I L E   M E N U "},
                 Case{"5", " A R C H I V E   M E N U "}, Case{"a", " A R C H I V E   M E N U "}}) {
    SCOPED_TRACE(c.key);
    keys().type(c.key);
    runUntilScriptEnds();
    EXPECT_TRUE(screenShows(c.title)) << screenDump();
    // The run above stopped inside the submenu. This one opens it again and leaves with ESC, so
    // the dump shows the menu after its return.
    keys().type(c.key).pressPlain(key::escape);
    EXPECT_EQ(runUntilScriptEnds(), fresh);
    EXPECT_EQ(state.reportFile, "korvanel.dat") << "the main menu reads the data file again";
  }
}

TEST_F(MainMenuTest, TheArchiveMenuOpensTheReportsMenuOnTheArchiveFile) {
  state.archiveFileEmpty = false;
  // The g is read by the archive menu, not by the main menu, so the file name, the return name and
  // the empty flag must all be those of the archive.
  keys().type("5").type("g");
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows(" R E P O R T S   M E N U ")) << screenDump();
  EXPECT_EQ(state.reportFile, "korvanel.arc");
  EXPECT_EQ(state.returnMenuName, "Archive");
  EXPECT_FALSE(state.reportFileEmpty);
}

TEST_F(MainMenuTest, AnUnknownKeyBeepsAndChangesNothing) {
  const std::string before = runUntilScriptEnds();
  // Only the tone for the X may count, not what sounded earlier.
  tp.speaker.tones.clear();
  keys().type("X");
  EXPECT_EQ(runUntilScriptEnds(), before);
  ASSERT_EQ(tp.speaker.tones.size(), 1u);
  EXPECT_EQ(tp.speaker.tones[0], (testing::Tone{100, 4}));
}

TEST_F(MainMenuTest, F1ShowsTheMainMenuTopicAndTheMenuIsDrawnAgainOnItemOne) {
  copyCompanionFiles();
  const std::string fresh = freshMenu();
  // The pointer is moved to item 2 first, so that its return to item 1 after help can be seen.
  keys().pressExtended(key::down).pressExtended(key::f1);
  runUntilScriptEnds();
  EXPECT_EQ(state.helpTopic, "MAIN MENU");
  EXPECT_FALSE(screenShows(" M A I N   M E N U ")) << "the help window covers the menu";

  // The same keys again, now with ESC to close the help window that the first run left open.
  keys().pressExtended(key::down).pressExtended(key::f1).pressPlain(key::escape);
  EXPECT_EQ(runUntilScriptEnds(), fresh);
  EXPECT_EQ(state.menuPointer.item, 1);
}

TEST_F(MainMenuTest, AFailureInAnActionIsReportedAndTheMenuIsDrawnAfresh) {
  // Without the help files F1 fails; the error box shows it and the menu comes back.
  const std::string fresh = freshMenu();
  // The companion files are not copied in this test, so opening help runs into the missing file.
  keys().pressExtended(key::f1);
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows("E R R O R")) << screenDump();
  EXPECT_TRUE(screenShows("(Report Error  53  at")) << "the help file is missing";

  keys().pressExtended(key::f1).pressPlain(key::escape);
  EXPECT_EQ(runUntilScriptEnds(), fresh);
}

TEST_F(MainMenuTest, ProductInformationNamesTheVersionAndTheDataDirectory) {
  keys().type("7");
  runUntilScriptEnds();
  EXPECT_TRUE(screenShows("KORVANEL, version 1.0.0")) << screenDump();
  // The path of a temporary directory may be long, so only its first 60 characters are looked for;
  // a shorter path is compared whole.
  EXPECT_TRUE(screenShows(tp.dir.path().string().substr(0, 60)));
  EXPECT_TRUE(screenShows("press F1"));
  for (int row = 4; row <= 23; ++row) {
    // Everything stays inside the frame, one blank column from its border.
    EXPECT_EQ(textAt(tp.screen, row, 78, 1), " ") << row << "\n" << screenDump();
  }
  const std::string fresh = freshMenu();
  // O opens the same screen as 7, and one further key, here k, leads back to the menu.
  keys().type("O").type("k");
  EXPECT_EQ(runUntilScriptEnds(), fresh);
}

}  // namespace
}  // namespace korvanel::shelltest

namespace korvanel::shelltest {
namespace {

TEST(InstalledFilesDirectory, FollowsTheProgramWhereItsShareDirectoryIsBesideIt) {
  const std::string fromProgram = "../../share/korvanel";
  const std::string builtIn = "/usr/local/share/korvanel";
  testing::TempDirectory prefix;  // an install moved, or packaged under another prefix
  std::filesystem::create_directories(prefix / "libexec" / "korvanel");
  std::filesystem::create_directories(prefix / "share" / "korvanel");
  // The relative path is taken from the program's directory: two steps up from libexec/korvanel is
  // the prefix, and share/korvanel lies below it. The program file itself is not created, so the
  // answer cannot depend on its existence.
  const std::string moved = (prefix / "libexec" / "korvanel" / "korvanel").string();
  EXPECT_EQ(installedFilesDirectory(moved, fromProgram, builtIn),
            (prefix / "share" / "korvanel").string());

  testing::TempDirectory bare;  // a program copied somewhere without its files
  // Two steps up from a/b there is no share/korvanel, so the built-in path must be returned.
  std::filesystem::create_directories(bare / "a" / "b");
  EXPECT_EQ(installedFilesDirectory((bare / "a" / "b" / "korvanel").string(), fromProgram, builtIn),
            builtIn);
  // An unknown program path gives no place to start from and also falls back to the built-in one.
  EXPECT_EQ(installedFilesDirectory("", fromProgram, builtIn), builtIn);
}

}  // namespace
}  // namespace korvanel::shelltest
