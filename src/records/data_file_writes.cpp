/*
 * Puts the writes of the data file and the move to the archive behind two checks: a guard reason
 * in the program state, and the identity each record file had when last used. A write goes ahead
 * only with no reason set and an unchanged file, and the new identity is then remembered for the
 * next check. A failure that leaves the file in doubt sets the reason, which nothing here clears.
 * False means the write was refused and the user has been told; a failed write throws.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "records/archive_move.hpp"
#include "records/record_file.hpp"
#include "records/warning_box.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

constexpr std::size_t kReasonWidth = 68;  // the guard's box stays inside the frame

// Clears the whole work space first, so whatever the caller had on the screen must be drawn again
// afterwards.
void showRefusal(ProgramState& state, const std::vector<std::string>& lines) {
  soundWarning(state);
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  state.screen().showCursor(false);
  drawFittedBox(state, 8, lines);
  waitForKey(state, 18);
}

std::string shownNameOf(std::string_view fileName) {
  return fileName == kArchiveFileName ? "KORVANEL.ARC" : "KORVANEL.DAT";
}

// A change that reached the file although the call failed (the disk did not confirm
// it), or a failed append that left part of itself behind: the table may no longer
// match the file, so no further change is made in this run.
template <typename Write>
void writeGuarded(ProgramState& state, std::string_view fileName, Write&& write) {
  try {
    write();
  } catch (const KorvanelError& e) {
    // The damaged end is tested first because it needs a box of its own; the unconfirmed change
    // only sets the reason and leaves the telling to whoever catches the failure.
    if (e.endDamaged()) {
      const std::string shown = shownNameOf(fileName);
      state.dataWriteGuard.reason =
          "a failed write left part of a record at the end of " + shown + ".";
      showRefusal(state, {
                             " A failed write left part of a record at the end of " + shown + ", ",
                             " and cutting it off failed too: the end of the file is damaged. ",
                             " Changes are refused for the rest of this run. ",
                         });
    } else if (e.changeInPlace()) {
      state.dataWriteGuard.reason = "the disk did not confirm its last change (error " +
                                    std::to_string(e.number()) + " at " +
                                    std::to_string(e.location()) + ").";
    }
    // Rethrown as it is, not as a copy, so that moveCoursesToArchive can still catch
    // FileChangedOutside and CoursesInBothFiles by their own types.
    throw;
  }
}

// What the file is now; one that cannot even be looked at after the program's own write
// is remembered as a version no file has, so the next write refuses rather than trusts it.
std::optional<FileIdentity> identityAfterWrite(ProgramState& state, std::string_view fileName,
                                               int location) {
  try {
    return state.platform.files.identify(fileName, location);
  } catch (const KorvanelError&) {
    // An empty optional would not do here: recordFileUnchanged takes it as nothing to compare with
    // and lets the write pass.
    return FileIdentity{0, 0, -1, 0};
  }
}

}  // namespace

void refuseOutsideChange(ProgramState& state, const FileChangedOutside& change) {
  const std::string what = change.missing() ? "removed " : "changed ";
  try {
    noteBackupToKeep(state.platform.files, loc::outsideChangeNote);
  } catch (const KorvanelError&) {
    // Without the note the next start makes the backup as always; the box still stands.
  }
  // Set even when the note could not be written, and before the box waits for its key.
  state.dataWriteGuard.reason =
      "another program " + what + change.fileName() + " while KORVANEL was running.";
  showRefusal(state, {
                         " Another program has " + what + change.fileName() +
                             " since KORVANEL last used it. ",
                         " Nothing was written, and changes are refused for the rest of this run. ",
                         " Start KORVANEL again to use the file as it is now. ",
                     });
}

bool recordFileUnchanged(ProgramState& state, std::string_view fileName, int location) {
  const std::optional<FileIdentity>& seen =
      fileName == kArchiveFileName ? state.filesSeen.archive : state.filesSeen.data;
  // Nothing remembered means there is no earlier state to compare with, so the file passes.
  if (!seen) return true;
  const auto now = state.platform.files.identify(fileName, location);
  if (now && *now == *seen) return true;
  refuseOutsideChange(state, FileChangedOutside(shownNameOf(fileName), !now, location));
  return false;
}

// Needed after each successful write of the program's own; otherwise the next check would take
// that write for another program's change.
void rememberRecordFile(ProgramState& state, std::string_view fileName, int location) {
  (fileName == kArchiveFileName ? state.filesSeen.archive : state.filesSeen.data) =
      identityAfterWrite(state, fileName, location);
}

bool dataFileWritable(ProgramState& state) {
  if (!state.dataWriteGuard.blocked()) return true;
  std::string reason = state.dataWriteGuard.reason;
  // The reasons set here fit: the outside change makes 64 characters. The unconfirmed write has 54
  // besides its two numbers, so it is cut only when they exceed 14 digits together.
  if (reason.size() > kReasonWidth) reason.resize(kReasonWidth);
  showRefusal(state, {
                         " The data file cannot be changed in this run: ",
                         " " + reason + " ",
                         " Viewing, totals and reports still work. ",
                     });
  return false;
}

namespace {

// Every write of the data file: refused while the guard is set or when another program
// changed the file; what the file is afterwards is remembered.
template <typename Write>
bool writeDataFile(ProgramState& state, int location, Write&& write) {
  if (!dataFileWritable(state)) return false;
  if (!recordFileUnchanged(state, kDataFileName, location)) return false;
  writeGuarded(state, kDataFileName, write);
  // Skipped when the write throws: after a failure that changed nothing, the identity remembered
  // before still matches the file.
  rememberRecordFile(state, kDataFileName, location);
  return true;
}

}  // namespace

bool rewriteDataFile(ProgramState& state, std::span<const CourseRecord> records, int location) {
  // Asked here as well as in writeDataFile, so that a blocked run is refused before the progress
  // moves.
  if (!dataFileWritable(state)) return false;
  const int n = static_cast<int>(records.size());
  std::string content;
  for (int i = 1; i <= n; ++i) {
    content += writeRecordLine(records[static_cast<std::size_t>(i - 1)]);
    updateProgress(state, i, n);
  }
  return replaceDataFile(state, content, location);
}

bool appendToDataFile(ProgramState& state, const CourseRecord& record) {
  return writeDataFile(state, loc::appendToDataFile, [&] {
    state.platform.files.append(kDataFileName, writeRecordLine(record), loc::appendToDataFile);
  });
}

bool replaceDataFile(ProgramState& state, std::string_view recordLines, int location) {
  return writeDataFile(state, location,
                       [&] { state.platform.files.replace(kDataFileName, recordLines, location); });
}

bool moveCoursesToArchive(ProgramState& state, const ArchiveMove& move) {
  if (!dataFileWritable(state)) return false;
  ArchiveMove checked = move;
  // The caller's values are overwritten. moveToArchive compares both files itself before it
  // writes, which is why recordFileUnchanged is not called here.
  checked.dataSeen = state.filesSeen.data;
  checked.archiveSeen = state.filesSeen.archive;
  ArchiveMoveDone done;
  try {
    writeGuarded(state, kArchiveFileName,
                 [&] { done = moveToArchive(state.platform.files, checked); });
  } catch (const FileChangedOutside& change) {
    refuseOutsideChange(state, change);
    return false;
  } catch (const CoursesInBothFiles& both) {
    state.archiveFileEmpty = false;
    // Replaces any reason writeGuarded has just set for the same failure.
    state.dataWriteGuard.reason = "a failed move to the archive left courses in both record files.";
    std::vector<std::string> lines = {
        " The move to the archive failed and could not be taken back: ",
        " these courses are now in both KORVANEL.DAT and KORVANEL.ARC: ",
    };
    const auto& courses = both.courses();
    // The box names five courses at most: seven courses give five names and "and 2 more", exactly
    // five give no such line.
    for (std::size_t i = 0; i < courses.size() && i < 5; ++i)
      lines.push_back("   " + courses[i] + " ");
    if (courses.size() > 5)
      lines.push_back("   and " + std::to_string(courses.size() - 5) + " more ");
    lines.emplace_back(" Changes are refused for the rest of this run. ");
    showRefusal(state, lines);
    throw;
  }
  state.filesSeen.data = done.data;
  state.filesSeen.archive = done.archive;
  return true;
}

}  // namespace korvanel
