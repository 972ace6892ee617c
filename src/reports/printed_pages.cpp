/*
 * Lays the report out as printer bytes held in one string. printedColumns fixes the column widths
 * once; after that the caller starts the first page, prints the records one by one and calls
 * finish, taking the ended pages out between records. A running line counter, set up by the page
 * header and raised by each record, decides where a page breaks. The form feed that ends a page is
 * also the mark by which finished pages are cut from the string.
 */
#include "reports/printed_pages.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numeric_text.hpp"
#include "options/personal_data.hpp"
#include "reports/report_pass.hpp"
#include "ui/field_editor.hpp"
#include "ui/masks.hpp"

namespace korvanel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = '\f';

bool isOn(const std::string& flag) {
  return flag == "X";
}

// Blanks, never a negative count of them.
std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

// The nearest integer, as the page geometry's columns are worked out.
int nearest(double value) {
  // Halves round away from zero, so 12.5 gives 13 where a plain cast would give 12.
  return static_cast<int>(std::lround(value));
}

}  // namespace

PrintedColumns printedColumns(const PrintLayout& geometry, const ProgramOptions& options) {
  PrintedColumns c;
  c.lineWidth = nearest(static_cast<double>(geometry.charactersPerInch) * geometry.paperWidth -
                        (geometry.leftMargin + 1) * 2);
  c.firstColumn = geometry.leftMargin + 1;
  c.units = isOn(options.printUnits);
  c.hours = isOn(options.printHours);
  c.costs = isOn(options.printCosts);
  c.codes = isOn(options.printCodes);
  // The count starts at 1 for the date and name, so the division by it below is defined even with
  // the options off. The 40 characters that column uses are 10 for the date and 30 for the course
  // name.
  c.columnCount = 1 + int{c.units} + int{c.hours} + int{c.costs} + int{c.codes};
  const int usedWidth =
      40 + (c.units ? 4 : 0) + (c.hours ? 5 : 0) + (c.costs ? 7 : 0) + (c.codes ? 4 : 0);
  // The spare width is shared out evenly between the k gaps; what does not divide goes
  // after the course name.
  const int spare = c.lineWidth - usedWidth;
  // On a line of 75 with units and hours on, 49 characters are used and 26 are spare: three gaps
  // of 8, with 2 left over for the extra gap. Rounding down, even for a negative spare width,
  // keeps the extra gap from falling below zero.
  c.columnGap = static_cast<int>(std::floor(static_cast<double>(spare) / c.columnCount));
  c.extraGap = spare - c.columnCount * c.columnGap;

  std::string& h = c.columnHeading;
  h = "   Date   " + blanks(c.columnGap) + "     Course Name/Remarks      " + blanks(c.extraGap);
  // The heading word has five letters over a value of four characters, so it starts one column
  // early to end where the value ends.
  if (c.units) h += blanks(c.columnGap - 1) + "Units";
  if (c.hours) h += blanks(c.columnGap) + " Hrs ";
  if (c.costs) h += blanks(c.columnGap) + "  Cost ";
  if (c.codes) h += blanks(c.columnGap - 1) + "Codes";
  return c;
}

PrintedPages::PrintedPages(const PrintLayout& geometry, const ProgramOptions& options,
                           std::string longDate)
    : geometry_(geometry),
      options_(options),
      columns_(printedColumns(geometry, options)),
      longDate_(std::move(longDate)) {}

void PrintedPages::printLine(std::string_view text) {
  bytes_.append(text);
  bytes_.append(kLineEnd);
}

std::string PrintedPages::rule() const {
  std::string line;
  placeAt(line, columns_.firstColumn,
          std::string(static_cast<std::size_t>(columns_.lineWidth), '='));
  return line;
}

void PrintedPages::printRule() {
  printLine(rule());
}

std::string PrintedPages::centred(std::string_view text) const {
  const int length = static_cast<int>(text.size());
  // A text wider than the line gives a negative offset, which is raised to zero so that it starts
  // at the first column.
  const int offset =
      static_cast<int>(std::floor(static_cast<double>(columns_.lineWidth - length) / 2.0));
  std::string line;
  placeAt(line, columns_.firstColumn + std::max(offset, 0), text);
  return line;
}

void PrintedPages::printPageHeader(PageFor purpose) {
  for (int i = 0; i < geometry_.topMargin; ++i) printLine();
  pageLineCount_ += geometry_.topMargin;

  if (pageNumber_ == 1) {
    printLine(centred(options_.reportTitle));
    printLine(centred(longDate_));
    printLine();
    pageLineCount_ += 3;
    if (isOn(options_.printName)) {
      // The name line stands even when the name is empty.
      printLine(centred(options_.fullName));
      ++pageLineCount_;
    }
    // An empty text prints no line and is not counted, so the heading closes up. The address flag
    // governs three lines, and each of them can drop out by itself.
    auto personalLine = [&](const std::string& flag, const std::string& text) {
      if (!isOn(flag) || text.empty()) return;
      printLine(centred(text));
      ++pageLineCount_;
    };
    personalLine(options_.printPosition, options_.position);
    personalLine(options_.printEmployer, options_.employer);
    personalLine(options_.printAddress, options_.street);
    personalLine(options_.printAddress, options_.boxApt);
    personalLine(options_.printAddress, cityLine(options_));
    personalLine(options_.printPhone, options_.phone);
    personalLine(options_.printOther, options_.otherInfo);
  } else {
    std::string line;
    placeAt(line, columns_.firstColumn, longDate_);
    // Page 10 and later reach one column past the paper's 80; the printer gets the line
    // as it is.
    placeAt(line, geometry_.leftMargin + columns_.lineWidth - 6,
            "Page  " + std::to_string(pageNumber_) + " ");
    printLine(line);
    printLine();
    pageLineCount_ += 2;
  }

  printRule();
  if (purpose == PageFor::Record) {
    std::string line;
    placeAt(line, columns_.firstColumn, columns_.columnHeading);
    printLine(line);
    printRule();
    // The top margin is counted once more: the counter runs three above the lines on a
    // record page.
    pageLineCount_ += geometry_.topMargin + 3;
  }
}

