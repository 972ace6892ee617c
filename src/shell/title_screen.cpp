#include "shell/title_screen.hpp"

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.hpp"
#include "platform/cp437.hpp"
#include "ui/box.hpp"

#ifndef KORVANEL_VERSION
#define KORVANEL_VERSION "unknown"
#endif

namespace korvanel {

namespace {

// Fixed colours: the user's scheme is not known yet.
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kLightCyan = 11, kYellow = 14, kWhite = 15;

void writeCentred(ScreenModel& screen, int row, std::string_view text) {
  screen.write(row, centreColumn(static_cast<int>(text.size())), text);
}

// A box whose inner rows are filled in yellow on black, each line centred in it.
void drawTitleBox(ProgramState& state, int topRow, int innerWidth,
                  const std::vector<std::string>& lines) {
  ScreenModel& screen = state.screen();
  BoxGeometry box{topRow, innerWidth, static_cast<int>(lines.size())};
  screen.setColours(kLightCyan, kCyan);
  drawBox(state, box);
  screen.setColours(kYellow, kBlack);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int row = topRow + 1 + static_cast<int>(i);
    screen.write(row, box.leftColumn() + 2, std::string(innerWidth, ' '));
    writeCentred(screen, row, lines[i]);
  }
}

}  // namespace

int titleWaitDistance(int startSecond) {
  return startSecond + 10 >= 60 ? 50 : 10;
}

void showTitleScreen(ProgramState& state) {
  ScreenModel& screen = state.screen();
  screen.setColours(kBlack, kBlue);
  screen.clear();
  screen.showCursor(false);

  drawTitleBox(state, 4, 40,
               {"", "K O R V A N E L", "", std::string("Version ") + KORVANEL_VERSION, ""});

  screen.setColours(kLightCyan, kBlue);
  const std::array<std::string, 4> about = {
      "Your own record of continuing-education courses:",
      "dates, CE units, contact hours, costs, codes and remarks,",
      "with filters, cumulative totals and reports",
      "on the screen, on the printer or in a text file.",
  };
  for (std::size_t i = 0; i < about.size(); ++i) {
    writeCentred(screen, 13 + static_cast<int>(i), about[i]);
  }

  drawTitleBox(state, 22, 34, {" Strike any key to continue . . . "});

  // The end test is an equality on the seconds field, so the wait wakes well within
  // every second and never steps over the second it waits for.
  Keyboard& keyboard = state.platform.keyboard;
  Clock& clock = state.platform.clock;
  const int start = clock.seconds();
  const int distance = titleWaitDistance(start);
  for (;;) {
    std::string k = keyboard.waitKey(std::chrono::milliseconds(500));
    if (!k.empty()) break;
    if (std::abs(clock.seconds() - start) == distance) break;
  }

  screen.setColours(kWhite, kBlack);
  screen.clear();
}

}  // namespace korvanel
