#include "records/archive_move.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "records/record_file.hpp"

namespace korvanel {

namespace {

constexpr std::string_view kJournalHeader = "KORVANEL ARCHIVE MOVE";
constexpr std::string_view kKeepBackupNote = "KORVANEL KEEP BACKUP\r\n";
constexpr char kEndOfFileMark = 26;

// A file's content told apart from another's without keeping it: its length and a hash.
struct Fingerprint {
  long long size = 0;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
  void add(std::string_view bytes) {
    size += static_cast<long long>(bytes.size());
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  }
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint fingerprintOf(std::string_view bytes) {
  Fingerprint f;
  f.add(bytes);
  return f;
}

std::optional<Fingerprint> fingerprintOf(Files& files, std::string_view name, int location) {
  if (!files.exists(name)) return std::nullopt;
  auto stream = files.openStream(name, location);
  Fingerprint f;
  std::string buffer(65536, '\0');
  while (std::size_t n = stream->read(buffer.data(), buffer.size())) {
    f.add(std::string_view(buffer.data(), n));
  }
  return f;
}

struct Journal {
  long long archiveLength = 0;
  Fingerprint before;
  Fingerprint after;
  std::string movedLines;
};

std::string fingerprintText(const Fingerprint& f) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(f.hash));
  return std::to_string(f.size) + " " + hash;
}

std::string journalText(const Journal& j) {
  return std::string(kJournalHeader) + "\r\nARCHIVE LENGTH " + std::to_string(j.archiveLength) +
         "\r\nDATA BEFORE " + fingerprintText(j.before) + "\r\nDATA AFTER " +
         fingerprintText(j.after) + "\r\n" + j.movedLines;
}

// The next line without its line end; false at the end of the text.
bool takeLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool parseNumber(std::string_view text, long long& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool parseFingerprint(std::string_view text, Fingerprint& f) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || text.size() - blank - 1 != 16) return false;
  if (!parseNumber(text.substr(0, blank), f.size)) return false;
  f.hash = 0;
  for (char c : text.substr(blank + 1)) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    f.hash = (f.hash << 4) | static_cast<std::uint64_t>(digit);
  }
  return true;
}

std::optional<Journal> parseJournal(std::string_view text) {
  Journal j;
  std::string_view line;
  if (!takeLine(text, line) || line != kJournalHeader) return std::nullopt;
  if (!takeLine(text, line) || !line.starts_with("ARCHIVE LENGTH ") ||
      !parseNumber(line.substr(15), j.archiveLength)) {
    return std::nullopt;
  }
  if (!takeLine(text, line) || !line.starts_with("DATA BEFORE ") ||
      !parseFingerprint(line.substr(12), j.before)) {
    return std::nullopt;
  }
  if (!takeLine(text, line) || !line.starts_with("DATA AFTER ") ||
      !parseFingerprint(line.substr(11), j.after)) {
    return std::nullopt;
  }
  j.movedLines = std::string(text);
  return j;
}

// Refuses a file that is gone or no longer the one the caller last read or wrote.
void requireAsSeen(Files& files, std::string_view name, const std::optional<FileIdentity>& seen,
                   std::string_view shownName, int location) {
  const auto now = files.identify(name, location);
  if (!now) throw FileChangedOutside(std::string(shownName), true, location);
  if (seen && *now != *seen) throw FileChangedOutside(std::string(shownName), false, location);
}

// An archive whose last line is unfinished, or whose data end at an end-of-file mark, is
// written anew first (records unchanged) so that the move's own append adds exactly its
// lines and a cut-back to the length before it gives the file back as it was.
void prepareArchiveEnd(Files& files, long long size, int location) {
  if (size == 0) return;
  bool needed = files.readAt(kArchiveFileName, size - 1, 1, location) != "\n";
  if (!needed) {
    auto stream = files.openStream(kArchiveFileName, location);
    std::string buffer(65536, '\0');
    while (std::size_t n = stream->read(buffer.data(), buffer.size())) {
      if (std::memchr(buffer.data(), kEndOfFileMark, n) != nullptr) {
        needed = true;
        break;
      }
    }
  }
  if (needed) files.append(kArchiveFileName, "", location);
}

