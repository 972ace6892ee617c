#include "shell/initial_setup.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "options/personal_data.hpp"
#include "platform/error.hpp"
#include "shell/startup.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

void drawSetupScreen(ProgramState& state) {
  const std::array<std::string, 8> lines = {
      std::string(19, ' ') + "I N I T I A L   S E T U P",
      "Before using KORVANEL, you must enter certain informa-",
      "tion to assist in processing your data.",
      "",
      "Please complete the requested data on the next screen.  You may",
      "edit as you type, but do not be concerned if you later discover",
      "that you have made an error.  You may change any of the values",
      "from Program Options on the MAIN MENU.",
  };
  ScreenModel& screen = state.screen();
  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  screen.showCursor(false);
  setColour(state, ColourRole::TitlePrompt);
  screen.write(6, 6, lines[0]);
  setColour(state, ColourRole::Text);
  for (int i = 1; i < 8; ++i) screen.write(9 + i, 6, lines[static_cast<std::size_t>(i)]);
  setColour(state, ColourRole::TextHighlight);
  screen.write(10, 19, "KORVANEL");
  screen.write(16, 11, "Program Options");
  screen.write(16, 34, "MAIN MENU");
}

void giveStartingValues(ProgramOptions& o) {
  o.printName = "X";
  o.printPosition = " ";
  o.printEmployer = " ";
  o.printAddress = "X";
  o.printPhone = "X";
  o.printOther = " ";
  o.printUnits = "X";
  o.printHours = " ";
  o.printCosts = " ";
  o.printCodes = " ";
  o.printRemarks = " ";
  o.printTotals = "X";
  o.reportTitle = "CONTINUING EDUCATION COURSE REPORT";
  o.soundSetting = "ON";
  o.unitsToHoursFactor = 0.0f;
}

// Help during the set-up comes before the companion files are checked and before the
// error trap is armed, so a failure is explained here and the form simply continues.
std::function<void(ProgramState&)> guardedHelp(std::function<void(ProgramState&)> help) {
  return [help = std::move(help)](ProgramState& s) {
    try {
      if (help) help(s);
    } catch (const KorvanelError& e) {
      const std::vector<std::string> lines = {
          "Help is not available yet:",
          errorDescription(e.number()),
          "KORVANEL.HLP and KORVANEL.IDX belong in the data directory.",
      };
      showNotice(s, lines);
      waitForKey(s, 13);
    }
  };
}

// Writes the options with the form's data. Should the write fail, the user may try
// again (say after freeing disk space) or end with no file changed; the set-up never goes
// on without its options file.
void saveDuringSetup(ProgramState& state, const ProgramOptions& candidate) {
  for (;;) {
    int number = 0;
    bool inPlace = false;
    try {
      saveOptions(state, candidate);
      return;
    } catch (const KorvanelError& e) {
      number = e.number();
      inPlace = e.changeInPlace();
    }
    // After a rename whose directory sync failed, the new file is there all the same.
    const std::vector<std::string> lines = {
        "KORVANEL could not write its options file KORVANEL.CFG:",
        errorDescription(number),
        inPlace ? "Your personal data are written, but the disk did not confirm it."
                : "Your personal data are not saved yet.",
    };
    showNotice(state, lines);
    if (!askYesNo(state, 16, "Try again")) endProgram(state);
  }
}

}  // namespace

void runInitialSetup(ProgramState& state) {
  state.setupMode = SetupMode::Setup;
  drawSetupScreen(state);
  waitForKey(state, 21);
  giveStartingValues(state.options);

  // Restored however the form ends, so the running program gets the plain help back.
  struct HelpRestore {
    ProgramState& state;
    std::function<void(ProgramState&)> previous;
    ~HelpRestore() { state.showHelp = std::move(previous); }
  } restore{state, state.showHelp};
  state.showHelp = guardedHelp(restore.previous);
  const PersonalDataResult result = editPersonalData(state, saveDuringSetup);

  if (result == PersonalDataResult::Declined) endProgram(state);
  state.setupMode = SetupMode::No;
}

}  // namespace korvanel
