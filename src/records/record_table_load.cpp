#include <new>
#include <optional>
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
constexpr const char* kDamagedAfterMarkReason =
    "its records end at a Ctrl-Z mark with more data after it.";

std::string rightAligned(int n, std::size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string failureReason(std::string_view what, const KorvanelError& e) {
  const std::string where =
      "error " + std::to_string(e.number()) + " at " + std::to_string(e.location());
  // The new file is there, but the disk did not confirm it: the table may no longer
  // match the file, and saying the write stopped would be untrue.
  if (e.changeInPlace())
    return "the disk did not confirm " + std::string(what) + " (" + where + ").";
  return std::string(what) + " stopped with " + where + ".";
}

// Sets the guard from whatever a read or write of the data file threw, then lets it go
// on to the error trap.
template <typename Pass>
void guarded(ProgramState& state, std::string_view what, int location, Pass&& pass) {
  try {
    pass();
  } catch (const KorvanelError& e) {
    state.dataWriteGuard.reason = failureReason(what, e);
    throw;
  } catch (const std::bad_alloc&) {
    state.dataWriteGuard.reason = failureReason(what, KorvanelError(errnum::outOfMemory, location));
    throw;
  }
}

std::string itemCutReason() {
  return "an item in it is longer than " + std::to_string(RecordReader::kItemCap) + " characters.";
}

}  // namespace

void showThinking(ProgramState& state) {
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  showMessageBox(state, 10, " Thinking . . . ");
}

void resizeTable(ProgramState& state, int n) {
  if (n < 0 || n > state.records.recordCapacity) {
    throw KorvanelError(errnum::indexOutOfRange, loc::loadRecordTable, "table size");
  }
  showThinking(state);
  state.records.entries.assign(static_cast<std::size_t>(n), TableEntry{});
}

namespace {

// What the counting pass found in the data file.
struct DataFileCount {
  int count = 0;  // records to load, never more than the capacity
  bool overCapacity = false;
  // Over capacity: the courses the whole file holds; 0 when damaged data follow some of
  // them, so that their number is not known.
  int coursesInFile = 0;
  bool damagedAfterMark = false;
  std::optional<KorvanelError> damage;  // the data end inside the record after them
};

// Counts the records to load (never past the capacity) with the running count on screen.
// Over the capacity, the rest is counted as it streams past, never held, so the user
// learns how many courses the file keeps beyond those loaded.
DataFileCount countDataFile(ProgramState& state) {
  DataFileCount out;
  RecordFileReader counter(state.platform.files, kDataFileName, loc::loadRecordTable);
  RecordRead read;
  while (out.count < state.records.recordCapacity && (read = counter.tryNext()).isRecord()) {
    ++out.count;
    state.screen().write(kCountRow, kCountColumn, rightAligned(out.count, 3));
  }
  if (read.kind == RecordRead::Kind::Broken) {
    // The records before it are loaded all the same, and the error still goes to the
    // trap once they are.
    out.damage = KorvanelError(errnum::inputPastEnd, loc::loadRecordTable, std::string(read.fault))
                     .inFile(kDataFileName);
  } else {
    out.overCapacity = !counter.atEnd();
    out.damagedAfterMark = !out.overCapacity && counter.damagedAfterEndMark();
  }
  if (out.overCapacity) {
    int total = out.count;
    while ((read = counter.tryNext()).isRecord()) ++total;
    if (read.kind != RecordRead::Kind::Broken) out.coursesInFile = total;
  }
  return out;
}

// Why a table that does not hold the whole file must not be written back over it, or
// nothing when it holds it all.
std::optional<std::string> incompleteLoadReason(const ProgramState& state,
                                                const DataFileCount& counted, bool itemsCut) {
  const std::string capacity = std::to_string(state.records.recordCapacity);
  if (itemsCut) return itemCutReason();
  if (counted.overCapacity && counted.coursesInFile > 0)
    return "it holds " + std::to_string(counted.coursesInFile) + " courses; only the first " +
           capacity + " were loaded.";
  // Damaged data after the first courses: how many courses there are is not known.
  if (counted.overCapacity)
    return "it holds more than " + capacity + " records; only the first " + capacity +
           " were loaded.";
  if (counted.damagedAfterMark) return kDamagedAfterMarkReason;
  return std::nullopt;
}

}  // namespace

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
    // The file is read as a stream twice: counted first, then loaded. Its identity is
    // taken before it is read: a change made while it is read shows as a change.
    state.filesSeen.data = files.identify(kDataFileName, loc::loadRecordTable);
    const DataFileCount counted = countDataFile(state);
    resizeTable(state, counted.count);
    openProgressBox(state, kLoadingTitle);

    // The backup is built beside the table and written only once the whole file has been
    // read, so a load that fails part-way never replaces a good backup.
    RecordFileReader reader(files, kDataFileName, loc::loadRecordTable);
    for (int i = 1; i <= counted.count; ++i) {
      auto record = reader.next();
      if (!record) {
        throw KorvanelError(errnum::inputPastEnd, loc::loadRecordTable).inFile(kDataFileName);
      }
      backup += writeRecordLine(*record);
      state.records.entries[static_cast<std::size_t>(i - 1)].record = std::move(*record);
      updateProgress(state, i, counted.count);
    }
    if (counted.damage) throw *counted.damage;

    // The backup is then left as it was, since a copy of part of the file would be no
    // backup.
    if (auto reason = incompleteLoadReason(state, counted, reader.itemsCut())) {
      state.dataWriteGuard.reason = std::move(*reason);
      state.dataWriteGuard.coursesInFile = counted.coursesInFile;
    } else {
      wholeFileLoaded = true;
    }
  });
  if (wholeFileLoaded && !state.keepBackup) {
    // The table is whole, but without this run's backup an undo would bring back an older
    // state, so a failed backup blocks changes too.
    guarded(state, "writing the backup", loc::writeBackup,
            [&] { files.replace(kBackupFileName, backup, loc::writeBackup); });
  }
  soundCompleted(state);
}

void reloadFromDataFile(ProgramState& state) {
  guarded(state, "reloading it", loc::reloadFromDataFile, [&] {
    RecordFileReader reader(state.platform.files, kDataFileName, loc::reloadFromDataFile);
    const int n = state.records.recordCount();
    for (int i = 1; i <= n; ++i) {
      auto record = reader.next();
      if (!record) {
        throw KorvanelError(errnum::inputPastEnd, loc::reloadFromDataFile, "too few records")
            .inFile(kDataFileName);
      }
      state.records.entries[static_cast<std::size_t>(i - 1)].record = std::move(*record);
      updateProgress(state, i, n);
    }
    if (reader.itemsCut()) state.dataWriteGuard.reason = itemCutReason();
  });
}

}  // namespace korvanel
