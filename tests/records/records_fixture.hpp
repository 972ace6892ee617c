#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"
#include "ui/colours.hpp"

namespace korvanel::recordstest {

using testing::FaultyFiles;
using testing::ScriptExhausted;
using testing::textAt;
using testing::Tone;

inline std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Course n: a date in 2001 that differs from its neighbours', a name naming n, codes that
// vary with n so code filters pick some records.
inline CourseRecord course(int n) {
  return CourseRecord{twoDigits(n % 12 + 1),
                      twoDigits(n % 28 + 1),
                      "2001",
                      "Course " + std::to_string(n),
                      "1.5",
                      "15",
                      "45.00",
                      n % 2 == 0 ? "AB" : "B",
                      "remark " + std::to_string(n)};
}

inline std::vector<CourseRecord> courses(int count) {
  std::vector<CourseRecord> out;
  for (int i = 1; i <= count; ++i) out.push_back(course(i));
  return out;
}

inline std::string fileOf(const std::vector<CourseRecord>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += writeRecordLine(r);
  return bytes;
}

inline const std::vector<Tone>& completedTune() {
  static const std::vector<Tone> tune = {{1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}};
  return tune;
}

// A fresh state in the Default colours with sound on, on real files that can be told to
// fail; the table and the data file are filled together, as after a load.
struct RecordsTest : ::testing::Test {
  RecordsTest() {
    applyColourScheme(state.options, SchemeChoice::Default);
    state.options.soundSetting = "ON";
    state.monthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                        "July", "August",  "September", "October", "November", "December"};
  }

  std::unique_ptr<Files> makeFiles() {
    auto f = std::make_unique<FaultyFiles>(dir.path().string());
    faulty = f.get();
    return f;
  }

  testing::ScriptedKeyboard& keys() { return tp.keyboard; }

  void setRecords(const std::vector<CourseRecord>& records) {
    state.records.entries.clear();
    for (const auto& r : records) state.records.entries.push_back(TableEntry{r, "", ""});
    state.dataFileEmpty = records.empty();
    writeDataFileAsSeen(fileOf(records));
  }

  // The data file as the program itself last wrote it, so the write that follows does not
  // take it for another program's change.
  void writeDataFileAsSeen(const std::string& content) {
    dir.writeFile(kDataFileName, content);
    rememberRecordFile(state, kDataFileName, 0);
  }

  std::vector<CourseRecord> tableRecords() const {
    std::vector<CourseRecord> out;
    for (const auto& e : state.records.entries) out.push_back(e.record);
    return out;
  }
  std::string dataFile() const { return dir.readFile(kDataFileName); }

  // Runs a screen until it returns or the scripted keys run out (true then), so a test
  // can look at the screen a key sequence leaves.
  template <typename Screen>
  bool runUntilScriptEnds(Screen&& screen) {
    try {
      screen();
    } catch (const ScriptExhausted&) {
      return true;
    }
    return false;
  }

  std::string row(int r) const { return testing::trimmedRow(tp.screen, r); }
  bool screenShows(std::string_view utf8) const {
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      if (testing::rowText(tp.screen, r).find(utf8) != std::string::npos) return true;
    }
    return false;
  }
  std::string dump() const { return tp.screen.dump(); }
  ColourPair coloursAt(int r, int column) const {
    const Cell& c = tp.screen.cell(r, column);
    return {c.foreground, c.background};
  }
  ColourPair role(ColourRole r) const { return state.options.colours.roles[static_cast<int>(r)]; }

  testing::TempDirectory dir;
  FaultyFiles* faulty = nullptr;
  testing::TestPlatform tp{makeFiles()};
  ProgramState state{tp.platform};
};

}  // namespace korvanel::recordstest
