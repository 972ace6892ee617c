#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/filter_settings.hpp"
#include "core/program_options.hpp"
#include "core/record_table.hpp"
#include "platform/platform.hpp"

namespace korvanel {

// Empty during start-up, "YES" during the initial set-up, "NO" afterwards. It decides
// where the error trap continues.
enum class SetupMode { Starting, Setup, No };

// The blinking menu pointer: current row, column and item number (1-based).
struct MenuPointer {
  int row = 0;
  int column = 0;
  int item = 1;
};

// Fixed page geometry of the printed report.
struct PrintLayout {
  int topMargin = 3;
  int leftMargin = 4;
  int pageLength = 66;
  float paperWidth = 8.5f;
  int charactersPerInch = 10;
};

// The error-message entry shown last.
struct ErrorReportState {
  int number = 0;
  std::string firstLine;
  std::string secondLine;
};

// Why the data file must not be written in this run (empty: writing is allowed). Set by
// the record-file layer when a load failed part-way or the file is over capacity.
struct DataWriteGuard {
  std::string reason;
  // How many courses the file holds when that is more than the table takes (0 otherwise),
  // so the start-up can say how many are kept and how to come under the limit.
  int coursesInFile = 0;
  bool blocked() const { return !reason.empty(); }
};

// How the text-file report is encoded. The stored files are always CP437; the report is
// for other programs, which read it in the user's encoding.
enum class ReportEncoding { cp437, utf8 };

// The record files as the program last read or wrote them, so that a change another
// program made meanwhile is found before a write would overwrite it. Nothing: not known
// (never read in this run), and then not checked.
struct RecordFilesSeen {
  std::optional<FileIdentity> data;
  std::optional<FileIdentity> archive;
};

// Everything program-wide, for the whole run. One object, passed by reference; tests
// build a fresh one on the test platform.
struct ProgramState {
  explicit ProgramState(Platform& p) : platform(p) {}

  Platform& platform;
  ScreenModel& screen() { return platform.screen; }

  ProgramOptions options;
  RecordTable records;
  DataWriteGuard dataWriteGuard;
  RecordFilesSeen filesSeen;
  bool dataFileEmpty = true;
  bool archiveFileEmpty = true;
  FilterSettings filters;
  PrintLayout printLayout;
  // Chosen once at start-up from the locale the program was started in.
  ReportEncoding reportEncoding = ReportEncoding::cp437;

  // Which file totals and reports read, and where the reports menu returns.
  std::string reportFile = "korvanel.dat";
  bool reportFileEmpty = false;
  std::string returnMenuName;

  SetupMode setupMode = SetupMode::Starting;
  bool autoFill = false;
  bool groupMode = false;
  bool abortFlag = false;
  bool cautionFlag = false;  // the next yes/no question sounds the caution tone
  bool invalidFlag = false;
  bool keepFields = false;
  // ON/OFF from the auto-fill, YES/NO from checkChanged; empty at start, which counts
  // as "not OFF" so the first record form can fill the hours.
  std::string changeMark;
  std::string fieldClipboard;

  // Screen and keyboard state shared by the toolkit.
  std::string statusKind;
  std::string statusLineText;  // the row-25 text drawn last, redrawn for an unknown kind
  std::string helpTopic;
  std::string helpKeyLine;
  std::string keyText;
  int lastKey = 0;
  MenuPointer menuPointer;

  std::array<std::string, 13> monthNames{};  // indices 1-12
  ErrorReportState errorReport;

  // Shows the help topic named in helpTopic; installed by the shell, so that the
  // toolkit's menus and forms can offer F1 without depending on the shell.
  std::function<void(ProgramState&)> showHelp;
};

}  // namespace korvanel
