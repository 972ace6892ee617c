#include <new>
#include <string>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "records/record_file.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// Ends in five blanks: the running count is written into them.
constexpr std::string_view kCheckingText = " Checking Data File . . .     ";
constexpr int kCountRow = 11;
constexpr int kCountColumn = 51;
constexpr std::string_view kLoadingTitle = " Loading Data and Creating Back%up . . . ";

std::string rightAligned(int n, std::size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string failureReason(std::string_view what, int number, int location) {
  return std::string(what) + " stopped with error " + std::to_string(number) + " at " +
         std::to_string(location) + ".";
}

// Sets the guard from whatever a read of the data file threw, then lets it go on to the
// error trap.
template <typename Pass>
void guarded(ProgramState& state, std::string_view what, int location, Pass&& pass) {
  try {
    pass();
  } catch (const KorvanelError& e) {
    state.dataWriteGuard.reason = failureReason(what, e.number(), e.location());
    throw;
  } catch (const std::bad_alloc&) {
    state.dataWriteGuard.reason = failureReason(what, errnum::outOfMemory, location);
    throw;
  }
}

std::string itemCutReason() {
  return "an item in it is longer than " + std::to_string(RecordReader::kItemCap) + " characters.";
}

// True when a backup exists and at least its first record can be read. A damaged or
// unreadable backup counts as holding none: there is nothing in it to keep.
bool backupHoldsRecords(Files& files) {
  try {
    const auto name = files.find(kBackupFileName);
    if (!name) return false;
    const std::string bytes = files.read(*name, loc::writeBackup);
    RecordReader reader(bytes);
    return reader.readRecordLine(loc::writeBackup).has_value();
  } catch (const KorvanelError&) {
    return false;
  }
}

}  // namespace

void resizeTable(ProgramState& state, int n) {
  if (n < 0 || n > state.records.recordCapacity) {
    throw KorvanelError(errnum::indexOutOfRange, loc::loadRecordTable, "table size");
  }
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, " Thinking . . . ");
  state.records.entries.assign(static_cast<std::size_t>(n), TableEntry{});
}

void loadRecordTable(ProgramState& state) {
  ScreenModel& screen = state.screen();
  Files& files = state.platform.files;
  state.records.entries.clear();

  setColour(state, ColourRole::WorkSpace);
  screen.clear();
  showMessageBox(state, 10, kCheckingText);
  setColour(state, ColourRole::MessageBoxHighlight);

  std::string backup;
  bool wholeFileLoaded = false;
  guarded(state, "loading it", loc::loadRecordTable, [&] {
    const std::string bytes = files.read(kDataFileName, loc::loadRecordTable);

    RecordReader counter(bytes);
    int count = 0;
    while (count < state.records.recordCapacity && !counter.atEnd()) {
      counter.readRecordLine(loc::loadRecordTable);
      ++count;
      screen.write(kCountRow, kCountColumn, rightAligned(count, 3));
    }
    const bool overCapacity = !counter.atEnd();

    resizeTable(state, count);
    openProgressBox(state, kLoadingTitle);

    // The backup is built beside the table and written only once the whole file has been
    // read, so a load that fails part-way never replaces a good backup.
    RecordReader reader(bytes);
    for (int i = 1; i <= count; ++i) {
      auto record = reader.readRecordLine(loc::loadRecordTable);
      if (!record) throw KorvanelError(errnum::inputPastEnd, loc::loadRecordTable);
      backup += writeRecordLine(*record);
      state.records.entries[static_cast<std::size_t>(i - 1)].record = std::move(*record);
      updateProgress(state, i, count);
    }

    // A table that does not hold the whole file must never be written back over it; the
    // backup is left as it was, since a copy of part of the file would be no backup.
    if (reader.itemsCut()) {
      state.dataWriteGuard.reason = itemCutReason();
    } else if (overCapacity) {
      state.dataWriteGuard.reason = "it holds more than " +
                                    std::to_string(state.records.recordCapacity) +
                                    " records; only the first " +
                                    std::to_string(state.records.recordCapacity) + " were loaded.";
    } else {
      wholeFileLoaded = true;
    }
  });
  if (wholeFileLoaded && state.dataFileCreated && state.records.recordCount() == 0 &&
      backupHoldsRecords(files)) {
    state.backupKept = true;
  } else if (wholeFileLoaded) {
    // The table is whole, but without this run's backup an undo would bring back an older
    // state, so a failed backup blocks changes too.
    guarded(state, "writing the backup", loc::writeBackup,
            [&] { files.replace(kBackupFileName, backup, loc::writeBackup); });
  }
  soundCompleted(state);
}

void reloadFromDataFile(ProgramState& state) {
  guarded(state, "reloading it", loc::reloadFromDataFile, [&] {
    const std::string bytes = state.platform.files.read(kDataFileName, loc::reloadFromDataFile);
    RecordReader reader(bytes);
    const int n = state.records.recordCount();
    for (int i = 1; i <= n; ++i) {
      auto record = reader.readRecordLine(loc::reloadFromDataFile);
      if (!record) {
        throw KorvanelError(errnum::inputPastEnd, loc::reloadFromDataFile, "too few records");
      }
      state.records.entries[static_cast<std::size_t>(i - 1)].record = std::move(*record);
      updateProgress(state, i, n);
    }
    if (reader.itemsCut()) state.dataWriteGuard.reason = itemCutReason();
  });
}

}  // namespace korvanel
