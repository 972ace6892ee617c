// Quick totals over a full table of 300 records, and the screen report and the text-file
// report over an archive of 10,000 records, through the real screen model and real files
// in a temporary directory, as the screens run them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/program_state.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"
#include "reports/quick_totals.hpp"
#include "reports/screen_report.hpp"
#include "reports/text_file_report.hpp"
#include "ui/colours.hpp"

namespace {

using korvanel::CourseRecord;
using korvanel::ProgramState;
using korvanel::testing::TestPlatform;

CourseRecord courseNumber(int n) {
  CourseRecord r;
  r.month = (n % 12 < 9 ? "0" : "") + std::to_string(n % 12 + 1);
  r.day = "15";
  r.year = std::to_string(1950 + n % 100);
  r.courseName = "Course number " + std::to_string(n);
  r.units = "1.5";
  r.hours = "15";
  r.cost = "123.45";
  r.codes = n % 3 == 0 ? "AB" : "C";
  r.remarks = n % 4 == 0 ? "a remark of some length" : "";
  return r;
}

struct Program {
  explicit Program(int archiveRecords) {
    korvanel::applyColourScheme(state.options, korvanel::SchemeChoice::Default);
    for (int m = 1; m <= 12; ++m) state.monthNames[m] = "Month";
    std::string archive;
    for (int n = 0; n < archiveRecords; ++n) archive += korvanel::writeRecordLine(courseNumber(n));
    tp.dir.writeFile(korvanel::kArchiveFileName, archive);
    state.reportFile = korvanel::kArchiveFileName;
  }
  TestPlatform tp;
  ProgramState state{tp.platform};
};

void quickTotalsOfAFullTable(benchmark::State& bench) {
  Program program(0);
  for (int n = 0; n < korvanel::kRecordCapacity; ++n) {
    program.state.records.entries.push_back({courseNumber(n), "", ""});
  }
  program.state.dataFileEmpty = false;
  program.state.filters.codeFilter = program.state.filters.codeFilterText = "A";
  for (auto _ : bench) {
    program.tp.keyboard.type("x");  // the pause under the totals
    korvanel::showQuickTotals(program.state);
  }
}
BENCHMARK(quickTotalsOfAFullTable);

void screenReportOfALargeArchive(benchmark::State& bench) {
  constexpr int kRecords = 10000;
  Program program(kRecords);
  for (auto _ : bench) {
    // SPACE at every pause, then ESC at the end of the list (spare spaces only beep).
    program.tp.keyboard.type(std::string(kRecords, ' ')).press(std::string(1, '\x1b'));
    korvanel::showScreenReport(program.state);
    if (program.tp.keyboard.pending() != 0) {
      bench.SkipWithError("the report did not read every key");
      break;
    }
  }
}
BENCHMARK(screenReportOfALargeArchive)->Unit(benchmark::kMillisecond);

void textReportOfALargeArchive(benchmark::State& bench) {
  constexpr int kRecords = 10000;
  Program program(kRecords);
  for (auto _ : bench) {
    bench.PauseTiming();
    std::filesystem::remove(program.tp.dir / "KORVANEL.TXT");
    // F10 accepts the default name; the pass polls once per record; a key ends the box.
    program.tp.keyboard.press(korvanel::key::extended(korvanel::key::f10)).idle(kRecords).type("x");
    bench.ResumeTiming();
    korvanel::saveReportAsText(program.state);
    if (!program.tp.dir.hasFile("KORVANEL.TXT")) {
      bench.SkipWithError("no text file was written");
      break;
    }
  }
}
BENCHMARK(textReportOfALargeArchive)->Unit(benchmark::kMillisecond);

}  // namespace
