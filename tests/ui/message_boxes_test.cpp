/*
 * Checks the boxes that report, ask or show progress: their text and colours cell by cell, the
 * rows they erase, the keys they take and the tones they play. Boxes that wait for a key are
 * tested in two ways. With a scripted key they return and the erased rows can be examined; without
 * one the keyboard throws ScriptExhausted, which leaves the open box on the screen to be
 * inspected. The progress box needs openProgressBox before updateProgress, which fills in the
 * percentage and the bar.
 */
#include "ui/message_boxes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/frame.hpp"
#include "ui_fixture.hpp"

namespace korvanel {
namespace {

using testing::textAt;
using testing::Tone;

struct MessageBoxTest : UiFixture {};

TEST_F(MessageBoxTest, MessageBoxErasesItsRowsAndCentresTheLine) {
  // Fills columns 4 to 77, so the checks can tell erased cells from cells that were blank before.
  tp.screen.write(12, 4, std::string(74, 'x'));
  showMessageBox(state, 10, " Checking Data File . . .     ");  // 30 characters
  // The 30 characters start at column 25, which is (80 - 30) / 2. Two columns of padding and frame
  // and one blank margin on each side make the box 36 wide from column 22.
  EXPECT_EQ(textAt(tp.screen, 11, 22, 36), " ║  Checking Data File . . .      ║ ")
      << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 12, 4, 19), std::string(19, ' '));  // erased left of the box
  EXPECT_EQ(coloursAt(12, 4), (ColourPair{15, 0}));
  EXPECT_EQ(coloursAt(10, 24), (ColourPair{13, 5}));  // frame: MessageBox
  EXPECT_EQ(coloursAt(11, 25), (ColourPair{10, 5}));  // line: MessageBoxText
  // This box only reports; it must not stop for a key.
  EXPECT_EQ(tp.keyboard.waits(), 0);
}

TEST_F(MessageBoxTest, WaitForKeyTakesExactlyOneKeyThenErases) {
  tp.keyboard.pressExtended(key::f1).type("a");
  drawMainFrame(state);
  waitForKey(state, 18);
  EXPECT_EQ(tp.keyboard.pending(), 1u);  // the extended key counted as one
  // Row 17 is an untouched row of the frame, so equality means that the box is gone and the
  // frame's side borders are still in place.
  for (int r = 18; r <= 20; ++r)
    EXPECT_EQ(textAt(tp.screen, r, 1, 80), textAt(tp.screen, 17, 1, 80));
}

TEST_F(MessageBoxTest, WaitForKeyShowsItsPromptWhileWaiting) {
  // With no key scripted the wait ends the test with the screen in the exception text.
  try {
    waitForKey(state, 18);
    FAIL() << "waitForKey returned without a key";
  } catch (const testing::ScriptExhausted&) {
  }
  EXPECT_EQ(textAt(tp.screen, 19, 21, 38), "║  Strike any key to continue . . .  ║")
      << tp.screen.dump();
  EXPECT_EQ(coloursAt(19, 23), (ColourPair{11, 1}));
  EXPECT_EQ(coloursAt(18, 21), (ColourPair{9, 1}));
}

TEST_F(MessageBoxTest, EscToAbortHighlightsEsc) {
  showEscToAbort(state, 18);
  EXPECT_EQ(textAt(tp.screen, 19, 27, 26), " ║  Press ESC to Abort  ║ ") << tp.screen.dump();
  EXPECT_EQ(coloursAt(19, 36), (ColourPair{11, 1}));
  // The text starts at column 31, which puts ESC at 37 to 39.
  for (int c = 37; c <= 39; ++c) EXPECT_EQ(coloursAt(19, c), (ColourPair{14, 1}));
  EXPECT_EQ(coloursAt(19, 40), (ColourPair{11, 1}));
}

TEST_F(MessageBoxTest, ProgressBoxLayout) {
  drawMainFrame(state);
  // Rows 8-16 are erased first, also where the box does not reach.
  for (int r = 8; r <= 16; ++r) tp.screen.write(r, 4, std::string(74, 'x'));
  openProgressBox(state, " Calculating Totals . . . ");
  EXPECT_EQ(textAt(tp.screen, 8, 10, 2), " ╔") << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 8, 68, 2), "╗ ");
  EXPECT_EQ(textAt(tp.screen, 15, 11, 1), "╚");
  EXPECT_EQ(textAt(tp.screen, 16, 4, 74), std::string(74, ' '));
  EXPECT_EQ(textAt(tp.screen, 12, 4, 6), std::string(6, ' '));
  EXPECT_EQ(textAt(tp.screen, 12, 72, 6), std::string(6, ' '));
  // Erasing stops at column 77, so the main frame's right border survives.
  EXPECT_EQ(textAt(tp.screen, 12, 79, 1), "║");
  EXPECT_EQ(textAt(tp.screen, 9, 27, 26), " Calculating Totals . . . ");
  EXPECT_EQ(textAt(tp.screen, 13, 15, 50), "├" + repeated("─", 48) + "┤");
  EXPECT_EQ(textAt(tp.screen, 14, 15, 51), "0" + std::string(47, ' ') + "100");
  EXPECT_EQ(coloursAt(12, 13), (ColourPair{10, 5}));
  EXPECT_EQ(tp.screen.foreground(), 15);  // MessageBoxHighlight left set for the updates
  EXPECT_EQ(tp.screen.background(), 5);
}

