#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/record_table.hpp"

namespace korvanel {

struct ProgramState;

inline constexpr const char* kDataFileName = "korvanel.dat";
inline constexpr const char* kBackupFileName = "korvanel.bak";
inline constexpr const char* kArchiveFileName = "korvanel.arc";

// Reads record lines one after another from a file's bytes.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  // The next record, or nothing at the end of the data. A file that ends inside a record
  // throws KorvanelError 62 at `location`.
  std::optional<CourseRecord> readRecordLine(int location);
  bool atEnd() const;
  std::size_t position() const { return pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The nine fields double-quoted, separated by commas, ended by CR LF.
std::string writeRecordLine(const CourseRecord& record);

// Start-up load: counts the records (running count on screen), sizes the table, loads it
// under the progress box and writes the backup in the same pass. Over capacity or a
// failure part-way sets state.dataWriteGuard so the data file is never rewritten.
void loadRecordTable(ProgramState& state);

// Rebuilds the table from the data file after a change of the record count.
void reloadFromDataFile(ProgramState& state, std::string_view progressTitle);

// Replaces the data file with the table; appends one record. Both refuse (throwing
// nothing, returning false after a box naming the reason) when the write guard is set.
bool rewriteDataFile(ProgramState& state);
bool appendToDataFile(ProgramState& state, const CourseRecord& record);

}  // namespace korvanel
