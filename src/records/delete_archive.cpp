#include "records/delete_archive.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.hpp"
#include "core/record_filters.hpp"
#include "core/sound_effects.hpp"
#include "platform/error_locations.hpp"
#include "records/archive_move.hpp"
#include "records/record_file.hpp"
#include "records/record_list.hpp"
#include "records/warning_box.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/frame.hpp"
#include "ui/masks.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// What tells the two operations apart besides where a removed record goes.
struct Removal {
  bool archive;
  std::string_view actionWord;
  std::string_view helpTopic;
  std::string_view noFilterText;
  std::string_view groupWarning;
  std::string_view groupQuestion;
  std::string_view oneRecordTitle;
  std::string_view groupTitle;
  std::string_view recordsLeftText;  // begins with five blanks for the count
  std::string_view fileEmptyText;
  int replaceLocation;
};

constexpr Removal kDelete{
    false,
    "DELETE",
    "DELETING RECORDS",
    " No Filters Set - Cannot Group Delete ",
    " All Records Matching the Indicated Filters will Be Deleted ",
    "Continue with Group Deletion",
    " Deleting Record . . . ",
    " Deleting Records . . . ",
    "     record(s) have been deleted ",
    " ***  All Records Deleted - File is Empty  *** ",
    loc::deleteReplaceData,
};

constexpr Removal kArchive{
    true,
    "ARCHIVE",
    "ARCHIVING RECORDS",
    " No Filters Set - Cannot Group Archive ",
    " All Records Matching the Indicated Filters will Be Archived ",
    " Continue with Group Archive",
    " Archiving Record . . . ",
    " Archiving Records . . . ",
    "     record(s) have been archived ",
    " ***  All Records Archived - Data File is Empty  *** ",
    loc::archiveReplaceData,
};

constexpr std::string_view kListPrompt =
    "Type Letter of Record to Delete (* = ALL) or Select with Arrow and Press ENTER";

// "*" is accepted only within one Delete or Archive call, however that call ends.
class GroupModeScope {
 public:
  explicit GroupModeScope(ProgramState& state) : state_(state) {}
  ~GroupModeScope() { state_.groupMode = false; }
  GroupModeScope(const GroupModeScope&) = delete;
  GroupModeScope& operator=(const GroupModeScope&) = delete;

 private:
  ProgramState& state_;
};

// The lines of the records that stay and of those that go, with the progress moving at
// each record that goes.
struct Split {
  std::string kept;
  std::string removed;
  int removedCount = 0;
  std::vector<int> keptNumbers;  // table numbers of the records that stay
};

template <typename Goes>
Split splitRecords(ProgramState& state, std::string_view title, Goes&& goes) {
  const int n = state.records.recordCount();
  openProgressBox(state, title);
  updateProgress(state, 0, n);
  Split split;
  for (int r = 1; r <= n; ++r) {
    TableEntry& entry = state.records.entries[static_cast<std::size_t>(r - 1)];
    if (goes(r, entry)) {
      split.removed += writeRecordLine(entry.record);
      ++split.removedCount;
      updateProgress(state, r, n);
    } else {
      split.kept += writeRecordLine(entry.record);
      split.keptNumbers.push_back(r);
    }
  }
  return split;
}

// The table as the replaced data file holds it, without a reload.
void keepOnly(UserState& user, const std::vector<int>& keptNumbers) {
  std::vector<TableEntry> kept;
  kept.reserve(keptNumbers.size());
  for (int r : keptNumbers) {
    kept.push_back(
        TableEntry{user.records.entries[static_cast<std::size_t>(r - 1)].record, "", ""});
  }
  user.records.entries = std::move(kept);
  user.dataFileEmpty = user.records.entries.empty();
}

// Records appended behind an end-of-file mark that has data after it would never be read
// back; such an archive takes none until it is mended.
bool archiveTakesRecords(ProgramState& state) {
  if (!recordFileDamagedAfterEndMark(state.platform.files, kArchiveFileName, loc::archiveCheck)) {
    return true;
  }
  soundWarning(state);
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  const std::vector<std::string> lines = {
      " The archive file KORVANEL.ARC is damaged: ",
      " something follows its end-of-file mark (Ctrl-Z). ",
      " Records archived now could never be read back, ",
      " so nothing is archived until the file is mended. ",
  };
  drawFittedBox(state, 8, lines);
  waitForKey(state, 18);
  return false;
}

