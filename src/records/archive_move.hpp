#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"
#include "platform/error_locations.hpp"
#include "platform/files.hpp"

namespace korvanel {

// Written before a move to the archive touches either file and removed once the data
// file is replaced, so that a start after a crash can tell how far the move got.
inline constexpr const char* kJournalFileName = "korvanel.jnl";

// A file is no longer the one the program last read or wrote: another program removed,
// rewrote, appended to or cut it. Nothing was written.
class FileChangedOutside : public KorvanelError {
 public:
  FileChangedOutside(std::string fileName, bool missing, int location)
      : KorvanelError(errnum::pathFileAccess, location, fileName + ": changed by another program"),
        fileName_(std::move(fileName)),
        missing_(missing) {}
  const std::string& fileName() const { return fileName_; }
  bool missing() const { return missing_; }

 private:
  std::string fileName_;
  bool missing_;
};

// The data file could not be replaced and the archive could not be cut back either: the
// moved courses are in both files. Carries the failure that stopped the move.
class CoursesInBothFiles : public KorvanelError {
 public:
  CoursesInBothFiles(const KorvanelError& cause, std::vector<std::string> courses)
      : KorvanelError(cause), courses_(std::move(courses)) {}
  // Each as "MM/DD/YYYY name".
  const std::vector<std::string>& courses() const { return courses_; }

 private:
  std::vector<std::string> courses_;
};

// One move of courses from the data file to the end of the archive.
struct ArchiveMove {
  std::string movedLines;  // the record lines that go, in table order
  std::string keptLines;   // the data file's new content
  // The two files as the caller last read or wrote them; when either differs now (or is
  // gone) the move is refused with FileChangedOutside. Nothing: not checked.
  std::optional<FileIdentity> dataSeen;
  std::optional<FileIdentity> archiveSeen;
  int appendLocation = loc::archiveAppend;
  int replaceLocation = loc::archiveReplaceData;
};

// The two files as the move left them.
struct ArchiveMoveDone {
  std::optional<FileIdentity> data;
  std::optional<FileIdentity> archive;
};

// Moves the courses as one transaction across the two files: both are checked to be
// writable and unchanged before anything is written; the journal is written, the lines
// appended to the archive, the data file replaced, the journal removed. A failure before
// the data file is in place cuts the archive back and removes the journal, then throws
// the failure (nothing moved); when the cut-back fails as well it throws
// CoursesInBothFiles and leaves the journal for the next start. A failure after the data
// file is in place is thrown marked as in place (the move is done). Needs no screen.
ArchiveMoveDone moveToArchive(Files& files, const ArchiveMove& move);

// What the start found of a move that did not finish.
struct ArchiveRecovery {
  enum class Outcome {
    NoJournal,
    Completed,    // the data file was already replaced: the courses are in the archive
    Undone,       // the data file was the old one: the archive holds no trace of the move
    LeftAsFound,  // the files match neither side of the move; nothing was changed
    NotCutBack,   // the archive could not be cut back: the courses are in both files
    Unreadable,   // the journal could not be read; it was removed, nothing was changed
    KeepBackup,   // the last run refused a data file changed behind its back (below)
  };
  Outcome outcome = Outcome::NoJournal;
  std::vector<std::string> courses;  // the courses of the move, "MM/DD/YYYY name"
  int errorNumber = 0;               // for NotCutBack: why the archive was not cut
};

// Run at every start before the backup is made. Completes or undoes the move a journal
// describes and removes the journal (kept only when the archive could not be cut back,
// so the next start tries again). A failure to read the files or remove the journal is
// thrown at `location`.
ArchiveRecovery recoverArchiveMove(Files& files, int location);

// Notes in the journal's place, when none is there, that another program changed or removed
// the data file in this run: the next start then leaves the backup as this run's start
// made it (recoverArchiveMove says KeepBackup), so that courses the other program took
// out are still in one of the two files after it.
void noteBackupToKeep(Files& files, int location);

// Whether a journal of a move (not the note above) waits for a start to finish it.
bool moveUnfinished(Files& files, int location);

// "MM/DD/YYYY name" of each record in `recordLines`.
std::vector<std::string> courseNames(std::string_view recordLines);

}  // namespace korvanel
