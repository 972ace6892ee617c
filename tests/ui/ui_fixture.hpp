#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/colour_scheme.hpp"
#include "core/program_state.hpp"
#include "platform/testing/test_platform.hpp"
#include "ui/colours.hpp"

namespace korvanel {

// A fresh state on the test platform in the Default colours, so every cell's colours can
// be compared with known numbers, and with the month names start-up sets, so a drawn
// frame shows a real date.
struct UiFixture : ::testing::Test {
  testing::TestPlatform tp;
  ProgramState state{tp.platform};

  UiFixture() {
    applyColourScheme(state.options, SchemeChoice::Default);
    state.monthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                        "July", "August",  "September", "October", "November", "December"};
  }

  ColourPair coloursAt(int row, int column) const {
    const Cell& c = tp.screen.cell(row, column);
    return {c.foreground, c.background};
  }
};

// A UTF-8 glyph written `times` times, to build expected rules and bars.
inline std::string repeated(const std::string& glyph, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += glyph;
  return out;
}

}  // namespace korvanel
