#include "shell/startup.hpp"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/keyboard.hpp"
#include "records/archive_move.hpp"
#include "records/record_file.hpp"
#include "shell/companion_check.hpp"
#include "shell/error_report.hpp"
#include "shell/help.hpp"
#include "shell/initial_setup.hpp"
#include "shell/main_menu.hpp"
#include "shell/title_screen.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/menu.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

static_assert(kOwnFileNames[0] == std::string_view(kDataFileName) &&
              kOwnFileNames[1] == std::string_view(kBackupFileName) &&
              kOwnFileNames[2] == std::string_view(kArchiveFileName) &&
              kOwnFileNames[3] == std::string_view(kOptionsFileName) &&
              kOwnFileNames[4] == kCompanionFiles[0] && kOwnFileNames[5] == kCompanionFiles[1] &&
              kOwnFileNames[6] == kCompanionFiles[2] &&
              kOwnFileNames[7] == std::string_view(kJournalFileName));

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Decided once per start, when the data file is missing (asked only when the backup still
// holds courses), and kept for the whole start, "Try again" included.
enum class MissingDataFile { NotAsked, Restore, StartEmpty };

// A file in place of one the program reads must be a plain file: a FIFO or device would
// otherwise hang the first read, a directory fail it later. An empty read opens it and
// checks that.
void requirePlainFile(Files& files, std::string_view name, int location) {
  if (const auto found = files.find(name)) files.readAt(*found, 0, 0, location);
}

// The options file is read whole, once: its bytes, or none when it is missing or
// unreadable (the set-up runs then). One that is not a plain file or is too large to read
// is thrown, to be explained instead of running the set-up, which could not save over it.
std::optional<std::string> readOptionsFile(ProgramState& state) {
  Files& files = state.platform.files;
  const auto name = files.find(kOptionsFileName);
  if (!name) return std::nullopt;
  try {
    return files.read(*name, loc::startupOptionsCheck);
  } catch (const KorvanelError& e) {
    if (e.number() == errnum::pathFileAccess) throw;
    return std::nullopt;
  }
}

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
  RecordFileReader reader(files, *name, loc::startupArchiveCheck);
  state.archiveFileEmpty = !reader.next().has_value();
  state.filesSeen.archive = files.identify(*name, loc::startupArchiveCheck);
}

// Up to five of the courses, then how many more.
void addCourseLines(std::vector<std::string>& lines, const std::vector<std::string>& courses) {
  for (std::size_t i = 0; i < courses.size() && i < 5; ++i) lines.push_back("   " + courses[i]);
  if (courses.size() > 5) lines.push_back("   and " + std::to_string(courses.size() - 5) + " more");
}

// A journal left by a move to the archive that did not finish: the move is completed or
// undone before the backup is made, and the user is told which.
void recoverInterruptedMove(ProgramState& state) {
  using Outcome = ArchiveRecovery::Outcome;
  const ArchiveRecovery recovery =
      recoverArchiveMove(state.platform.files, loc::startupRecoverMove);
  std::vector<std::string> lines;
  switch (recovery.outcome) {
    case Outcome::NoJournal:
      return;
    case Outcome::Completed:
      lines = {"The last move to the archive was interrupted after KORVANEL.DAT",
               "was saved.  The move is complete: these courses are in", "KORVANEL.ARC only:"};
      break;
    case Outcome::Undone:
      lines = {"The last move to the archive was interrupted before KORVANEL.DAT",
               "was saved.  KORVANEL.ARC is back as it was before the move, so",
               "these courses are in KORVANEL.DAT only:"};
      break;
    case Outcome::LeftAsFound:
      lines = {"The last move to the archive was interrupted, and KORVANEL.DAT or",
               "KORVANEL.ARC was changed since; both are left as they are.",
               "Check in which of the two files these courses are:"};
      break;
    case Outcome::NotCutBack:
      state.dataWriteGuard.reason = "the archive could not be cut back after an interrupted move.";
      lines = {"The last move to the archive was interrupted before KORVANEL.DAT",
               "was saved, and KORVANEL.ARC could not be cut back (error " +
                   std::to_string(recovery.errorNumber) + "):",
               "these courses are in both files:"};
      break;
    case Outcome::KeepBackup:
      state.keepBackup = true;
      showNotice(state, std::vector<std::string>{
                            "In the last run another program changed or removed KORVANEL.DAT,",
                            "so KORVANEL wrote nothing to it.  This start keeps the backup",
                            "KORVANEL.BAK as that run's start made it, so the courses it holds",
                            "are not lost: Undo brings them back.  The next start makes the",
                            "backup from KORVANEL.DAT again.",
                        });
      waitForKey(state, 19);
      return;
    case Outcome::Unreadable:
      lines = {"KORVANEL found the journal KORVANEL.JNL of a move to the archive",
               "but could not read it; it was removed.  No other file was changed."};
      break;
  }
  addCourseLines(lines, recovery.courses);
  if (recovery.outcome == Outcome::NotCutBack) {
    lines.emplace_back("Changes are refused in this run; the next start tries again.");
  }
  showNotice(state, lines);
  waitForKey(state, 19);
}

