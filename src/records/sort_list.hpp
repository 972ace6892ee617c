#pragma once

#include <string>
#include <vector>

#include "core/record_table.hpp"

namespace korvanel {

struct ProgramState;

enum class SortField { Date, Name, Code };
enum class SortDirection { Ascending, Descending };

// A record on its way through the sort, carried together with its key.
struct SortItem {
  CourseRecord record;
  std::string key;
};

// The key a record is sorted by: year, month and day for a date; the name or the codes
// in capitals (only a-z change). Records without codes get a key that puts them last in
// either direction.
std::string sortKey(const CourseRecord& record, SortField field, SortDirection direction);

// The sort options screen, the keys, the sort and the rewrite. Nothing is written when
// the user stops the sort; the table then keeps the order reached so far.
void sortList(ProgramState& state);

// Insertion over diminishing gaps, with the four counters on screen before every
// comparison and the keyboard polled at every step. ESC puts the held item back, says
// so, sets abortFlag and returns false; every item is then still there exactly once.
bool sortRecords(ProgramState& state, std::vector<SortItem>& items, SortDirection direction);

}  // namespace korvanel
