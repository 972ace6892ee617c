/*
 * Holds the ways to change the data file: rewrite it from records, replace it with ready lines, or
 * append one record. Each asks dataFileWritable first and returns false, with a box shown, when
 * changes are blocked; a failed write throws instead. The write itself runs inside writeGuarded,
 * which notes in the state when a failed call still changed the file.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "records/record_file.hpp"
#include "records/warning_box.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

namespace {

// A change that reached the file although the call failed (the disk did not confirm
// it): the table may no longer match the file, so no further change is made in this run.
template <typename Write>
void writeGuarded(ProgramState& state, Write&& write) {
  try {
    write();
  } catch (const KorvanelError& e) {
    // Only a change already in the file sets the reason; after other failures the guard stays as
    // it was. The error is passed on either way, so the caller still sees the failure.
    if (e.changeInPlace()) {
      state.dataWriteGuard.reason = "the disk did not confirm its last change (error " +
                                    std::to_string(e.number()) + " at " +
                                    std::to_string(e.location()) + ").";
    }
    throw;
  }
}

}  // namespace

bool dataFileWritable(ProgramState& state) {
  if (!state.dataWriteGuard.blocked()) return true;
  soundWarning(state);
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  state.screen().showCursor(false);
  std::string reason = state.dataWriteGuard.reason;
  // With the blank added on each side, the longest reason line is 70 characters.
  if (reason.size() > 68) reason.resize(68);  // the box stays inside the frame
  const std::vector<std::string> lines = {
      " The data file cannot be changed in this run: ",
      " " + reason + " ",
      " Viewing, totals and reports still work. ",
  };
  drawFittedBox(state, 8, lines);
  waitForKey(state, 18);
  return false;
}

bool rewriteDataFile(ProgramState& state, std::span<const CourseRecord> records, int location) {
  if (!dataFileWritable(state)) return false;
  const int n = static_cast<int>(records.size());
  std::string content;
  // The whole text is built before the file is touched. No records means empty content, which
  // still replaces the file.
  for (int i = 1; i <= n; ++i) {
    content += writeRecordLine(records[static_cast<std::size_t>(i - 1)]);
    updateProgress(state, i, n);
  }
  writeGuarded(state, [&] { state.platform.files.replace(kDataFileName, content, location); });
  return true;
}

bool appendToDataFile(ProgramState& state, const CourseRecord& record) {
  if (!dataFileWritable(state)) return false;
  writeGuarded(state, [&] {
    state.platform.files.append(kDataFileName, writeRecordLine(record), loc::appendToDataFile);
  });
  return true;
}

bool replaceDataFile(ProgramState& state, std::string_view recordLines, int location) {
  if (!dataFileWritable(state)) return false;
  writeGuarded(state, [&] { state.platform.files.replace(kDataFileName, recordLines, location); });
  return true;
}

}  // namespace korvanel
