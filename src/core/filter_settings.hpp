#pragma once

#include <string>

namespace korvanel {

// The date range and the code filter, for the run only. The texts are what the status
// line shows; "NONE" when the filter is not set.
struct FilterSettings {
  std::string beginMonth = "01";
  std::string beginDay = "01";
  std::string beginYear = "1901";
  std::string endMonth = "12";
  std::string endDay = "31";
  std::string endYear = "2099";
  std::string dateFilterText = "NONE";
  std::string codeFilterText = "NONE";
  std::string codeFilter;
  // Results of the latest code and date test: "SKIP" when the record failed, else empty.
  std::string codeResult;
  std::string dateResult;
};

}  // namespace korvanel