// The order matters. The header reads the page number to choose its form and adds to the line
// counter, so both are updated before it runs. The form feed goes in ahead of the header, because
// takeFinishedPages cuts there and the new header has to stay with the new page.
void PrintedPages::endPrintedPage(PageFor purpose) {
  printRule();
  pageLineCount_ = 0;
  firstRecordOnPage_ = true;
  ++pageNumber_;
  bytes_.push_back(kFormFeed);
  printPageHeader(purpose);
}

void PrintedPages::startFirstPage() {
  printPageHeader(PageFor::Record);
}

void PrintedPages::printRecord(const CourseRecord& record) {
  const bool remarksLine = isOn(options_.printRemarks) && !trimBlanks(record.remarks).empty();
  const int linesNeeded = remarksLine ? 2 : 1;
  // The test is made before the record is counted. With a page length of 60 and a top margin of 3,
  // say, a plain record starts a new page once the counter passes 54, and one with remarks once it
  // passes 53, so that its two lines stay together.
  if (pageLineCount_ > geometry_.pageLength - 2 * geometry_.topMargin - (linesNeeded - 1)) {
    endPrintedPage(PageFor::Record);
  }

  ++pageLineCount_;
  const PrintedColumns& c = columns_;
  std::string line;
  // The name is padded to 30 characters. A longer one gets no padding and pushes the columns after
  // it to the right.
  placeAt(line, c.firstColumn,
          record.month + "/" + record.day + "/" + record.year + blanks(c.columnGap) +
              record.courseName + blanks(30 - static_cast<int>(record.courseName.size())) +
              blanks(c.extraGap));
  const std::string gap = blanks(c.columnGap);
  if (c.units) line += gap + formatWithMask("##.#", numericValue(record.units));
  if (c.hours) line += gap + formatWithMask("###.#", numericValue(record.hours));
  if (c.costs) {
    // Only the first record of a page shows the dollar sign. The other mask has a blank in its
    // place, which keeps the amounts aligned.
    line +=
        gap + formatWithMask(firstRecordOnPage_ ? "$###.##" : " ###.##", numericValue(record.cost));
  }
  if (c.codes) line += gap + record.codes;
  printLine(line);

  if (remarksLine) {
    ++pageLineCount_;
    std::string remarks;
    // This leaves 60 columns up to the right edge of the line: with a width of 75, the remarks
    // start 16 columns after the margin and a text of 60 characters ends at the edge.
    placeAt(remarks, c.lineWidth - 59 + geometry_.leftMargin, record.remarks);
    printLine(remarks);
  }
  firstRecordOnPage_ = false;
}

bool PrintedPages::finish(const ReportTotals& totals) {
  if (!isOn(options_.printTotals)) {
    // The printer stays on the page: no form feed follows.
    printRule();
    return false;
  }
  // The column count stands for the height of the block: one line for the courses and one for each
  // optional column. Codes are counted too, though they have no total. A page opened for the
  // totals carries no column heading.
  if (pageLineCount_ > geometry_.pageLength - columns_.columnCount) {
    endPrintedPage(PageFor::Totals);
  } else {
    printRule();
  }
  const int labelColumn = nearest(geometry_.leftMargin + columns_.lineWidth * 0.2);
  // Values end at a common column whatever their mask. On a width of 75 the end lies 60 past the
  // margin, so a mask of 5 characters starts at 55 and one of 7 at 53.
  const double valueEnd = geometry_.leftMargin + columns_.lineWidth * 0.8;
  auto totalLine = [&](std::string_view label, std::string_view mask, MaskValue value) {
    std::string line;
    placeAt(line, labelColumn, label);
    placeAt(line, nearest(valueEnd - static_cast<double>(mask.size())),
            formatWithMask(mask, value));
    printLine(line);
  };
  totalLine("Total Courses:", "#,###", totals.count);
  if (columns_.units) totalLine("Total Units:", "#,###.#", totals.unitsTotal);
  if (columns_.hours) totalLine("Total Hours:", "##,###.#", totals.hoursTotal);
  if (columns_.costs) totalLine("Total Cost:", "$$#,###.##", totals.costTotal);

  // The form feed comes straight after the last rule, before its line end.
  bytes_.append(rule());
  bytes_.push_back(kFormFeed);
  bytes_.append(kLineEnd);
  return true;
}

std::string PrintedPages::takeFinishedPages() {
  // Searching from the back takes out, in one piece, whatever pages have ended since the last
  // call. With no form feed the string is left untouched and the result is empty.
  const std::size_t end = bytes_.rfind(kFormFeed);
  if (end == std::string::npos) return {};
  std::string finished = bytes_.substr(0, end + 1);
  bytes_.erase(0, end + 1);
  return finished;
}

}  // namespace korvanel
