// Sorting a full table of 300 records through the real screen model, with the counters
// drawn and the keyboard polled at every step, as the sort screen runs it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/program_state.hpp"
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

void sortFullTable(benchmark::State& state, bool reversed) {
  korvanel::testing::TestPlatform tp;  // its keyboard has no keys: every poll sees none
  korvanel::ProgramState program(tp.platform);
  const std::vector<SortItem> table = fullTable(reversed);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SortItem> items = table;
    state.ResumeTiming();
    bool completed = korvanel::sortRecords(program, items, SortDirection::Ascending);
    benchmark::DoNotOptimize(completed);
    if (!completed || !std::is_sorted(items.begin(), items.end(),
                                      [](auto& a, auto& b) { return a.key < b.key; })) {
      state.SkipWithError("the table was not sorted");
      break;
    }
  }
}

void BM_SortReversed(benchmark::State& state) {
  sortFullTable(state, true);
}
void BM_SortRandom(benchmark::State& state) {
  sortFullTable(state, false);
}

BENCHMARK(BM_SortReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRandom)->Unit(benchmark::kMillisecond);

}  // namespace