TEST_F(MessageBoxTest, ProgressPercentRoundsHalvesUpAndBarRoundsHalvesToEven) {
  // The bar has 50 cells of two percent each. 1 of 8 is 12.5 percent, shown as 13, and 6.25 cells,
  // drawn as 6. 1 of 4 is exactly 12.5 cells and goes to the even 12, where rounding up would give
  // 13.
  struct Case {
    int i, n;
    const char* percent;
    int full, shaded;
  } cases[] = {
      {1, 8, " 13 %", 6, 44},   {1, 4, " 25 %", 12, 38},  {1, 3, " 33 %", 17, 33},
      {2, 3, " 67 %", 33, 17},  {3, 3, "100 %", 50, 0},   {0, 7, "  0 %", 0, 50},
      {1, 200, "  1 %", 0, 50}, {3, 200, "  2 %", 1, 49}, {5, 40, " 13 %", 6, 44},
  };
  // Opened once for all cases: each update rewrites the whole bar, also when it shrinks from 50
  // full cells to none.
  openProgressBox(state, " Test ");
  for (auto c : cases) {
    updateProgress(state, c.i, c.n);
    EXPECT_EQ(textAt(tp.screen, 11, 38, 5), c.percent) << c.i << " of " << c.n;
    EXPECT_EQ(textAt(tp.screen, 12, 15, 50), repeated("█", c.full) + repeated("▒", c.shaded))
        << c.i << " of " << c.n;
  }
  EXPECT_EQ(coloursAt(12, 15), (ColourPair{15, 5}));
}

TEST_F(MessageBoxTest, ProgressOfAnEmptyOrOverrunPassStaysInsideTheBar) {
  openProgressBox(state, " Test ");
  // An empty pass counts as nothing done: zero percent and a fully shaded bar.
  updateProgress(state, 0, 0);
  EXPECT_EQ(textAt(tp.screen, 11, 38, 5), "  0 %");
  EXPECT_EQ(textAt(tp.screen, 12, 15, 50), repeated("▒", 50));
  // 5 of 4 would be 62.5 cells. The bar stops at 50, and the 51st column read here must stay
  // blank.
  updateProgress(state, 5, 4);
  EXPECT_EQ(textAt(tp.screen, 12, 15, 51), repeated("█", 50) + " ");
}

struct YesNoCase {
  std::vector<std::string> keys;
  bool answer;
  int beeps;
};

TEST_F(MessageBoxTest, AskYesNoKeys) {
  const std::string enter = key::plain(key::enter), esc = key::plain(key::escape);
  // ENTER counts as yes and ESC as no. Other keys beep and the question goes on waiting, so the
  // last case beeps four times before "N" answers it.
  const YesNoCase cases[] = {
      {{"Y"}, true, 0},
      {{"y"}, true, 0},
      {{enter}, true, 0},
      {{"N"}, false, 0},
      {{"n"}, false, 0},
      {{esc}, false, 0},
      {{key::extended(key::f1), "y"}, true, 1},
      {{key::extended(key::down), ";", "x", " ", "N"}, false, 3 + 1},
  };
  for (const auto& c : cases) {
    tp.speaker.tones.clear();
    for (const auto& k : c.keys) tp.keyboard.press(k);
    EXPECT_EQ(askYesNo(state, 10, "Save values"), c.answer) << c.keys.size() << " keys";
    EXPECT_EQ(tp.keyboard.pending(), 0u);
    // The prompt tone sounds once when the question opens, then one beep follows for each rejected
    // key.
    std::vector<Tone> expected = {{500, 2}};
    for (int b = 0; b < c.beeps; ++b) expected.push_back({100, 4});
    EXPECT_EQ(tp.speaker.tones, expected) << c.keys.size() << " keys";
  }
}

