/*
 * Draws the boxes laid over a screen: one-line messages, key prompts, the progress display, the
 * yes/no question and the empty-file notice. The drawing calls take no colour, so the colour has
 * to be set before each frame or text. A one-line box fills its top row and the two below, hence
 * the range topRow to topRow + 2 that is erased. Highlighted words are written afterwards over the
 * drawn text, so their columns depend on its exact wording.
 */
#include "ui/message_boxes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/masks.hpp"
#include "ui/menu.hpp"

namespace korvanel {
namespace {

int lengthOf(std::string_view text) {
  return static_cast<int>(text.size());
}

constexpr char kFullCell = '\xDB';    // "█"
constexpr char kShadedCell = '\xB1';  // "▒"

// Nearest whole number, halves to the even one, kept within the bar.
int barCells(double cells) {
  // In the default rounding mode 12.5 becomes 12 and 37.5 becomes 38. The lower bound matters to
  // the caller, which casts the result to an unsigned size, where a negative count would turn into
  // a huge one.
  return std::clamp(static_cast<int>(std::nearbyint(cells)), 0, 50);
}

}  // namespace

void showMessageBox(ProgramState& state, int topRow, std::string_view line) {
  clearWorkRows(state, topRow, topRow + 2);
  const BoxGeometry box{topRow, lengthOf(line) + 2, 1};
  setColour(state, ColourRole::MessageBox);
  drawBox(state, box);
  setColour(state, ColourRole::MessageBoxText);
  state.screen().write(topRow + 1, centreColumn(lengthOf(line)), line);
}

void waitForKey(ProgramState& state, int topRow) {
  // The text is 34 characters long; the width 36 and the column 23 below are worked out for it and
  // must change with it.
  const std::string text = " Strike any key to continue . . . ";
  setColour(state, ColourRole::PromptBox);
  drawBox(state, BoxGeometry{topRow, 36, 1});
  setColour(state, ColourRole::PromptBoxText);
  state.screen().write(topRow + 1, 23, text);
  state.platform.keyboard.waitKey();
  clearWorkRows(state, topRow, topRow + 2);
}

void showEscToAbort(ProgramState& state, int topRow) {
  setColour(state, ColourRole::PromptBox);
  drawBox(state, BoxGeometry{topRow, 22, 1});
  setColour(state, ColourRole::PromptBoxText);
  state.screen().write(topRow + 1, 30, " Press ESC to Abort ");
  setColour(state, ColourRole::PromptBoxHighlight);
  // ESC is the eighth character of the text that begins in column 30, so it stands at 30 + 7.
  state.screen().write(topRow + 1, 37, "ESC");
}

void openProgressBox(ProgramState& state, std::string_view title) {
  ScreenModel& screen = state.screen();
  clearWorkRows(state, 8, 16);
  setColour(state, ColourRole::MessageBox);
  drawBox(state, BoxGeometry{8, 56, 6});
  setColour(state, ColourRole::MessageBoxText);
  for (int r = 9; r <= 14; ++r) screen.write(r, 13, std::string(54, ' '));
  screen.write(9, centreColumn(lengthOf(title)), title);
  screen.write(13, 15, "├"_cp + repeatText("─"_cp, 48) + "┤"_cp);
  // The ruler above fills columns 15 to 64, the same 50 cells as the bar. This scale is one
  // character longer, which puts the middle digit of 100 under the ruler's right end.
  screen.write(14, 15, "0" + std::string(47, ' ') + "100");
  setColour(state, ColourRole::MessageBoxHighlight);
}

void updateProgress(ProgramState& state, int i, int n) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::MessageBoxHighlight);
  // An empty pass has nothing done and nothing left; show it as 0 % rather than divide.
  const float percent = n > 0 ? static_cast<float>(i) / static_cast<float>(n) * 100.0f : 0.0f;
  screen.write(11, 38, formatPercent(percent));
  const int full = n > 0 ? barCells(50.0 * i / n) : 0;
  // Rounded from the remainder, not taken as 50 - full, yet the two fit together: i = 1 of n = 4
  // gives 12.5 and 37.5, rounded to 12 and 38, 50 cells in all.
  const int shaded = n > 0 ? barCells(50.0 * (n - i) / n) : 50;
  // One byte a cell ("█" and "▒"), built without converting the glyphs on every record.
  std::string bar(static_cast<std::size_t>(full), kFullCell);
  bar.append(static_cast<std::size_t>(shaded), kShadedCell);
  screen.write(12, 15, bar);
}

bool askYesNo(ProgramState& state, int topRow, std::string_view question) {
  if (state.cautionFlag) {
    cautionTone(state);
  } else {
    promptTone(state);
  }
  state.cautionFlag = false;
  clearWorkRows(state, topRow, topRow + 2);

  const std::string line = " " + std::string(question) + " ( es/ o)? ";
  const int length = lengthOf(line);
  setColour(state, ColourRole::PromptBox);
  drawBox(state, BoxGeometry{topRow, length + 2, 1});
  setColour(state, ColourRole::PromptBoxText);
  state.screen().write(topRow + 1, centreColumn(length), line);
  setColour(state, ColourRole::PromptBoxHighlight);
  // The column just past the end of the line; the gaps left for Y and N lie 9 and 5 columns before
  // it. An eight-letter question makes a line of 20, so middle is 50, Y goes to 41 and N to 45.
  const int middle = length / 2 + 40;  // floor(L / 2 + 40) for L >= 0
  state.screen().write(topRow + 1, middle - 9, "Y");
  state.screen().write(topRow + 1, middle - 5, "N");

  bool answer = false;
  for (;;) {
    readMenuKey(state);
    const std::string& k = state.keyText;
    if (k == "Y" || k == "y" || k == key::plain(key::enter)) {
      answer = true;
      break;
    }
    if (k == "N" || k == "n" || k == key::plain(key::escape)) {
      answer = false;
      break;
    }
    errorBeep(state);
  }
  clearWorkRows(state, topRow, topRow + 2);
  return answer;
}

void showFileEmpty(ProgramState& state, std::string_view actionWords) {
  ScreenModel& screen = state.screen();
  soundWarning(state);
  setColour(state, ColourRole::WorkSpace);
  screen.clear();

  const std::string heading = "   ***  FILE IS EMPTY  ***   ";
  const std::string blank(29, ' ');
  const std::string mustAdd = " You must ADD records before ";
  const std::string youCan = " you can " + std::string(actionWords) + ". ";

  setColour(state, ColourRole::MessageBox);
  drawBox(state, BoxGeometry{8, 31, 4});
  setColour(state, ColourRole::MessageBoxText);
  screen.write(10, centreColumn(lengthOf(blank)), blank);
  screen.write(11, centreColumn(lengthOf(mustAdd)), mustAdd);
  screen.write(12, centreColumn(lengthOf(blank)), blank);
  // The length varies with actionWords, so the row was blanked to the full 29 columns first. The
  // words follow the nine characters of " you can ", hence the + 9 below.
  const int youCanColumn = centreColumn(lengthOf(youCan));
  screen.write(12, youCanColumn, youCan);

  setColour(state, ColourRole::MessageBoxHighlight);
  screen.write(11, 35, "ADD");
  screen.write(12, youCanColumn + 9, actionWords);
  screen.write(9, 25, heading);

  waitForKey(state, 18);
}

}  // namespace korvanel
