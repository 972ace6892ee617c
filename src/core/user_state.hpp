#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/filter_settings.hpp"
#include "core/program_options.hpp"
#include "core/record_table.hpp"
#include "platform/files.hpp"

namespace korvanel {

// Empty during start-up, "YES" during the initial set-up, "NO" afterwards. It decides
// where the error trap continues.
enum class SetupMode { Starting, Setup, No };

// Fixed page geometry of the printed report.
struct PrintLayout {
  int topMargin = 3;
  int leftMargin = 4;
  int pageLength = 66;
  float paperWidth = 8.5f;
  int charactersPerInch = 10;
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

// What the program keeps for the user during the run: the options, the courses and what
// is known of their files, the filters, which file the reports read, and how reports and
// dates are written. Passes over the records, the totals, the reports' texts and the
// files' readers and writers need only this part; no screen's scratch state is in it.
struct UserState {
  ProgramOptions options;
  RecordTable records;
  DataWriteGuard dataWriteGuard;
  RecordFilesSeen filesSeen;
  // This start leaves the backup as the last run's start made it: that run refused a data
  // file another program had changed, and the courses taken out are kept there.
  bool keepBackup = false;
  bool dataFileEmpty = true;
  bool archiveFileEmpty = true;
  FilterSettings filters;
  PrintLayout printLayout;
  // Chosen once at start-up from the locale the program was started in.
  ReportEncoding reportEncoding = ReportEncoding::cp437;

  // Which file totals and reports read.
  std::string reportFile = "korvanel.dat";
  bool reportFileEmpty = false;

  SetupMode setupMode = SetupMode::Starting;

  // The long dates of the title band, the filter texts and the report headings.
  std::array<std::string, 13> monthNames{};  // indices 1-12
};

}  // namespace korvanel
