#include "records/undo_changes.hpp"

#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "records/record_file.hpp"
#include "records/warning_box.hpp"
#include "ui/colours.hpp"
#include "ui/masks.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// Ends in five blanks: the running count is written into them.
constexpr std::string_view kCheckingText = " Checking Back%up File . . .     ";
constexpr int kCountRow = 11;
constexpr int kCountColumn = 52;

void drawUndoWarning(ProgramState& state) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  const std::string blank(39, ' ');
  const std::vector<std::string> lines = {
      blank,
      blank,
      "  If you proceed with this operation,  ",
      "   all the work you have done during   ",
      " this session will be UNDONE and lost, ",
      " - including any data that was added.  ",
  };
  drawWarningBox(state, 6, " * * *  W A R N I N G  * * * ", lines);
}

// Reads the whole backup under the running count. A backup the table could not hold
// whole (over capacity, or an item cut on reading) is refused before anything changes.
std::vector<CourseRecord> readBackup(ProgramState& state) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, kCheckingText);
  setColour(state, ColourRole::MessageBoxHighlight);

  // Streamed, as every record file is read: a backup too large to read whole is refused
  // for what it is, more records than the table holds.
  RecordFileReader reader(state.platform.files, kBackupFileName, loc::undoReadBackup);
  std::vector<CourseRecord> records;
  while (auto record = reader.next()) {
    if (static_cast<int>(records.size()) >= state.records.recordCapacity) {
      throw KorvanelError(errnum::indexOutOfRange, loc::undoCheckBackup,
                          "the backup holds more records than the table");
    }
    records.push_back(std::move(*record));
    state.screen().write(kCountRow, kCountColumn,
                         formatWithMask("###", static_cast<int>(records.size())));
  }
  if (reader.itemsCut()) {
    throw KorvanelError(errnum::invalidArgument, loc::undoCheckBackup,
                        "an item of the backup is too long");
  }
  return records;
}

// The table becomes the backup's records, with fresh marks.
void fillTable(UserState& user, std::vector<CourseRecord>& backup) {
  user.records.entries.assign(backup.size(), TableEntry{});
  for (std::size_t i = 0; i < backup.size(); ++i) {
    user.records.entries[i].record = std::move(backup[i]);
  }
  user.dataFileEmpty = backup.empty();
}

// The reverse of the completed tune, only when sound is on.
void soundUndone(ProgramState& state) {
  if (state.options.soundSetting != "ON") return;
  for (int frequency : {2000, 1750, 1500, 1250, 1000}) state.platform.speaker.tone(frequency, 1);
}

}  // namespace

void undoChanges(ProgramState& state) {
  if (!dataFileWritable(state)) return;
  state.cautionFlag = true;
  drawUndoWarning(state);
  if (!askYesNo(state, 18, "Proceed with UNDO")) return;

  std::vector<CourseRecord> backup = readBackup(state);
  const int n = static_cast<int>(backup.size());

  // The table itself changes only once the data file really holds the backup.
  showThinking(state);
  openProgressBox(state, " Reversing Changes to CEU File . . . ");
  std::string lines;
  for (int i = 1; i <= n; ++i) {
    lines += writeRecordLine(backup[static_cast<std::size_t>(i - 1)]);
    updateProgress(state, n - i, n);
  }
  const bool replaced =
      followUnconfirmedWrite([&] { return replaceDataFile(state, lines, loc::undoReplaceData); },
                             [&] { fillTable(state, backup); });
  if (!replaced) return;
  fillTable(state, backup);

  soundUndone(state);
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, " Changes Successfully Undone ");
  waitForKey(state, 18);
}

}  // namespace korvanel
