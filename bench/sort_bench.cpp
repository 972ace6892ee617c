// Sorting a full table of 300 records through the real screen model, with the counters
// drawn and the keyboard polled at every step, as the sort screen runs it: with the test
// keyboard (the work alone), and with the terminal keyboard and the presenter on a
// pseudo-terminal (the work and what the terminal is sent while the sort runs).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "counting_terminal.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/terminal/presenter.hpp"
#include "platform/terminal/terminal_keyboard.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/sort_list.hpp"

namespace {

using korvanel::SortDirection;
using korvanel::SortField;
using korvanel::SortItem;

std::vector<SortItem> fullTable(bool reversed) {
  std::vector<SortItem> items;
  for (int n = 0; n < 300; ++n) {
    korvanel::CourseRecord r;
    r.year = std::to_string(2000 + n / 12);
    r.month = (n % 12 < 9 ? "0" : "") + std::to_string(n % 12 + 1);
    r.day = "15";
    r.courseName = "Course " + std::to_string(n);
    r.units = "1.5";
    r.hours = "15";
    r.codes = "AB";
    items.push_back({r, korvanel::sortKey(r, SortField::Date, SortDirection::Ascending)});
  }
  if (reversed) {
    std::reverse(items.begin(), items.end());
  } else {
    std::mt19937 random(1996);
    std::shuffle(items.begin(), items.end(), random);
  }
  return items;
}

bool sortedByKey(const std::vector<SortItem>& items) {
  return std::is_sorted(items.begin(), items.end(),
                        [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
}

void sortFullTable(benchmark::State& state, bool reversed) {
  korvanel::testing::TestPlatform tp;  // its keyboard has no keys: every poll sees none
  korvanel::ProgramState program(tp.platform);
  const std::vector<SortItem> table = fullTable(reversed);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SortItem> items = table;
    state.ResumeTiming();
    const bool completed = korvanel::sortRecords(program, items, SortDirection::Ascending);
    benchmark::DoNotOptimize(completed);
    if (!completed || !sortedByKey(items)) {
      state.SkipWithError("the table was not sorted");
      break;
    }
  }
}

// The same through the terminal backends: the presenter sends at most every 15 ms while
// the sort polls, so the bytes per sort stay those of a few frames of counters.
void sortOnTerminal(benchmark::State& state, bool reversed) {
  using namespace korvanel::terminal;
  korvanel::bench::CountingTerminal counter;
  korvanel::testing::TestPlatform tp;
  CursesTerminal terminal(counter.slave(), counter.slave(), "xterm-256color");
  Presenter presenter(terminal, tp.screen);
  TerminalKeyboard keyboard(terminal, presenter);
  korvanel::Platform platform{tp.screen, keyboard, tp.speaker, tp.clock, *tp.files, tp.printer};
  korvanel::ProgramState program(platform);
  const std::vector<SortItem> table = fullTable(reversed);
  presenter.present();
  const std::uint64_t before = counter.settledBytes();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SortItem> items = table;
    state.ResumeTiming();
    const bool completed = korvanel::sortRecords(program, items, SortDirection::Ascending);
    if (!completed || !sortedByKey(items)) {
      state.SkipWithError("the table was not sorted");
      break;
    }
  }
  presenter.present();
  const std::uint64_t sent = counter.settledBytes() - before;
  state.counters["bytes_per_sort"] =
      benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
}

void BM_SortReversed(benchmark::State& state) {
  sortFullTable(state, true);
}
void BM_SortRandom(benchmark::State& state) {
  sortFullTable(state, false);
}

void BM_SortReversedOnTerminal(benchmark::State& state) {
  sortOnTerminal(state, true);
}
void BM_SortRandomOnTerminal(benchmark::State& state) {
  sortOnTerminal(state, false);
}

BENCHMARK(BM_SortReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortReversedOnTerminal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRandomOnTerminal)->Unit(benchmark::kMillisecond);

}  // namespace
