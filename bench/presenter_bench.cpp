// Bytes sent and time taken by the presenter for a full-screen redraw and for a
// one-cell change, on a pseudo-terminal drained by a reader thread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "counting_terminal.hpp"
#include "platform/screen_model.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/terminal/presenter.hpp"

namespace {

// Two screens that differ in every cell's glyph and colours.
void fillScreen(korvanel::ScreenModel& model, int variant) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      int n = row * 80 + column + variant * 7;
      model.setColours(n % 16 + ((n / 128) % 2) * 16,
                       (n / 16) % 8 == variant % 8 ? 1 : (n / 16) % 8);
      model.write(row, column, std::string(1, static_cast<char>('A' + (n + variant) % 26)));
    }
  }
}

void presentLoop(benchmark::State& state, bool fullScreen) {
  korvanel::bench::CountingTerminal counter;
  korvanel::ScreenModel model;
  korvanel::terminal::CursesTerminal terminal(counter.slave(), counter.slave(), "xterm-256color");
  korvanel::terminal::Presenter presenter(terminal, model);
  fillScreen(model, 0);
  presenter.present();
  std::uint64_t before = counter.settledBytes();

  int step = 0;
  for (auto _ : state) {
    ++step;
    if (fullScreen) {
      fillScreen(model, step % 2 + 1);
    } else {
      // A progress counter: one digit changes per step.
      model.setColours(14, 1);
      model.write(12, 40, std::string(1, static_cast<char>('0' + step % 10)));
    }
    presenter.present();
  }
  std::uint64_t sent = counter.settledBytes() - before;
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
  state.counters["bytes_total"] = static_cast<double>(sent);
}

void BM_FullScreenRedraw(benchmark::State& state) {
  presentLoop(state, true);
}
void BM_OneCellChange(benchmark::State& state) {
  presentLoop(state, false);
}

BENCHMARK(BM_FullScreenRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCellChange)->Unit(benchmark::kMicrosecond);

}  // namespace