std::string coursesText(int count) {
  return std::to_string(count) + (count == 1 ? " course" : " courses");
}

// Asked before anything is written: only Y and N answer. ESC or a keyboard that is gone
// ends the program with every file as it was, so the next start asks again.
MissingDataFile askAboutMissingDataFile(ProgramState& state, const RecordLineCount& backup) {
  std::vector<std::string> lines = {
      "The data file KORVANEL.DAT is missing.  The backup KORVANEL.BAK",
      "from an earlier run holds " + coursesText(backup.count) + " that can be read.",
  };
  if (backup.restDamaged)
    lines.emplace_back("The rest of the backup is damaged and cannot be read.");
  lines.insert(lines.end(), {
                                "",
                                "Y  copies the backup to KORVANEL.DAT and loads it.",
                                "N  starts with an empty KORVANEL.DAT; the backup then becomes",
                                "   a copy of the empty file, and these courses are gone.",
                                "ESC leaves KORVANEL and changes nothing.",
                                "",
                                "Restore the courses from the backup (Y/N)?",
                            });
  showNotice(state, lines);
  cautionTone(state);
  for (;;) {
    readMenuKey(state);
    const std::string& k = state.keyText;
    if (k == "Y" || k == "y") return MissingDataFile::Restore;
    if (k == "N" || k == "n") return MissingDataFile::StartEmpty;
    if (k == key::plain(key::escape)) endProgram(state);
    errorBeep(state);
  }
}

// The backup must be a plain file. When the data file is missing and the backup holds at
// least one course, the user decides what happens before anything is written.
void checkBackupFile(ProgramState& state, MissingDataFile& answer) {
  Files& files = state.platform.files;
  const auto backup = files.find(kBackupFileName);
  if (!backup) return;
  requirePlainFile(files, *backup, loc::startupBackupCheck);
  if (answer != MissingDataFile::NotAsked || files.exists(kDataFileName)) return;
  const RecordLineCount counted = countRecordLines(files, *backup, loc::startupBackupCheck);
  // A backup without courses leaves nothing to ask about; deciding that here keeps the
  // data file check from counting it a second time.
  answer =
      counted.count > 0 ? askAboutMissingDataFile(state, counted) : MissingDataFile::StartEmpty;
}

// The data file must be a plain file that opens; a missing one is restored from the
// backup or created empty, as the user answered.
void checkDataFile(ProgramState& state, MissingDataFile& answer) {
  Files& files = state.platform.files;
  if (const auto name = files.find(kDataFileName)) {
    files.readAt(*name, 0, 1, loc::startupDataCheck);
    return;
  }
  // It may have gone since the backup was looked at: a user told that the data file
  // cannot be used removes it and tries again. The backup's courses are asked about then.
  if (answer == MissingDataFile::NotAsked) checkBackupFile(state, answer);
  if (answer == MissingDataFile::Restore) {
    files.copy(kBackupFileName, kDataFileName, loc::startupRestore);
  } else {
    // The user was told that the backup then becomes a copy of the empty file.
    state.keepBackup = false;
    files.createIfMissing(kDataFileName, loc::startupDataCheck);
  }
}

