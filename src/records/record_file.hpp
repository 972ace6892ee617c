#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_table.hpp"
#include "platform/error.hpp"
#include "platform/error_locations.hpp"

namespace korvanel {

struct ProgramState;

inline constexpr const char* kDataFileName = "korvanel.dat";
inline constexpr const char* kBackupFileName = "korvanel.bak";
inline constexpr const char* kArchiveFileName = "korvanel.arc";

class Files;
class FileStream;

// What one read of a record line gave, without raising: a record, the end of the records,
// or a line that breaks the grammar because the data end inside it (also inside an
// unclosed quote), which ends the good lines.
struct RecordRead {
  enum class Kind { Record, End, Broken };
  Kind kind = Kind::End;
  CourseRecord record;  // Kind::Record
  // The record began at the start of a line and its last item ended at a line end or at
  // the end of the data: it stands on whole lines of its own. A record that ends inside a
  // line (a line of more than nine items) leaves the lines out of step from there on.
  bool wholeLines = false;
  // Bytes before the record, or before the line that breaks the grammar.
  std::uint64_t start = 0;
  // Why a broken line breaks the grammar; empty otherwise.
  std::string_view fault;

  bool isRecord() const { return kind == Kind::Record; }
};

namespace detail {

inline constexpr std::size_t kRecordItemCap = 4096;

// The reading rules of record files over bytes that arrive piece by piece, shared by
// RecordReader (bytes in memory) and RecordFileReader (a file on disk).
class RecordParser {
 public:
  // Gives the next piece of the bytes, empty at their end; a piece stays valid until the
  // next call.
  using NextPiece = std::function<std::string_view()>;
  explicit RecordParser(NextPiece nextPiece) : nextPiece_(std::move(nextPiece)) {}

  // The one reading of a record line; every other read is built on it.
  RecordRead tryReadRecordLine();
  // The same, with a broken line thrown as KorvanelError 62 at `location`.
  std::optional<CourseRecord> readRecordLine(int location);
  bool atEnd();
  bool endMarkFound();
  bool damagedAfterEndMark();
  bool itemsCut() const { return itemsCut_; }
  std::uint64_t position() const { return consumed_ + index_; }

 private:
  // The byte at the reading position, or -1 at the end of the data (the end of the
  // bytes or the first end-of-file mark).
  int peek();
  void advance() { ++index_; }
  // Reads one item and its separator into `item`; false when the data end inside its
  // quote.
  bool readItem(std::string& item);
  void appendCapped(std::string& item, std::string_view run);
  // Moves past the bytes before the next of `stops` (or the end of the data), adding them
  // to `item` when one is given; gives how many there were.
  std::size_t takeRunUntil(std::string_view stops, std::string* item);
  void skipBlanksAndLineEnds();

  NextPiece nextPiece_;
  std::string_view piece_;
  std::size_t index_ = 0;
  std::uint64_t consumed_ = 0;  // bytes of the pieces before the current one
  bool bytesEnded_ = false;
  bool markFound_ = false;
  std::optional<bool> damaged_;
  bool itemsCut_ = false;
  bool atLineStart_ = true;  // the last separator was a line end, or nothing was read yet
};

}  // namespace detail

// Reads record lines one after another. Items end at commas and line ends (CR LF, a lone
// CR or a lone LF); a quoted item runs to the next double quote, across line ends, and
// whatever follows it up to its separator is skipped; an unquoted item loses its leading
// blanks and keeps its trailing ones. Nine items make a record.
//
// Files edited by hand or on old systems are tolerated: blank lines before a record are
// skipped. An end-of-file mark (Ctrl-Z) ends the records wherever it stands, as it ends a
// text file on the system the files come from; when anything but blanks, line ends and
// further marks follows it, the file counts as damaged after its end mark.
class RecordReader {
 public:
  // Longest item kept; a longer one is cut there and the rest of it skipped, so that a
  // damaged file cannot make the table grow without bound.
  static constexpr std::size_t kItemCap = detail::kRecordItemCap;

  explicit RecordReader(std::string_view bytes);
  // The reader keeps a view of the bytes; a temporary would be gone before the first read.
  explicit RecordReader(std::string&&) = delete;

  // The next record, or nothing when only blanks and line ends are left before the end of
  // the data. Data that end inside a record (also inside an unclosed quote) throw
  // KorvanelError 62 at `location`.
  std::optional<CourseRecord> readRecordLine(int location) {
    return parser_.readRecordLine(location);
  }
  // The next record without raising: a line that breaks the grammar is answered as such.
  RecordRead tryReadRecordLine() { return parser_.tryReadRecordLine(); }
  bool atEnd() const { return parser_.atEnd(); }
  // Bytes read so far.
  std::size_t position() const { return static_cast<std::size_t>(parser_.position()); }
  // True once an item longer than kItemCap has been cut.
  bool itemsCut() const { return parser_.itemsCut(); }
  // Whether the data ended at an end-of-file mark; meaningful once atEnd() is true.
  bool endMarkFound() const { return parser_.endMarkFound(); }
  // Whether anything but blanks, line ends and marks follows the end mark.
  bool damagedAfterEndMark() const { return parser_.damagedAfterEndMark(); }

