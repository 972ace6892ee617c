#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/record_table.hpp"

namespace korvanel {

struct ProgramState;

inline constexpr const char* kDataFileName = "korvanel.dat";
inline constexpr const char* kBackupFileName = "korvanel.bak";
inline constexpr const char* kArchiveFileName = "korvanel.arc";

// Reads record lines one after another from a file's bytes. Items end at commas and line
// ends (CR LF, a lone CR or a lone LF); a quoted item runs to the next double quote,
// across line ends, and whatever follows it up to its separator is skipped; an unquoted
// item loses its leading blanks and keeps its trailing ones. Nine items make a record.
//
// Files edited by hand or on old systems are tolerated: blank lines before a record are
// skipped, and so is a final end-of-file mark (Ctrl-Z) with whatever blanks and line ends
// surround it. A Ctrl-Z anywhere else is an ordinary byte, so no record behind it is lost.
class RecordReader {
 public:
  // Longest item kept; a longer one is cut there and the rest of it skipped, so that a
  // damaged file cannot make the table grow without bound.
  static constexpr std::size_t kItemCap = 4096;

  explicit RecordReader(std::string_view bytes);
  // The reader keeps a view of the bytes; a temporary would be gone before the first read.
  explicit RecordReader(std::string&&) = delete;

  // The next record, or nothing when only blanks and line ends are left. A file that ends
  // inside a record (also inside an unclosed quote) throws KorvanelError 62 at `location`.
  std::optional<CourseRecord> readRecordLine(int location);
  bool atEnd() const;
  std::size_t position() const { return pos_; }
  // True once an item longer than kItemCap has been cut.
  bool itemsCut() const { return itemsCut_; }

 private:
  std::string readItem(int location);
  void appendCapped(std::string& item, std::string_view piece);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool itemsCut_ = false;
};

// The nine fields double-quoted, separated by commas, ended by CR LF. A field can hold no
// double quote that the reader would give back, so one (only ever from a hand-edited
// file) is written as an apostrophe rather than splitting the field.
std::string writeRecordLine(const CourseRecord& record);

// Clears the screen, shows " Thinking . . . " and gives the table n empty records with
// empty marks. n above the capacity or below 0 is refused with error 9.
void resizeTable(ProgramState& state, int n);

// Start-up load: counts the records (running count on screen), sizes the table, loads it
// under the progress box and builds the backup in the same pass; the backup file is
// replaced only when the whole load succeeded. Over capacity or a failure part-way sets
// state.dataWriteGuard, so that the data file is not changed in this run; a failure is
// then thrown on to the error trap.
void loadRecordTable(ProgramState& state);

// Reads records 1 to recordCount of the data file into the table, with updateProgress
// after each; the caller has opened the progress box with its own title. A failure sets
// the write guard, because the table no longer matches the file.
void reloadFromDataFile(ProgramState& state);

// The write guard. Every change of the data file goes through one of the functions
// below, and each refuses while the guard is set: it shows a box naming the reason,
// waits for a key and returns false, having changed nothing. Operations call
// dataFileWritable first, so that they refuse before they touch the table.
bool dataFileWritable(ProgramState& state);

// Replaces the data file with the table, with updateProgress after each record; the
// caller has opened the progress box. The old file stays whole if the write fails.
bool rewriteDataFile(ProgramState& state);

// Appends one record's line to the data file, all or nothing.
bool appendToDataFile(ProgramState& state, const CourseRecord& record);

// Replaces the data file with the given record lines (made with writeRecordLine): the
// kept records of a delete or archive, the backup's records of an undo; a failure is
// thrown at the caller's `location`. An archive should append to the archive file first
// and replace the data file after, so that a failure between the two leaves a record in
// both files rather than in neither.
bool replaceDataFile(ProgramState& state, std::string_view recordLines, int location);

}  // namespace korvanel