// Takes the move's lines, whole or in part, off the archive's end. False when the archive
// ends in anything else: then it is not touched.
bool cutArchiveBack(Files& files, const Journal& j, int location) {
  const auto now = files.identify(kArchiveFileName, location);
  if (!now) return false;
  const long long extra = now->size - j.archiveLength;
  if (extra <= 0) return extra == 0;
  if (extra > static_cast<long long>(j.movedLines.size())) return false;
  const std::string tail =
      files.readAt(kArchiveFileName, j.archiveLength, static_cast<std::size_t>(extra), location);
  if (!std::string_view(j.movedLines).starts_with(tail)) return false;
  files.truncate(kArchiveFileName, j.archiveLength, location);
  return true;
}

void removeJournalQuietly(Files& files, int location) {
  try {
    files.remove(kJournalFileName, location);
  } catch (const KorvanelError&) {
    // A journal left behind describes a move whose data file is the old one and whose
    // archive holds none of it: the next start only says that it found it.
  }
}

// The same failure, no longer claiming that its change is in place.
KorvanelError notInPlace(const KorvanelError& e) {
  KorvanelError copy = e;
  copy.markChangeInPlace(false);
  return copy;
}

}  // namespace

std::vector<std::string> courseNames(std::string_view recordLines) {
  std::vector<std::string> names;
  RecordReader reader(recordLines);
  try {
    while (auto record = reader.readRecordLine(loc::archiveJournal)) {
      names.push_back(record->month + "/" + record->day + "/" + record->year + " " +
                      record->courseName);
    }
  } catch (const KorvanelError&) {
    // A cut-off last line names nothing more.
  }
  return names;
}

namespace {

// The journal takes the note's place while a move runs (only a command-line move meets
// one); the note is put back however the move ends, for the full-screen program's start.
class NoteKeeper {
 public:
  explicit NoteKeeper(Files& files)
      : files_(files), kept_(files.exists(kJournalFileName) && !moveUnfinished(files, 0)) {}
  ~NoteKeeper() {
    if (!kept_) return;
    try {
      noteBackupToKeep(files_, loc::outsideChangeNote);
    } catch (const KorvanelError&) {
      // Without the note the next start makes the backup as always.
    }
  }
  NoteKeeper(const NoteKeeper&) = delete;
  NoteKeeper& operator=(const NoteKeeper&) = delete;

 private:
  Files& files_;
  bool kept_;
};

// The journal of the move, written before either record file is touched.
Journal writeJournal(Files& files, const ArchiveMove& move) {
  prepareArchiveEnd(files, files.identify(kArchiveFileName, move.appendLocation)->size,
                    move.appendLocation);
  Journal journal;
  journal.archiveLength = files.identify(kArchiveFileName, move.appendLocation)->size;
  journal.before = *fingerprintOf(files, kDataFileName, move.replaceLocation);
  journal.after = fingerprintOf(move.keptLines);
  journal.movedLines = move.movedLines;
  try {
    files.replace(kJournalFileName, journalText(journal), loc::archiveJournal);
  } catch (const KorvanelError& e) {
    // Neither record file has been touched, whatever became of the journal.
    if (e.changeInPlace()) removeJournalQuietly(files, loc::archiveJournal);
    throw notInPlace(e);
  }
  return journal;
}

void appendMovedCourses(Files& files, const ArchiveMove& move, const Journal& journal) {
  try {
    files.append(kArchiveFileName, move.movedLines, move.appendLocation);
  } catch (const KorvanelError& e) {
    // A fragment the append could not cut off stays for the next start, which cuts it
    // with the journal's help.
    if (e.endDamaged()) throw;
    if (e.changeInPlace() && !cutArchiveBack(files, journal, move.appendLocation)) {
      throw CoursesInBothFiles(e, courseNames(move.movedLines));
    }
    removeJournalQuietly(files, loc::archiveJournal);
    throw notInPlace(e);
  }
}

void replaceWithKeptCourses(Files& files, const ArchiveMove& move, const Journal& journal) {
  try {
    files.replace(kDataFileName, move.keptLines, move.replaceLocation);
  } catch (const KorvanelError& e) {
    if (e.changeInPlace()) {
      // The new data file is there: the move is done, only its surviving a power cut is
      // in doubt.
      removeJournalQuietly(files, loc::archiveJournal);
      throw;
    }
    bool cut = false;
    try {
      cut = cutArchiveBack(files, journal, move.appendLocation);
    } catch (const KorvanelError&) {
      cut = false;
    }
    if (!cut) throw CoursesInBothFiles(e, courseNames(move.movedLines));
    removeJournalQuietly(files, loc::archiveJournal);
    throw;
  }
}

}  // namespace

