#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "platform/testing/test_platform.hpp"
#include "ui/colours.hpp"

namespace korvanel::optionstest {

using testing::cellsOf;
using testing::textAt;
using testing::Tone;

inline const std::vector<Tone> kCompletedTune = {
    {1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}};
inline const Tone kBeep{100, 4};

// The three help keys of a form and the topic each shows.
struct HelpKey {
  int key;
  std::string topic;
};
inline std::vector<HelpKey> helpKeys(const std::string& formTopic) {
  return {{key::f1, formTopic}, {key::f2, "EDITING KEYS"}, {key::f3, "EDITING TIPS"}};
}

// A menu item as drawn: its prefix at (row, column), the rest four columns right.
struct ShownItem {
  int row, column;
  std::string prefix, rest;
};

// Line n (1-based) of an options file's bytes, without its CR LF.
inline std::string fileLine(const std::string& bytes, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = bytes.find("\r\n", start) + 2;
  return bytes.substr(start, bytes.find("\r\n", start) - start);
}

// A running program's state for the options screens: Default colours, a name, the month
// names start-up sets, and help that records the topic it was asked for and covers the
// screen as the real help window does.
struct OptionsFixture : ::testing::Test {
  testing::TestPlatform tp;
  ProgramState state{tp.platform};
  std::vector<std::string> helpTopics;

  OptionsFixture() {
    applyColourScheme(state.options, SchemeChoice::Default);
    state.options.fullName = "Ann Smith";
    state.setupMode = SetupMode::No;
    state.monthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                        "July", "August",  "September", "October", "November", "December"};
    state.showHelp = [this](ProgramState& s) {
      helpTopics.push_back(s.helpTopic);
      s.screen().setColours(7, 0);
      s.screen().clear();
    };
  }

  testing::ScriptedKeyboard& keys() { return tp.keyboard; }
  void down(int times = 1) {
    for (int i = 0; i < times; ++i) keys().pressExtended(key::down);
  }

  ColourPair coloursAt(int row, int column) const {
    const Cell& c = tp.screen.cell(row, column);
    return {c.foreground, c.background};
  }
  std::string text(int row, int column, int length) const {
    return textAt(tp.screen, row, column, length);
  }
  // The text of as many cells as `utf8` has characters, from (row, column).
  std::string textLike(int row, int column, std::string_view utf8) const {
    return textAt(tp.screen, row, column, cellsOf(utf8));
  }
  std::string dump() const { return tp.screen.dump(); }
  bool optionsFileWritten() const { return tp.dir.hasFile(kOptionsFileName); }
  std::string optionsFile() const { return tp.dir.readFile(kOptionsFileName); }
  // Prefixes in TextHighlight, the rest of the wording in Text.
  void expectMenuItems(const std::vector<ShownItem>& items) const {
    const ColourScheme& c = state.options.colours;
    for (const ShownItem& i : items) {
      SCOPED_TRACE(i.prefix);
      EXPECT_EQ(text(i.row, i.column, 4), i.prefix);
      EXPECT_EQ(coloursAt(i.row, i.column), c[ColourRole::TextHighlight]);
      EXPECT_EQ(text(i.row, i.column + 4, static_cast<int>(i.rest.size())), i.rest);
      EXPECT_EQ(coloursAt(i.row, i.column + 4), c[ColourRole::Text]);
    }
  }
  int beeps() const {
    int n = 0;
    for (const Tone& t : tp.speaker.tones) n += t == kBeep;
    return n;
  }
};

}  // namespace korvanel::optionstest
