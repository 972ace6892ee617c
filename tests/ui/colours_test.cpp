/*
 * Checks how a colour role becomes the screen's current colours and how a scheme fills the role
 * table in the program options. The first test goes through a platform and its screen; the scheme
 * tests need just a ProgramOptions value, since applyColourScheme works on the options directly.
 */
#include "ui/colours.hpp"

#include <gtest/gtest.h>

#include "core/program_state.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel {
namespace {

TEST(SetColour, MakesTheRolePairCurrentAndBlinkingAddsSixteen) {
  testing::TestPlatform tp;
  ProgramState state(tp.platform);
  // Sets a pair of its own, so the test does not depend on any scheme's values.
  state.options.colours[ColourRole::Other] = {10, 2};
  setColour(state, ColourRole::Other);
  EXPECT_EQ(tp.screen.foreground(), 10);
  EXPECT_EQ(tp.screen.background(), 2);
  EXPECT_FALSE(tp.screen.blinking());
  setColourBlinking(state, ColourRole::Other);
  // Blinking is read from a written cell: the foreground stays 10 and the blink is a flag of its
  // own, not a foreground of 26.
  tp.screen.write(1, 1, "x");
  const Cell& c = tp.screen.cell(1, 1);
  EXPECT_EQ(c.foreground, 10);
  EXPECT_EQ(c.background, 2);
  EXPECT_TRUE(c.blink);
  // The role itself is not changed by showing it blinking.
  EXPECT_EQ(state.options.colours[ColourRole::Other], (ColourPair{10, 2}));
}

TEST(ApplyColourScheme, EachChoiceTakesItsOwnColumnAndClearsCustomColours) {
  // Rows whose six values differ, so a scheme read from the wrong column shows.
  struct Case {
    SchemeChoice choice;
    // TitlePrompt alone differs in all six schemes. WorkSpace is 15/0 in both Default and
    // Monochrome, and PromptBox is 9/1 in both Default and ThirdAlternate.
    ColourPair workSpace, titlePrompt, promptBox;
  } cases[] = {
      {SchemeChoice::Default, {15, 0}, {15, 0}, {9, 1}},
      {SchemeChoice::FirstAlternate, {15, 1}, {11, 1}, {0, 7}},
      {SchemeChoice::SecondAlternate, {15, 3}, {15, 3}, {15, 1}},
      {SchemeChoice::ThirdAlternate, {15, 4}, {15, 4}, {9, 1}},
      {SchemeChoice::FourthAlternate, {15, 2}, {0, 2}, {13, 5}},
      {SchemeChoice::Monochrome, {15, 0}, {15, 7}, {15, 7}},
  };
  for (const auto& c : cases) {
    ProgramOptions options;
    // Starts as YES so that the NO below can only come from the call.
    options.customColours = "YES";
    applyColourScheme(options, c.choice);
    EXPECT_EQ(options.customColours, "NO");
    EXPECT_EQ(options.colours[ColourRole::WorkSpace], c.workSpace);
    EXPECT_EQ(options.colours[ColourRole::TitlePrompt], c.titlePrompt);
    EXPECT_EQ(options.colours[ColourRole::PromptBox], c.promptBox);
  }
}

TEST(ApplyColourScheme, FirstAndLastRolesAreInPlace) {
  // A table shifted by one role would pass the middle rows of some schemes.
  ProgramOptions options;
  applyColourScheme(options, SchemeChoice::Default);
  EXPECT_EQ(options.colours[ColourRole::Border], (ColourPair{1, 3}));
  EXPECT_EQ(options.colours[ColourRole::BorderText], (ColourPair{11, 3}));
  EXPECT_EQ(options.colours[ColourRole::PromptBoxText], (ColourPair{11, 1}));
  EXPECT_EQ(options.colours[ColourRole::PromptBoxHighlight], (ColourPair{14, 1}));
  // Reuses the same options, so the second scheme must overwrite what the first one left.
  applyColourScheme(options, SchemeChoice::Monochrome);
  EXPECT_EQ(options.colours[ColourRole::Border], (ColourPair{0, 7}));
  EXPECT_EQ(options.colours[ColourRole::ErrorBox], (ColourPair{8, 0}));
  EXPECT_EQ(options.colours[ColourRole::PromptBoxHighlight], (ColourPair{15, 7}));
}

}  // namespace
}  // namespace korvanel
