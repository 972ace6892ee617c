/*
 * Gives the report tests one shared ground: builders for records and file bytes, and a fixture
 * that joins a temporary directory, a test platform and a fresh ProgramState. A test first calls
 * useRecords, which fills the data file and the record table alike, then queues keys, runs a
 * report and reads the result back through the screen helpers. Rows and columns count from 1
 * throughout.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"
#include "ui/box.hpp"
#include "ui/colours.hpp"

namespace korvanel::reportstest {

using testing::cellsOf;
using testing::ScriptExhausted;
using testing::textAt;
using testing::Tone;
using testing::trimmedRow;

// The tone lists are compared whole, so they hold exactly what one sound plays.
inline const std::vector<Tone> kCompleted = {{1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}};
inline const std::vector<Tone> kWarning = {{300, 3}, {150, 3}};
// A single tone, not a list, so tests can mix it with others in the order expected.
inline const Tone kBeep{100, 4};

// All nine arguments are strings, so two in the wrong order still compile. They follow the field
// order of CourseRecord, which the braces below depend on.
inline CourseRecord course(std::string month, std::string day, std::string year, std::string name,
                           std::string units, std::string hours, std::string cost,
                           std::string codes, std::string remarks = "") {
  return CourseRecord{std::move(month), std::move(day),   std::move(year),
                      std::move(name),  std::move(units), std::move(hours),
                      std::move(cost),  std::move(codes), std::move(remarks)};
}

// A plain course of a given number, for passes that only count.
inline CourseRecord numbered(int n, std::string codes = "AB", std::string remarks = "") {
  // Units 1, hours 2 and cost 3 make totals easy to foresee: 18 such records give 18, 36 and 54.
  return course("05", "01", "1995", "Course " + std::to_string(n), "1", "2", "3", std::move(codes),
                std::move(remarks));
}

// Nothing is added after the last record; a test that needs an end mark or a damaged tail appends
// it.
inline std::string fileOf(const std::vector<CourseRecord>& records) {
  std::string bytes;
  for (const CourseRecord& r : records) bytes += writeRecordLine(r);
  return bytes;
}

// A fresh state on real files that can be told to fail, in the Default colours, with the
// month names and the run defaults start-up sets.
struct ReportsTest : ::testing::Test {
  ReportsTest() {
    applyColourScheme(state.options, SchemeChoice::Default);
    // The empty first entry lets a month number serve as the index: 3 gives March.
    state.monthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                        "July", "August",  "September", "October", "November", "December"};
    // With the sound off no tones would be recorded and the tone checks would fail.
    state.options.soundSetting = "ON";
    state.options.fullName = "Ann Smith";
    state.setupMode = SetupMode::No;
    state.reportFile = kDataFileName;
    state.returnMenuName = "Main";
  }

  // Called while tp is being built. The platform takes ownership of the files, and faulty keeps a
  // plain pointer to them for tests that want a failure.
  std::unique_ptr<Files> makeFiles() {
    auto f = std::make_unique<testing::FaultyFiles>(dir.path().string());
    faulty = f.get();
    return f;
  }

  testing::ScriptedKeyboard& keys() { return tp.keyboard; }
  std::string dump() const { return tp.screen.dump(); }
  std::string at(int row, int column, int length) const {
    return textAt(tp.screen, row, column, length);
  }
  // The text centred on a row, as the boxes place their lines.
  std::string centredAt(int row, std::string_view text) const {
    const int cells = cellsOf(text);
    return at(row, centreColumn(cells), cells);
  }
  ColourPair coloursAt(int row, int column) const {
    const Cell& c = tp.screen.cell(row, column);
    return {c.foreground, c.background};
  }
  ColourPair role(ColourRole r) const { return state.options.colours[r]; }
  // Looks at one row at a time, so a text that runs over two rows is not found.
  bool screenShows(const std::string& text) const {
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      if (testing::rowText(tp.screen, r).find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The records as the data file and as the table.
  void useRecords(const std::vector<CourseRecord>& records) {
    dir.writeFile(kDataFileName, fileOf(records));
    state.records.entries.clear();
    for (const CourseRecord& r : records) state.records.entries.push_back(TableEntry{r, "", ""});
    state.dataFileEmpty = records.empty();
    state.reportFileEmpty = records.empty();
  }

  // The order of these four members matters. makeFiles runs while tp is built, so it needs dir
  // ready, and faulty must already be initialised or its nullptr would overwrite the pointer just
  // stored. state comes last because it is built from tp.platform.
  testing::TempDirectory dir;
  testing::FaultyFiles* faulty = nullptr;
  testing::TestPlatform tp{makeFiles()};
  ProgramState state{tp.platform};
};

}  // namespace korvanel::reportstest
