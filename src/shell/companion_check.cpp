/*
 * Looks for the supplied files one by one and, when one is absent, gives the abort sound, shows a
 * full-screen notice, waits for a key and ends the program. The search stops at the first missing
 * name. That name is not passed on: the check needs only to know that there is one.
 */
#include "shell/companion_check.hpp"

#include <array>
#include <string>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error.hpp"
#include "shell/startup.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

const std::string kFileIndent(19, ' ');

void showProblemScreen(ProgramState& state) {
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  screen.showCursor(false);

  setColourBlinking(state, ColourRole::TitlePrompt);
  screen.write(3, 29, "***  P R O B L E M  ***");

  // Every name is listed, whichever file is missing: the user is told the whole set.
  const std::array<std::string, 12> lines = {
      "KORVANEL cannot find all the files it needs.  Check to be sure",
      "the following files are in the current subdirectory:",
      "",
      kFileIndent + "KORVANEL.ERR",
      kFileIndent + "KORVANEL.IDX",
      kFileIndent + "KORVANEL.HLP",
      "",
      "",
      "To resolve the problem, try re-installing KORVANEL from your",
      "original distribution diskette.  THIS WILL NOT AFFECT YOUR CUSTOM",
      "OPTIONS FILE.",
      "",
  };
  setColour(state, ColourRole::Text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Line i stands on row 6 + i, so the twelve lines take rows 6 to 17, clear of the pause at row
    // 20.
    screen.write(6 + static_cast<int>(i), 6, lines[i]);
  }

  // Parts of the text are written again in the same cells, so these positions must follow any
  // change to the lines: row 9 is lines[3], and on row 14 the name comes after 42 characters, at
  // column 6 + 42 = 48.
  setColour(state, ColourRole::TextHighlight);
  for (int row = 9; row <= 12; ++row) screen.write(row, 6, lines[row - 6]);
  screen.write(6, 6, "KORVANEL");
  screen.write(14, 48, "KORVANEL");
}

}  // namespace

std::optional<std::string_view> findMissingCompanionFile(ProgramState& state) {
  for (std::string_view name : kCompanionFiles) {
    bool found = false;
    try {
      found = state.platform.files.exists(name);
    } catch (const KorvanelError&) {
      // A directory that cannot be searched holds nothing the program can use.
      found = false;
    }
    if (!found) return name;
  }
  return std::nullopt;
}

void checkCompanionFiles(ProgramState& state) {
  if (!findMissingCompanionFile(state)) return;
  soundAborted(state);
  showProblemScreen(state);
  waitForKey(state, 20);
  endProgram(state);
}

}  // namespace korvanel
