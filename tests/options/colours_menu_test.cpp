/*
 * Drives the colours menu with scripted keys and checks the screen, the saved options file, the
 * tones and the pointer. The menu loops until a leaving key is pressed, so most tests let the
 * script run dry and catch the exception that then ends the call; the state and screen keep what
 * was done up to that point. Calling the menu again starts it afresh on the same state, which lets
 * a test look at a question first and answer it in a second run.
 */
#include "options/colours_menu.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "options_fixture.hpp"
#include "ui/box.hpp"

namespace korvanel::optionstest {
namespace {

using testing::ScriptExhausted;

// Lines 26-65 of the options file for each built-in scheme: foreground then background
// of the twenty roles, Border first.
const std::array<int, 40> kDefault = {1,  3, 11, 3, 15, 4, 14, 6, 15, 0, 11, 0, 10, 0,
                                      14, 0, 15, 0, 15, 1, 14, 4, 13, 5, 10, 5, 15, 5,
                                      12, 4, 14, 4, 11, 4, 9,  1, 11, 1, 14, 1};
// Elements 2k and 2k+1 belong to role k, counting from 0: the 11, 1 at positions 4 and 5 is bright
// foreground 11 on background 1 for the third role.
const std::array<int, 40> kFirst = {1,  3, 11, 3, 11, 1, 7,  5, 15, 1, 7,  1, 14, 1,
                                    15, 1, 11, 1, 1,  3, 15, 2, 4,  6, 0,  6, 3,  6,
                                    12, 4, 14, 4, 11, 4, 0,  7, 1,  7, 11, 7};
const std::array<int, 40> kSecond = {13, 5, 11, 5, 7,  1, 0,  7, 15, 3, 1,  3, 11, 3,
                                     14, 3, 15, 3, 14, 2, 15, 7, 8,  0, 15, 0, 10, 0,
                                     12, 4, 14, 4, 11, 4, 15, 1, 11, 1, 14, 1};
const std::array<int, 40> kThird = {1,  2, 10, 2, 4,  7, 15, 1, 15, 4, 14, 4, 11, 4,
                                    10, 4, 15, 4, 11, 5, 15, 2, 13, 5, 11, 5, 14, 5,
                                    12, 0, 14, 0, 11, 0, 9,  1, 11, 1, 14, 1};
const std::array<int, 40> kFourth = {10, 6, 0,  6, 11, 1, 15, 3, 15, 2, 1,  2, 10, 2,
                                     4,  2, 0,  2, 14, 6, 10, 1, 0,  7, 11, 7, 14, 7,
                                     12, 4, 14, 4, 11, 4, 13, 5, 3,  5, 11, 5};
// Uses only the numbers 0, 7, 8 and 15, with backgrounds limited to 0 and 7.
const std::array<int, 40> kMonochrome = {0,  7, 0,  7, 15, 0, 15, 0, 15, 0, 7,  0, 15, 0,
                                         15, 0, 15, 7, 0,  7, 15, 7, 8,  7, 0,  7, 15, 7,
                                         8,  0, 7,  0, 15, 0, 15, 7, 0,  7, 15, 7};

std::vector<std::string> colourLines(const std::array<int, 40>& numbers) {
  std::vector<std::string> lines;
  for (const int n : numbers) lines.push_back(std::to_string(n));
  return lines;
}

// Both ends are included, so 26 to 65 gives the 40 lines of a scheme. The file must have that many
// lines, since fileLine does not check for a missing line end.
std::vector<std::string> fileLines(const std::string& bytes, int first, int last) {
  std::vector<std::string> lines;
  for (int n = first; n <= last; ++n) lines.push_back(fileLine(bytes, n));
  return lines;
}

struct ColoursMenuTest : OptionsFixture {
  ColoursMenuTest() {
    // A scheme that is none of the built-in ones, so every choice changes every line.
    for (auto& pair : state.options.colours.roles) pair = {7, 0};
  }
  // Running out of keys is the expected way out here; if the menu returned by itself, the missing
  // exception would fail the test.
  void runUntilScriptEnds() { EXPECT_THROW(runColoursMenu(state), ScriptExhausted); }
  // The title is 23 columns wide and centred on row 6, so this also fails when another screen or a
  // cleared one is showing.
  bool menuShown() const { return text(6, centreColumn(23), 23) == " C O L O R S   M E N U "; }
};

TEST_F(ColoursMenuTest, DrawsTitleAndEightItems) {
  runUntilScriptEnds();
  EXPECT_TRUE(menuShown()) << dump();
  expectMenuItems({
      {10, 12, "1  1", "st Color Alternate"},
      {12, 12, "2  2", "nd Color Alternate"},
      {14, 12, "3  3", "rd Color Alternate"},
      {16, 12, "4  4", "th Color Alternate"},
      {10, 48, "5  M", "onochrome (for LCD)"},
      {12, 48, "6  D", "efault Colors"},
      {14, 48, "7  C", "ustom Colors"},
      {16, 48, "8  R", "eturn to Options Menu"},
  });
  EXPECT_EQ(text(20, 21, 37), " Enter Letter or Number of Selection ");
  EXPECT_EQ(text(25, 65, 16), "ƒ1=Help│ESC=Back");
}

TEST_F(ColoursMenuTest, EachSchemeKeyAppliesSavesAndRedrawsInTheNewColours) {
  struct Case {
    std::string key;
    const std::array<int, 40>* scheme;
  };
  const Case cases[] = {
      {"1", &kFirst},      {"2", &kSecond},     {"3", &kThird},      {"4", &kFourth},
      {"5", &kMonochrome}, {"M", &kMonochrome}, {"m", &kMonochrome}, {"6", &kDefault},
      {"D", &kDefault},    {"d", &kDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Puts back a scheme that is not built in, as the choice made in the previous round is still
    // in effect.
    for (auto& pair : state.options.colours.roles) pair = {7, 0};
    state.options.customColours = "NO";
    // Without this, a choice that saved nothing could pass on the file left by the previous round.
    std::filesystem::remove(tp.dir / kOptionsFileName);
    // Taken before the choice, to prove that saving a scheme leaves the first 25 lines alone.
    const std::string before = formatOptionsFile(state.options);
    down();  // the pointer off item 1, to see the whole menu drawn again
    keys().type(c.key);
    runUntilScriptEnds();

    const std::string file = optionsFile();
    EXPECT_EQ(fileLines(file, 26, 65), colourLines(*c.scheme));
    EXPECT_EQ(fileLine(file, 66), "\"NO\"");
    EXPECT_EQ(fileLines(file, 1, 25), fileLines(before, 1, 25)) << "lines 1-25 as they were";
    EXPECT_EQ(file, formatOptionsFile(state.options)) << "the saved scheme is in effect";
    // Drawn again, in the new colours: the border, the items and the pointer on item 1.
    EXPECT_TRUE(menuShown()) << dump();
    // The expected pairs come from the scheme table, not from the state, so a menu still drawn in
    // the old colours is caught. Elements 10 and 11 are the sixth role, Text, in which the item
    // wording is drawn.
    EXPECT_EQ(coloursAt(1, 2), (ColourPair{(*c.scheme)[0], (*c.scheme)[1]}));
    EXPECT_EQ(coloursAt(10, 16), (ColourPair{(*c.scheme)[10], (*c.scheme)[11]}));
    EXPECT_EQ(state.menuPointer.item, 1);
    // The arrow stood beside item 2 after the down key; blanks here show that the redraw removed
    // it.
    EXPECT_EQ(text(12, 7, 3), "   ");
  }
}

TEST_F(ColoursMenuTest, LettersDoNotChooseTheAlternates) {
  // Items 1-4 answer to their digit only; an ordinary key the menu does not use beeps.
  for (const char* k : {"s", "n", "t", "h", "x"}) {
    SCOPED_TRACE(k);
    // Each round counts its own beeps, so the tones of the round before must go first.
    tp.speaker.tones.clear();
    keys().type(k);
    runUntilScriptEnds();
    EXPECT_EQ(beeps(), 1);
    EXPECT_FALSE(optionsFileWritten());
  }
}

TEST_F(ColoursMenuTest, TheCurrentSchemeChosenAgainIsSavedAndDrawnAgain) {
  // Makes the scheme in use equal to the one chosen, so a shortcut that skips saving when nothing
  // differs would fail.
  applyColourScheme(state.options, SchemeChoice::Default);
  down();
  keys().type("6");
  runUntilScriptEnds();
  EXPECT_EQ(fileLines(optionsFile(), 26, 65), colourLines(kDefault));
  EXPECT_EQ(state.menuPointer.item, 1) << "the menu was drawn again";
  EXPECT_EQ(tp.speaker.tones, kCompletedTune);
}

TEST_F(ColoursMenuTest, TheOverwriteQuestionIsAskedOnlyWhileCustomColoursAreInUse) {
  struct Case {
    std::string custom;
    std::string answer;  // empty: no question expected
    bool applied;
  };
  const std::string esc = key::plain(key::escape);
  const Case cases[] = {
      {"NO", "", true},    {"YES", "y", true},
      {"YES", "Y", true},  {"YES", key::plain(key::enter), true},
      {"YES", "n", false}, {"YES", "N", false},
      {"YES", esc, false},
  };
  // A case with an answer runs the menu twice. The first run stops at the open question, so its
  // box and tone can be checked; the second repeats the keys and adds the answer. A case without
  // one needs a single run, as the scheme is applied at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.custom + " " + ::testing::PrintToString(c.answer));
    for (auto& pair : state.options.colours.roles) pair = {7, 0};
    state.options.customColours = c.custom;
    // A full copy, because a refusal must leave every saved option as it was, including the custom
    // colours flag.
    const ProgramOptions before = state.options;
    std::filesystem::remove(tp.dir / kOptionsFileName);
    tp.speaker.tones.clear();

    down();  // pointer on item 2
    keys().type("5");
    runUntilScriptEnds();
    if (!c.answer.empty()) {
      EXPECT_EQ(text(20, 17, 45), " Confirm:  Overwrite Custom Colors (Yes/No)? ") << dump();
      EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{Tone{500, 2}})) << "the prompt tone only";
      EXPECT_EQ(state.menuPointer.item, 2);
      down();
      // The first run ended in an exception with the question unanswered, so the choice has to be
      // typed again before the answer.
      keys().type("5").press(c.answer);
      runUntilScriptEnds();
    } else {
      EXPECT_EQ(tp.speaker.tones, kCompletedTune) << "no question, only the completed tune";
    }
    // Applying a scheme also resets the custom flag to NO, so the next scheme choice would not ask
    // again.
    if (c.applied) {
      EXPECT_EQ(fileLines(optionsFile(), 26, 65), colourLines(kMonochrome));
      EXPECT_EQ(state.options.customColours, "NO");
      EXPECT_EQ(state.menuPointer.item, 1) << "the whole menu drawn again";
    } else {
      EXPECT_FALSE(optionsFileWritten());
      EXPECT_EQ(formatOptionsFile(state.options), formatOptionsFile(before));
      // Only the hint box is drawn again; the pointer stays on item 2.
      EXPECT_EQ(state.menuPointer.item, 2);
      EXPECT_EQ(text(12, 7, 3), "══►");
      EXPECT_EQ(text(20, 21, 37), " Enter Letter or Number of Selection ") << dump();
      EXPECT_EQ(text(21, 21, 37), " or Position Pointer and Press ENTER ");
    }
  }
}

