/*
 * Warns and asks first, then checks that the archive is still the file this run last read or
 * wrote, and only after that replaces it and brings the program's state in line with the empty
 * file.
 */
#include "records/purge_archive.hpp"

#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "core/sound_effects.hpp"
#include "platform/error_locations.hpp"
#include "records/record_file.hpp"
#include "records/warning_box.hpp"
#include "ui/colours.hpp"
#include "ui/message_boxes.hpp"

namespace korvanel {

void purgeArchive(ProgramState& state) {
  if (state.archiveFileEmpty) {
    showFileEmpty(state, "PURGE");
    return;
  }
  state.cautionFlag = true;
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  const std::string blank(37, ' ');
  const std::vector<std::string> lines = {
      blank,
      blank,
      " All records in the Archive File are ",
      " about to be permanently DELETED.    ",
  };
  drawWarningBox(state, 8, " * * *  W A R N I N G  * * * ", lines);
  const bool purge = askYesNo(state, 18, "Proceed with PURGE");
  setColour(state, ColourRole::WorkSpace);
  state.screen().clear();
  if (!purge) return;
  if (!recordFileUnchanged(state, kArchiveFileName, loc::purgeArchive)) return;

  // Shared by two paths: followUnconfirmedWrite runs it when the write fails with its change in
  // place and then rethrows, so the direct call below is reached only after success.
  const auto emptied = [&] { state.archiveFileEmpty = true; };
  followUnconfirmedWrite(
      [&] { state.platform.files.replace(kArchiveFileName, "", loc::purgeArchive); }, emptied);
  emptied();
  // Without this, the next recordFileUnchanged would take this run's own write for an outside
  // change.
  rememberRecordFile(state, kArchiveFileName, loc::purgeArchive);
  showMessageBox(state, 10, " ***  Archive File Successfully Purged  *** ");
  soundCompleted(state);
  waitForKey(state, 18);
}

}  // namespace korvanel