TEST_F(MessageBoxTest, AskYesNoHighlightsYAndNForEvenAndOddLengths) {
  // start and length give the span of text between the borders; y and n are the columns of the two
  // highlighted letters. For the first question, 1 + 34 + 11 characters make 46, starting at (80 -
  // 46) / 2 = 17. The second has 35, and its start of 22.5 is cut to 22.
  struct Case {
    const char* question;
    int start, length, y, n;
  } cases[] = {
      {"Save values to Custom Options file", 17, 46, 54, 58},
      {"Confirm:  Exit KORVANEL", 22, 35, 48, 52},
  };
  for (auto c : cases) {
    try {
      askYesNo(state, 19, c.question);
      FAIL() << "askYesNo returned without a key";
    } catch (const testing::ScriptExhausted&) {
    }
    EXPECT_EQ(textAt(tp.screen, 20, c.start, c.length),
              " " + std::string(c.question) + " (Yes/No)? ")
        << tp.screen.dump();
    EXPECT_EQ(textAt(tp.screen, 20, c.start - 2, 1), "║");
    EXPECT_EQ(textAt(tp.screen, 20, c.start + c.length + 1, 1), "║");
    for (int col = c.start; col < c.start + c.length; ++col) {
      // Only the Y and the N stand out; the rest of "Yes/No" keeps the text colour.
      const bool highlighted = col == c.y || col == c.n;
      EXPECT_EQ(coloursAt(20, col), highlighted ? (ColourPair{14, 1}) : (ColourPair{11, 1}))
          << c.question << " column " << col;
    }
    EXPECT_FALSE(tp.screen.cursorVisible());
  }
}

TEST_F(MessageBoxTest, AskYesNoErasesItsRowsAfterTheAnswer) {
  drawMainFrame(state);
  tp.keyboard.type("n");
  EXPECT_FALSE(askYesNo(state, 19, "Save values to Custom Options file"));
  for (int r = 19; r <= 21; ++r) {
    EXPECT_EQ(textAt(tp.screen, r, 1, 80), textAt(tp.screen, 18, 1, 80)) << tp.screen.dump();
  }
}

TEST_F(MessageBoxTest, CautionToneOnceThenThePromptTone) {
  // The caution tone takes the place of the prompt tone, so one question never plays both. The
  // setting must be exactly "ON": the small "on" is silent.
  struct Case {
    const char* setting;
    bool caution;
    std::vector<Tone> tones;
  } cases[] = {
      {"ON", true, {{200, 4}}},
      {"ON", false, {{500, 2}}},
      {"OFF", true, {}},
      {"on", false, {}},
  };
  for (const auto& c : cases) {
    tp.speaker.tones.clear();
    state.options.soundSetting = c.setting;
    state.cautionFlag = c.caution;
    tp.keyboard.type("y");
    askYesNo(state, 10, "Purge");
    EXPECT_EQ(tp.speaker.tones, c.tones) << c.setting << " caution " << c.caution;
    // The flag is used up by one question even when sound is off, so it cannot mark the next
    // question by mistake.
    EXPECT_FALSE(state.cautionFlag);
  }
}

TEST_F(MessageBoxTest, FileEmptyNotice) {
  tp.keyboard.type("q");
  // Row 5 lies above the box, so its disappearance shows that more than the box's own rows is
  // cleared.
  tp.screen.write(5, 5, "old");
  // The word passed in becomes part of the last line and is highlighted there. That 15-character
  // line gets seven spaces on each side to fill the width of 29, which puts SORT at columns 41 to
  // 44.
  showFileEmpty(state, "SORT");
  EXPECT_EQ(tp.speaker.tones, (std::vector<Tone>{{300, 3}, {150, 3}}));
  EXPECT_EQ(tp.keyboard.pending(), 0u);
  EXPECT_EQ(textAt(tp.screen, 5, 5, 3), "   ");
  EXPECT_EQ(textAt(tp.screen, 8, 22, 35), " ╔" + repeated("═", 31) + "╗ ") << tp.screen.dump();
  EXPECT_EQ(textAt(tp.screen, 13, 23, 1), "╚");
  EXPECT_EQ(textAt(tp.screen, 9, 25, 29), "   ***  FILE IS EMPTY  ***   ");
  EXPECT_EQ(textAt(tp.screen, 10, 25, 29), std::string(29, ' '));
  EXPECT_EQ(textAt(tp.screen, 11, 25, 29), " You must ADD records before ");
  EXPECT_EQ(textAt(tp.screen, 12, 25, 29),
            std::string(7, ' ') + " you can SORT. " + std::string(7, ' '));
  EXPECT_EQ(coloursAt(9, 25), (ColourPair{15, 5}));  // heading highlighted
  EXPECT_EQ(coloursAt(11, 34), (ColourPair{10, 5}));
  EXPECT_EQ(coloursAt(11, 35), (ColourPair{15, 5}));  // ADD
  EXPECT_EQ(coloursAt(11, 38), (ColourPair{10, 5}));
  EXPECT_EQ(coloursAt(12, 40), (ColourPair{10, 5}));
  EXPECT_EQ(coloursAt(12, 41), (ColourPair{15, 5}));  // SORT
  EXPECT_EQ(coloursAt(12, 44), (ColourPair{15, 5}));
  EXPECT_EQ(coloursAt(12, 45), (ColourPair{10, 5}));
  // The key pause at row 18 was shown and erased again.
  EXPECT_EQ(textAt(tp.screen, 19, 1, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace korvanel
