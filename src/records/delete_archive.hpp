#pragma once

namespace korvanel {

struct ProgramState;

// Deletes one record chosen from the list, or with "*" every record that passes the set
// filters (after a warning and a question). The data file is replaced with the kept
// records before the table is rebuilt from it.
void deleteRecords(ProgramState& state);

// The same choice, but the removed records move to the end of the archive file. All
// their lines are appended in one all-or-nothing append before the data file is
// replaced, so a failure between the two leaves a course in both files, never in neither.
void archiveRecords(ProgramState& state);

}  // namespace korvanel