// The error trap is not armed before the load, so a failure there is explained here and
// the user may try again (after fixing the file) or end.
void untilChecked(ProgramState& state, std::string_view fileName,
                  const std::function<void(ProgramState&)>& check) {
  for (;;) {
    int number = 0;
    bool inPlace = false;
    try {
      check(state);
      return;
    } catch (const KorvanelError& e) {
      number = e.number();
      inPlace = e.changeInPlace();
    } catch (const std::bad_alloc&) {
      number = errnum::outOfMemory;
    }
    const std::vector<std::string> lines = {
        "KORVANEL cannot use its file " + std::string(fileName) + ":",
        errorDescription(number),
        // After a rename whose directory sync failed, the new file is there.
        inPlace ? "The file is written, but the disk did not confirm that it is kept."
                : "No existing file has been changed.",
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
    reportError(state, e.number(), e.location(), adviceFor(e));
  } catch (const std::bad_alloc&) {
    reportError(state, errnum::outOfMemory, loc::startupLoad);
  }
}

// Said once before the main menu when the table does not hold the whole data file, so
// the user knows why changes to it are refused in this run.
void noticeIncompleteLoad(ProgramState& state) {
  if (!state.dataWriteGuard.blocked()) return;
  const int held = state.dataWriteGuard.coursesInFile;
  const std::string limit = std::to_string(state.records.recordCapacity);
  const std::vector<std::string> lines =
      held > state.records.recordCapacity
          ? std::vector<std::string>{
                "KORVANEL.DAT holds " + std::to_string(held) + " courses; KORVANEL works with at most " +
                    limit + ".",
                "The first " + limit + " are shown, for viewing, totals and reports.",
                "All " + std::to_string(held) + " are kept safe: KORVANEL changes nothing in the file",
                "until it holds " + limit + " courses or fewer.",
                "",
                "To get there, leave KORVANEL and move older courses to the archive",
                "with the command   korvanel archive --before MM/DD/YYYY",
                "or delete courses from KORVANEL.DAT with a text editor.",
            }
          : std::vector<std::string>{
                "KORVANEL will not change the data file in this run:",
                state.dataWriteGuard.reason,
                "Every course in the file stays as it is; viewing,",
                "totals and reports still work.",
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
      {errnum::pathFileAccess, "not a plain file, too large to read, or out of reach"},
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

namespace {

// The run defaults of the user's part, once the data file is read.
void setRunDefaults(UserState& user) {
  user.dataFileEmpty = user.records.recordCount() == 0;
  for (std::size_t m = 1; m <= 12; ++m) user.monthNames[m] = kMonthNames[m - 1];
  user.printLayout = PrintLayout{};
  user.setupMode = SetupMode::No;
  user.filters = FilterSettings{};
}

// No screen has left a flag or a help key line for the next one yet.
void clearScreenFlags(ScreenState& screen) {
  screen.autoFill = false;
  screen.groupMode = false;
  screen.abortFlag = false;
  screen.cautionFlag = false;
  screen.helpKeyLine.clear();
}

}  // namespace

void finishStartup(ProgramState& state) {
  setRunDefaults(state);
  clearScreenFlags(state);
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

    std::optional<std::string> optionsBytes;
    untilChecked(state, kOptionsFileName,
                 [&](ProgramState& s) { optionsBytes = readOptionsFile(s); });
    if (!optionsBytes || !parseOptionsFile(*optionsBytes, state.options)) {
      applyColourScheme(state.options, SchemeChoice::Default);
      state.options.soundSetting = "ON";
      runInitialSetup(state);
    }

    checkCompanionFiles(state);
    for (std::string_view name : kCompanionFiles) {
      untilChecked(state, name, [name](ProgramState& s) {
        requirePlainFile(s.platform.files, name, loc::startupCompanionCheck);
      });
    }
    // Before the backup is made, while the data file is still the one the move left.
    untilChecked(state, kJournalFileName, recoverInterruptedMove);
    MissingDataFile answer = MissingDataFile::NotAsked;
    untilChecked(state, kBackupFileName, [&](ProgramState& s) { checkBackupFile(s, answer); });
    untilChecked(state, kArchiveFileName, checkArchiveFile);
    state.records.recordCapacity = kRecordCapacity;
    untilChecked(state, kDataFileName, [&](ProgramState& s) { checkDataFile(s, answer); });

    // From here on the error trap is armed. A failed load goes on with the rest of
    // start-up also after an initial set-up, so the flags and defaults are always set
    // before the menu.
    loadDataFile(state);
    finishStartup(state);
    noticeIncompleteLoad(state);

    runMainMenu(state);
  } catch (const ProgramExit& e) {
    return e.status;
  }
}

}  // namespace korvanel
