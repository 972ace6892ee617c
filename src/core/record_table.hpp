#pragma once

#include <string>
#include <vector>

namespace korvanel {

// One course: nine texts in file order. Numbers stay texts (read with numericValue).
struct CourseRecord {
  std::string month;
  std::string day;
  std::string year;
  std::string courseName;
  std::string units;
  std::string hours;
  std::string cost;
  std::string codes;
  std::string remarks;

  friend bool operator==(const CourseRecord&, const CourseRecord&) = default;
};

// A record with the two filter marks of its last test ("SKIP" = failed that filter).
struct TableEntry {
  CourseRecord record;
  std::string dateMark;
  std::string codeMark;
};

inline constexpr int kRecordCapacity = 300;

// The records of the data file in file order, numbered from 1 by the screens.
struct RecordTable {
  std::vector<TableEntry> entries;
  int recordCapacity = kRecordCapacity;

  int recordCount() const { return static_cast<int>(entries.size()); }
};

}  // namespace korvanel