ArchiveMoveDone moveToArchive(Files& files, const ArchiveMove& move) {
  const NoteKeeper note(files);
  requireAsSeen(files, kDataFileName, move.dataSeen, "KORVANEL.DAT", move.replaceLocation);
  requireAsSeen(files, kArchiveFileName, move.archiveSeen, "KORVANEL.ARC", move.appendLocation);
  files.requireWritable(kDataFileName, move.replaceLocation);
  files.requireWritable(kArchiveFileName, move.appendLocation);

  const Journal journal = writeJournal(files, move);
  appendMovedCourses(files, move, journal);
  replaceWithKeptCourses(files, move, journal);
  try {
    files.remove(kJournalFileName, loc::archiveJournal);
  } catch (const KorvanelError& e) {
    // Both files hold the move; a start that finds the journal sees the new data file.
    KorvanelError done = e;
    throw done.markChangeInPlace();
  }
  return ArchiveMoveDone{files.identify(kDataFileName, move.replaceLocation),
                         files.identify(kArchiveFileName, move.appendLocation)};
}

void noteBackupToKeep(Files& files, int location) {
  if (!files.exists(kJournalFileName)) files.replace(kJournalFileName, kKeepBackupNote, location);
}

bool moveUnfinished(Files& files, int location) {
  return files.exists(kJournalFileName) &&
         files.read(kJournalFileName, location) != kKeepBackupNote;
}

ArchiveRecovery recoverArchiveMove(Files& files, int location) {
  ArchiveRecovery recovery;
  if (!files.exists(kJournalFileName)) return recovery;
  const std::string text = files.read(kJournalFileName, location);
  if (text == kKeepBackupNote) {
    recovery.outcome = ArchiveRecovery::Outcome::KeepBackup;
    files.remove(kJournalFileName, location);
    return recovery;
  }
  const auto journal = parseJournal(text);
  if (!journal) {
    recovery.outcome = ArchiveRecovery::Outcome::Unreadable;
    files.remove(kJournalFileName, location);
    return recovery;
  }
  recovery.courses = courseNames(journal->movedLines);
  const auto data = fingerprintOf(files, kDataFileName, location);
  if (data && *data == journal->after) {
    recovery.outcome = ArchiveRecovery::Outcome::Completed;
  } else if (data && *data == journal->before) {
    try {
      recovery.outcome = cutArchiveBack(files, *journal, location)
                             ? ArchiveRecovery::Outcome::Undone
                             : ArchiveRecovery::Outcome::LeftAsFound;
    } catch (const KorvanelError& e) {
      // Kept, so that the next start tries again.
      recovery.outcome = ArchiveRecovery::Outcome::NotCutBack;
      recovery.errorNumber = e.number();
      return recovery;
    }
  } else {
    recovery.outcome = ArchiveRecovery::Outcome::LeftAsFound;
  }
  files.remove(kJournalFileName, location);
  return recovery;
}

}  // namespace korvanel