// The group's checks: a filter must be set, and the user must agree.
bool confirmGroup(ProgramState& state, const Removal& removal) {
  state.statusKind = "Message";
  drawStatusLine(state);
  if (!isDateFilterSet(state.filters) && !isCodeFilterSet(state.filters)) {
    showMessageBox(state, 10, removal.noFilterText);
    waitForKey(state, 18);
    return false;
  }
  showMessageBox(state, 10, removal.groupWarning);
  return askYesNo(state, 18, removal.groupQuestion);
}

void reloadTable(ProgramState& state) {
  openProgressBox(state, " Updating CEU File . . . ");
  reloadFromDataFile(state);
}

void showResult(ProgramState& state, const Removal& removal, int removedCount) {
  if (state.records.recordCount() > 0) {
    showMessageBox(state, 10, removal.recordsLeftText);
    setColour(state, ColourRole::MessageBoxHighlight);
    const int column = centreColumn(static_cast<int>(removal.recordsLeftText.size())) + 1;
    state.screen().write(11, column, formatWithMask("###", removedCount));
  } else {
    showMessageBox(state, 10, removal.fileEmptyText);
    state.dataFileEmpty = true;
  }
}

// Writes the removal; whether it was written.
bool writeRemoval(ProgramState& state, const Removal& removal, const Split& split) {
  // Write first; the table is rebuilt only from a written file. An archive moves its
  // courses as one transaction across the two files.
  const auto keep = [&] { keepOnly(state, split.keptNumbers); };
  if (removal.archive) {
    ArchiveMove move;
    move.movedLines = split.removed;
    move.keptLines = split.kept;
    const bool written = followUnconfirmedWrite([&] { return moveCoursesToArchive(state, move); },
                                                [&] {
                                                  keep();
                                                  state.archiveFileEmpty = false;
                                                });
    if (written) state.archiveFileEmpty = false;
    return written;
  }
  return followUnconfirmedWrite(
      [&] { return replaceDataFile(state, split.kept, removal.replaceLocation); }, keep);
}

// The table and the screens after a written removal: the courses left, the result, its tune.
void showRemoved(ProgramState& state, const Removal& removal, const Split& split) {
  const int left = state.records.recordCount() - split.removedCount;
  resizeTable(state, left);
  if (!removal.archive) {
    reloadTable(state);
    soundCompleted(state);
    setColour(state, ColourRole::WorkSpace);
    state.screen().clear();
  } else {
    setColour(state, ColourRole::WorkSpace);
    state.screen().clear();
    if (left > 0) {
      reloadTable(state);
      setColour(state, ColourRole::WorkSpace);
      state.screen().clear();
    }
  }
  showResult(state, removal, split.removedCount);
  if (removal.archive) soundCompleted(state);
}

void removeRecords(ProgramState& state, const Removal& removal) {
  GroupModeScope groupModeScope(state);
  if (state.dataFileEmpty) {
    showFileEmpty(state, removal.actionWord);
    return;
  }
  if (!dataFileWritable(state)) return;
  if (removal.archive && !archiveTakesRecords(state)) return;

  state.helpTopic = std::string(removal.helpTopic);
  const ListResult choice = chooseFromRecordList(state, kListPrompt, true);
  if (choice.kind != ListResult::Kind::OneRecord && choice.kind != ListResult::Kind::AllFiltered) {
    return;
  }
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();

  Split split;
  if (choice.kind == ListResult::Kind::OneRecord) {
    const int chosen = choice.recordNumber;
    split = splitRecords(state, removal.oneRecordTitle,
                         [chosen](int r, const TableEntry&) { return r == chosen; });
  } else {
    if (!confirmGroup(state, removal)) return;
    // Every record of the table is tested again, also those the list never reached.
    split = splitRecords(state, removal.groupTitle, [&state](int, TableEntry& entry) {
      return markRecordFilters(state.filters, entry);
    });
  }

  if (!writeRemoval(state, removal, split)) return;
  showRemoved(state, removal, split);
  waitForKey(state, 18);
}

}  // namespace

void deleteRecords(ProgramState& state) {
  removeRecords(state, kDelete);
}

void archiveRecords(ProgramState& state) {
  removeRecords(state, kArchive);
}

}  // namespace korvanel
