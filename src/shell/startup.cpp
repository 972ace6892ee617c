#include "shell/startup.hpp"

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "records/record_file.hpp"
#include "shell/companion_check.hpp"
#include "shell/error_report.hpp"
#include "shell/help.hpp"
#include "shell/initial_setup.hpp"
#include "shell/main_menu.hpp"
#include "shell/title_screen.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The archive is created empty only when it is missing; otherwise its first
// record (if any) decides whether it counts as empty.
void checkArchiveFile(ProgramState& state) {
  Files& files = state.platform.files;
  const auto name = files.find(kArchiveFileName);
  if (!name) {
    files.createIfMissing(kArchiveFileName, loc::startupArchiveCheck);
    state.archiveFileEmpty = true;
    return;
  }
  const std::string bytes = files.read(*name, loc::startupArchiveCheck);
  RecordReader reader(bytes);
  state.archiveFileEmpty = !reader.readRecordLine(loc::startupArchiveCheck).has_value();
}

// The data file must open; a missing one is created empty.
void checkDataFile(ProgramState& state) {
  Files& files = state.platform.files;
  const auto name = files.find(kDataFileName);
  if (!name) {
    files.createIfMissing(kDataFileName, loc::startupDataCheck);
    state.dataFileCreated = true;
    return;
  }
  files.readAt(*name, 0, 1, loc::startupDataCheck);
}

// The error trap is not armed before the load, so a failure there is explained here and
// the user may try again (after fixing the file) or end; nothing has been changed.
void untilChecked(ProgramState& state, std::string_view fileName,
                  const std::function<void(ProgramState&)>& check) {
  for (;;) {
    int number = 0;
    try {
      check(state);
      return;
    } catch (const KorvanelError& e) {
      number = e.number();
    } catch (const std::bad_alloc&) {
      number = errnum::outOfMemory;
    }
    const std::vector<std::string> lines = {
        "KORVANEL cannot use its file " + std::string(fileName) + ":",
        errorDescription(number),
        "No existing file has been changed.",
    };
    showNotice(state, lines);
    if (!askYesNo(state, 16, "Try again")) endProgram(state);
  }
}

// The load runs with the trap armed: a failure is reported and start-up goes on with
// the rest of its steps.
void loadDataFile(ProgramState& state) {
  try {
    loadRecordTable(state);
  } catch (const KorvanelError& e) {
    reportError(state, e.number(), e.location());
  } catch (const std::bad_alloc&) {
    reportError(state, errnum::outOfMemory, loc::startupLoad);
  }
}

// Said once before the main menu when the table does not hold the whole data file, so
// the user knows why changes to it are refused in this run.
void noticeIncompleteLoad(ProgramState& state) {
  if (!state.dataWriteGuard.blocked()) return;
  const std::vector<std::string> lines = {
      "KORVANEL will not change the data file in this run:",
      state.dataWriteGuard.reason,
      "Every course in the file stays as it is; viewing,",
      "totals and reports still work.",
  };
  showNotice(state, lines);
  waitForKey(state, 17);
}

// The data file was missing, so the backup from an earlier run was kept; say how to get
// the courses back before anything else happens.
void noticeKeptBackup(ProgramState& state) {
  if (!state.backupKept) return;
  const std::vector<std::string> lines = {
      "The data file KORVANEL.DAT was missing and has been created empty.",
      "The backup KORVANEL.BAK from an earlier run still holds your courses",
      "and has been kept unchanged.  To get them back, leave KORVANEL and",
      "copy KORVANEL.BAK to KORVANEL.DAT.",
  };
  showNotice(state, lines);
  waitForKey(state, 17);
}

}  // namespace

std::string errorDescription(int number) {
  struct Entry {
    int number;
    const char* text;
  };
  static constexpr Entry kTexts[] = {
      {errnum::invalidArgument, "an operation was given an invalid value"},
      {errnum::overflow, "a number was too large"},
      {errnum::outOfMemory, "there is not enough memory"},
      {errnum::badFileNumber, "the file could not be used"},
      {errnum::fileNotFound, "the file was not found"},
      {errnum::inputPastEnd, "the file ended before all its data were read"},
      {errnum::badFileName, "the file name is not valid"},
      {errnum::tooManyFiles, "too many files are open"},
      {errnum::diskFull, "the disk is full"},
      {errnum::deviceIo, "the disk reported an input/output error"},
      {errnum::permissionDenied, "permission to use the file was denied"},
      {errnum::diskNotReady, "the disk is not ready"},
      {errnum::diskMedia, "the disk medium is damaged"},
      {errnum::pathFileAccess, "the file or its directory cannot be accessed"},
      {errnum::pathNotFound, "the directory was not found"},
  };
  for (const Entry& e : kTexts) {
    if (e.number == number) return "Error " + std::to_string(number) + ": " + e.text + ".";
  }
  return "Error " + std::to_string(number) + ".";
}

void showNotice(ProgramState& state, std::span<const std::string> lines) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  state.screen().showCursor(false);
  // Lines are cut to 72 cells so the box always stays on the screen.
  std::vector<std::string> shown(lines.begin(), lines.end());
  int width = 0;
  for (std::string& line : shown) {
    if (line.size() > 72) line.resize(72);
    width = std::max(width, static_cast<int>(line.size()));
  }
  BoxGeometry box{6, width + 2, static_cast<int>(shown.size())};
  drawTextBox(state, box, shown, ColourRole::MessageBox, ColourRole::MessageBoxText);
}

void finishStartup(ProgramState& state) {
  state.dataFileEmpty = state.records.recordCount() == 0;
  for (std::size_t m = 1; m <= 12; ++m) state.monthNames[m] = kMonthNames[m - 1];
  // The run defaults.
  state.printLayout = PrintLayout{};
  state.setupMode = SetupMode::No;
  state.autoFill = false;
  state.groupMode = false;
  state.abortFlag = false;
  state.cautionFlag = false;
  state.filters = FilterSettings{};
  state.helpKeyLine.clear();
}

void endProgram(ProgramState& state) {
  ScreenModel& screen = state.screen();
  screen.setColours(7, 0);
  screen.clear();
  throw ProgramExit{0};
}

int startProgram(ProgramState& state) {
  state.showHelp = [](ProgramState& s) { showHelp(s); };
  try {
    showTitleScreen(state);

    bool loaded = false;
    try {
      loaded = loadOptions(state.platform.files, state.options);
    } catch (const KorvanelError&) {
      loaded = false;  // an unreadable options file is treated like a missing one
    }
    if (!loaded) {
      applyColourScheme(state.options, SchemeChoice::Default);
      state.options.soundSetting = "ON";
      runInitialSetup(state);
    }

    checkCompanionFiles(state);
    untilChecked(state, kArchiveFileName, checkArchiveFile);
    state.records.recordCapacity = kRecordCapacity;
    untilChecked(state, kDataFileName, checkDataFile);

    // From here on the error trap is armed. A failed load goes on with the rest of
    // start-up also after an initial set-up, so the flags and defaults are always set
    // before the menu.
    loadDataFile(state);
    finishStartup(state);
    noticeIncompleteLoad(state);
    noticeKeptBackup(state);

    runMainMenu(state);
  } catch (const ProgramExit& e) {
    return e.status;
  }
}

}  // namespace korvanel
