/*
 * Checks the lookup of the three companion files and the screen that ends the program when one is
 * missing. findMissingCompanionFile names the first absent file, and checkCompanionFiles either
 * returns silently or shows the problem screen, waits for a key and throws ProgramExit. The screen
 * is tested in two calls, first without a key so that it can be read, then with one to follow the
 * exit.
 */
#include "shell/companion_check.hpp"

#include "shell/startup.hpp"
#include "shell_fixture.hpp"

namespace korvanel::shelltest {
namespace {

using CompanionCheckTest = ShellTest;

TEST_F(CompanionCheckTest, ReturnsWhenAllThreeExistInAnyCase) {
  // Three different spellings, so the lookup has to ignore letter case even on a file system that
  // does not.
  tp.dir.writeFile("KORVANEL.ERR", "x");
  tp.dir.writeFile("Korvanel.Hlp", "x");
  tp.dir.writeFile("korvanel.IDX", "x");
  const auto before = snapshot();
  checkCompanionFiles(state);
  EXPECT_EQ(keys().waits(), 0);
  EXPECT_TRUE(tp.speaker.tones.empty());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(CompanionCheckTest, LooksTheFilesUpInTheirOrder) {
  struct Case {
    std::vector<std::string> present;
    std::optional<std::string_view> firstMissing;
  };
  // The order is err, hlp, idx, and the first gap decides: with only korvanel.err present both
  // others are missing, and korvanel.hlp is reported.
  const Case cases[] = {
      {{}, "korvanel.err"},
      {{"korvanel.err"}, "korvanel.hlp"},
      {{"korvanel.err", "korvanel.idx"}, "korvanel.hlp"},
      {{"korvanel.err", "korvanel.hlp"}, "korvanel.idx"},
      {{"korvanel.hlp", "korvanel.idx"}, "korvanel.err"},
      {{"korvanel.err", "korvanel.hlp", "korvanel.idx"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new platform for each case keeps the files of one case out of the next.
    testing::TestPlatform fresh;
    ProgramState s(fresh.platform);
    for (const std::string& name : c.present) fresh.dir.writeFile(name, "x");
    EXPECT_EQ(findMissingCompanionFile(s), c.firstMissing) << ::testing::PrintToString(c.present);
  }
}

TEST_F(CompanionCheckTest, AMissingFileShowsTheProblemScreenAndEndsTouchingNothing) {
  for (const char* missing : {"korvanel.err", "korvanel.hlp", "korvanel.idx"}) {
    SCOPED_TRACE(missing);
    testing::TestPlatform fresh;
    ProgramState s(fresh.platform);
    applyColourScheme(s.options, SchemeChoice::Default);
    // korvanel.cfg is not a companion file and is present in every pass, which shows that the exit
    // leaves other files alone too.
    for (const char* name : {"korvanel.err", "korvanel.hlp", "korvanel.idx", "korvanel.cfg"}) {
      if (std::string_view(name) != missing) fresh.dir.writeFile(name, "kept");
    }
    const auto before = fresh.dir.fileNames();

    // Without a key the screen stays up, as the user sees it.
    EXPECT_THROW(checkCompanionFiles(s), testing::ScriptExhausted);
    const ScreenModel& screen = fresh.screen;
    EXPECT_EQ(textAt(screen, 3, 29, 23), "***  P R O B L E M  ***") << screen.dump();
    EXPECT_TRUE(screen.cell(3, 29).blink);
    EXPECT_EQ(textAt(screen, 6, 6, 62),
              "KORVANEL cannot find all the files it needs.  Check to be sure");
    // The screen lists all three names whichever one is missing, and in an order other than that
    // of the lookup.
    EXPECT_EQ(testing::trimmedRow(screen, 9), std::string(24, ' ') + "KORVANEL.ERR");
    EXPECT_EQ(testing::trimmedRow(screen, 10), std::string(24, ' ') + "KORVANEL.IDX");
    EXPECT_EQ(testing::trimmedRow(screen, 11), std::string(24, ' ') + "KORVANEL.HLP");
    EXPECT_EQ(textAt(screen, 16, 6, 13), "OPTIONS FILE.");
    EXPECT_EQ(textAt(screen, 14, 48, 8), "KORVANEL");
    EXPECT_TRUE(textAt(screen, 21, 1, 80).find("Strike any key") != std::string::npos);

    const ColourPair text = s.options.colours[ColourRole::Text];
    const ColourPair high = s.options.colours[ColourRole::TextHighlight];
    // If the two roles shared a colour, the checks below could not tell them apart, so the test
    // stops here.
    ASSERT_NE(text, high);
    const auto colours = [&](int row, int column) {
      return ColourPair{screen.cell(row, column).foreground, screen.cell(row, column).background};
    };
    EXPECT_EQ(colours(6, 6), high);    // "KORVANEL" at the start of row 6
    EXPECT_EQ(colours(6, 15), text);   // the rest of that line
    // Column 25 is the first letter of the name, after the 24 blanks checked above.
    EXPECT_EQ(colours(10, 25), high);  // the list of files
    EXPECT_EQ(colours(14, 6), text);
    EXPECT_EQ(colours(14, 48), high);
    ASSERT_FALSE(fresh.speaker.tones.empty()) << "the aborted sound plays first";

    // Any key ends the program: status 0, screen cleared grey on black, no file touched.
    fresh.keyboard.pressExtended(key::f1);
    try {
      checkCompanionFiles(s);
      ADD_FAILURE() << "the program should have ended";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(screen.cell(12, 40).foreground, 7);
    EXPECT_EQ(screen.cell(12, 40).background, 0);
    EXPECT_EQ(testing::trimmedRow(screen, 3), "");
    EXPECT_EQ(fresh.dir.fileNames(), before);
  }
}

}  // namespace
}  // namespace korvanel::shelltest