 private:
  mutable detail::RecordParser parser_;
};

// Reads a record file on disk one record at a time, by the rules of RecordReader, without
// holding the file in memory: a file of any size can be read through. The file stays
// open while the object lives. Every failure throws KorvanelError at the location given
// here: a missing file 53, one that is not a plain file 75, data that end inside a record
// 62, a failing disk its own number.
//
//   RecordFileReader reader(files, kArchiveFileName, loc::...);
//   while (auto record = reader.next()) { ... }
//   if (reader.damagedAfterEndMark()) { ... the records stopped at a Ctrl-Z ... }
class RecordFileReader {
 public:
  RecordFileReader(Files& files, std::string_view name, int location);
  ~RecordFileReader();
  RecordFileReader(const RecordFileReader&) = delete;
  RecordFileReader& operator=(const RecordFileReader&) = delete;

  // The next record, or nothing at the end of the records: the end of the file or its
  // first end-of-file mark, with only blanks and line ends before it.
  std::optional<CourseRecord> next();
  // The same without raising for a line that breaks the grammar (a failing disk still
  // throws): the reads that must go on past damage, or say where it starts.
  RecordRead tryNext();
  // No record is left (only blanks and line ends before the end of the records).
  bool atEnd();
  // The records ended at an end-of-file mark (Ctrl-Z). Meaningful once atEnd() is true.
  bool endMarkFound();
  // Anything but blanks, line ends and further marks follows the end mark, so the file
  // holds more than its records. Reads the rest of the file to tell (stopping at the
  // first such byte); false while no mark has been reached.
  bool damagedAfterEndMark();
  // An item longer than RecordReader::kItemCap was cut.
  bool itemsCut() const;
  // Records returned by next() so far.
  int recordsRead() const { return recordsRead_; }

 private:
  std::unique_ptr<FileStream> stream_;
  std::vector<char> buffer_;
  std::string name_;
  int location_;
  int recordsRead_ = 0;
  detail::RecordParser parser_;
};

// Whether the record file's data end at an end-of-file mark followed by anything but
// blanks, line ends and further marks: records appended to such a file would never be
// read, so appends are refused. Reads the file as a stream; a missing file is not
// damaged; other failures throw at `location`.
bool recordFileDamagedAfterEndMark(Files& files, std::string_view name, int location);

// How many courses a record file holds, read as the loader reads them: `count` records
// from the first one on, each standing on whole lines of its own (RecordRead::wholeLines);
// `restDamaged` when anything but blanks, line ends and end-of-file marks follows them.
// Junk, whose items do not make whole lines of nine, is never counted as courses.
// Failures throw at `location`.
struct RecordLineCount {
  int count = 0;
  bool restDamaged = false;
};
RecordLineCount countRecordLines(Files& files, std::string_view name, int location);

// The nine fields double-quoted, separated by commas, ended by CR LF. A field can hold no
// double quote that the reader would give back, so one (only ever from a hand-edited
// file) is written as an apostrophe rather than splitting the field.
std::string writeRecordLine(const CourseRecord& record);

// The " Thinking . . . " box on a cleared screen, shown while the table is rebuilt.
void showThinking(ProgramState& state);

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
// below, and each refuses while the guard is set, or when another program changed the
// file since this run last read or wrote it (then setting the guard): it shows a box naming the
// reason, waits for a key and returns false, having changed nothing. Operations call
// dataFileWritable first, so that they refuse before they touch the table.
bool dataFileWritable(ProgramState& state);

// Replaces the data file with `records` (the table as it is to become: edited, sorted),
// with updateProgress after each; the caller has opened the progress box. The old file
// stays whole if the write fails, which is thrown at `location`.
bool rewriteDataFile(ProgramState& state, std::span<const CourseRecord> records,
                     int location = loc::rewriteDataFile);

// Appends one record's line to the data file, all or nothing.
bool appendToDataFile(ProgramState& state, const CourseRecord& record);

// Replaces the data file with the given record lines (made with writeRecordLine): the
// kept records of a delete, the backup's records of an undo; a failure is thrown at the
// caller's `location`.
bool replaceDataFile(ProgramState& state, std::string_view recordLines, int location);

// Moves courses to the archive through moveToArchive, checked against the files as this
// run last saw them. Refuses like the functions above, and also (with its own box, the
// guard then set) when another program changed either file. When the courses are left
// in both files, a box names them and the guard is set before the failure goes on.
struct ArchiveMove;
bool moveCoursesToArchive(ProgramState& state, const ArchiveMove& move);

// Before a write of a record file: whether it is still the file this run last read or
// wrote. When it is not, the box says so, the guard is set and the answer is false.
bool recordFileUnchanged(ProgramState& state, std::string_view fileName, int location);
// After this run read or wrote a record file: what it is now.
void rememberRecordFile(ProgramState& state, std::string_view fileName, int location);

class FileChangedOutside;
// The box of a file changed behind the program's back; sets the guard.
void refuseOutsideChange(ProgramState& state, const FileChangedOutside& change);

// Runs one write of a record file and gives what it gave. When the write fails although
// its change is in place (the disk did not confirm it), `followFile` first makes the
// program's state match what the file now holds, and the failure then goes on to the
// error trap. The caller changes its state itself after a write that went through.
template <typename Write, typename FollowFile>
auto followUnconfirmedWrite(Write&& write, FollowFile&& followFile) -> decltype(write()) {
  try {
    return write();
  } catch (const KorvanelError& e) {
    if (e.changeInPlace()) followFile();
    throw;
  }
}

}  // namespace korvanel
