#pragma once

#include <string>
#include <string_view>

#include "core/program_options.hpp"
#include "core/program_state.hpp"
#include "core/record_table.hpp"

namespace korvanel {

struct ReportTotals;

// The columns of the printed report, worked out from the fixed page geometry and the
// print options. Every line starts at firstColumn and is lineWidth characters wide.
struct PrintedColumns {
  int lineWidth = 0;    // 75 on the program's paper
  int firstColumn = 0;  // left margin + 1
  int columnCount = 0;  // k: the date-and-name column plus each optional column on
  int columnGap = 0;
  int extraGap = 0;
  bool units = false;
  bool hours = false;
  bool costs = false;
  bool codes = false;
  std::string columnHeading;
};

PrintedColumns printedColumns(const PrintLayout& geometry, const ProgramOptions& options);

// The bytes of one printed report, page by page, as the printer is to receive them:
// lines end with CR LF, a page ends with a form feed. The report holds the page being
// filled; the pages before it go to the printer as they end.
class PrintedPages {
 public:
  PrintedPages(const PrintLayout& geometry, const ProgramOptions& options, std::string longDate);

  // The heading block of page 1, for the first record.
  void startFirstPage();
  // One record: a new page first when it does not fit, then its line and, when remarks
  // are printed and it has some, its remarks line.
  void printRecord(const CourseRecord& record);
  // The end of the report: the closing rule alone, or (with the totals on) the totals
  // block ended by a rule and a form feed. True when the totals block was printed.
  bool finish(const ReportTotals& totals);

  // The bytes not yet taken; takeFinishedPages hands out the pages ended so far (each up
  // to and with its form feed) and keeps only the page being filled.
  const std::string& bytes() const { return bytes_; }
  std::string takeFinishedPages();
  int pageNumber() const { return pageNumber_; }
  int pageLineCount() const { return pageLineCount_; }
  const PrintedColumns& columns() const { return columns_; }

 private:
  enum class PageFor { Record, Totals };
  void printPageHeader(PageFor purpose);
  void endPrintedPage(PageFor purpose);
  void printLine(std::string_view text = {});
  // The rule line of the page width, without its line end.
  std::string rule() const;
  void printRule();
  std::string centred(std::string_view text) const;

  const PrintLayout geometry_;
  const ProgramOptions options_;  // a copy: the report prints with the options it started with
  const PrintedColumns columns_;
  const std::string longDate_;
  std::string bytes_;
  int pageNumber_ = 1;
  int pageLineCount_ = 0;
  bool firstRecordOnPage_ = true;
};

}  // namespace korvanel
