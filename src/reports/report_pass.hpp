#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/record_table.hpp"
#include "records/record_file.hpp"

namespace korvanel {

class Files;
struct ProgramState;
struct UserState;

// A count and three single-precision sums, as the totals and every report keep them:
// each addition is made in double precision and stored back in single precision.
struct ReportTotals {
  int count = 0;
  float unitsTotal = 0.0f;
  float hoursTotal = 0.0f;
  float costTotal = 0.0f;

  // Takes one record: count + 1 and the numeric values of its units, hours and cost.
  void add(const CourseRecord& record);
};

// The records of the report file (user.reportFile: the data or the archive file), one at
// a time in file order, read as a stream: an archive of any size, up to its end-of-file
// mark. A file that ends inside a record throws error 62 at `location` when that record
// is reached, so everything before it has been seen.
class ReportFileReader {
 public:
  ReportFileReader(Files& files, const UserState& user, int location);

  std::optional<CourseRecord> next() { return reader_.next(); }

 private:
  RecordFileReader reader_;
};

// How many records the report file holds, and how many of them pass the filters.
struct SelectedCount {
  int records = 0;
  int selected = 0;
};

// The counting pass of the printed and the text-file report: the box " Checking Record
// Number       for Match " at row 10 with the running record number in its gap, one
// reading of the report file, the filters applied to each record.
SelectedCount countSelectedRecords(ProgramState& state, int location);

// The output pass of the printed and the text-file report: one reading of the report
// file, records 1 to `recordCount` moving the progress bar, each record that passes the
// filters handed to `take` and added to `totals`. ESC before a record ends the pass
// (any other key waiting is dropped); returns false then, true when the pass ran out.
bool passSelectedRecords(ProgramState& state, int location, int recordCount, ReportTotals& totals,
                         const std::function<void(const CourseRecord&)>& take);

// The warning sound, " No Records Match the Selected Filters " at box row 10 and the
// any-key pause at row 18.
void showNoRecordsMatch(ProgramState& state);

// The double rule that frames every report: 80 cells of "═" in code page 437.
std::string reportRule();

// Writes `text` at `column` (1-based) of a report line: blanks fill the line up to the
// column before it. A line already longer than that just runs on, so an over-long text
// never makes the padding negative.
void placeAt(std::string& line, int column, std::string_view text);

}  // namespace korvanel