TEST_F(ColoursMenuTest, CustomColoursOpenAndTheMenuComesBackAfresh) {
  for (const char* k : {"7", "c", "C"}) {
    SCOPED_TRACE(k);
    keys().type(k);
    runUntilScriptEnds();
    EXPECT_EQ(text(1, 33, 13), "CUSTOM COLORS") << dump();
    // Moves off item 1, so that finding the pointer there afterwards proves the menu was started
    // over.
    down();
    // Nothing is changed on the custom colours screen, so ESC leaves it without a question.
    keys().type(k).pressPlain(key::escape);
    runUntilScriptEnds();
    EXPECT_TRUE(menuShown()) << dump();
    EXPECT_EQ(state.menuPointer.item, 1);
  }
}

TEST_F(ColoursMenuTest, ReturnKeysAndEscLeave) {
  for (const std::string& k :
       {std::string("8"), std::string("r"), std::string("R"), key::plain(key::escape)}) {
    SCOPED_TRACE(::testing::PrintToString(k));
    keys().press(k);
    // No exception is expected here: the call must return by itself, having used up the one key.
    runColoursMenu(state);
    EXPECT_EQ(keys().pending(), 0u);
  }
  EXPECT_FALSE(optionsFileWritten());
}

TEST_F(ColoursMenuTest, HelpShowsTheColoursTopic) {
  keys().pressExtended(key::f1);
  runUntilScriptEnds();
  EXPECT_EQ(helpTopics, std::vector<std::string>{"COLORS MENU"});
  // The fixture's help clears the screen, so the title can only be seen if the menu was drawn
  // again.
  EXPECT_TRUE(menuShown());
}

}  // namespace
}  // namespace korvanel::optionstest
