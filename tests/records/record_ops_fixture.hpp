#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/program_state.hpp"
#include "platform/error.hpp"
#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "records/record_file.hpp"
#include "records_fixture.hpp"
#include "ui/colours.hpp"

namespace korvanel::recordtest {

using testing::FaultyFiles;
using testing::Tone;

using recordstest::completedTune;
using recordstest::fileOf;
inline const Tone kCautionTone{200, 4};
inline const Tone kPromptTone{500, 2};
inline const Tone kErrorBeep{100, 4};

// Real files that fail on cue and can look at the screen and the table at the moment a
// file is replaced or appended to (what a pass showed while it worked is gone by the time
// it returns).
class WatchedFiles : public FaultyFiles {
 public:
  using FaultyFiles::FaultyFiles;
  std::function<void(std::string_view name)> onReplace;
  std::function<void(std::string_view name)> onAppend;

  void replace(std::string_view name, std::string_view content, int location) override {
    if (onReplace) onReplace(name);
    FaultyFiles::replace(name, content, location);
  }
  void append(std::string_view name, std::string_view content, int location) override {
    if (onAppend) onAppend(name);
    FaultyFiles::append(name, content, location);
  }
};

// The scripted keyboard, with a look at the screen whenever a screen waits for a key or
// a long pass polls for one.
class WatchedKeyboard : public Keyboard {
 public:
  explicit WatchedKeyboard(Keyboard& keys) : keys_(keys) {}
  std::function<void(const std::string& key)> onPoll;
  std::function<void()> onWait;  // before every wait for a key

  std::string waitKey(std::optional<std::chrono::milliseconds> timeout) override {
    if (onWait) onWait();
    return keys_.waitKey(timeout);
  }
  std::string pollKey() override {
    std::string k = keys_.pollKey();
    if (onPoll) onPoll(k);
    return k;
  }
  bool takeWaitingEscape() override { return keys_.takeWaitingEscape(); }
  void presentIfDue() override { keys_.presentIfDue(); }

 private:
  Keyboard& keys_;
};

// A state after start-up on real files: the data file loaded into the table with its
// backup written, the archive file in place, the Default colours and sound on.
struct RecordOpsTest : ::testing::Test {
  RecordOpsTest() {
    applyColourScheme(state.options, SchemeChoice::Default);
    state.setupMode = SetupMode::No;
    state.showHelp = [this](ProgramState& s) { helpShown.push_back(s.helpTopic); };
  }

  std::unique_ptr<Files> makeFiles() {
    auto f = std::make_unique<WatchedFiles>(dir.path().string());
    files = f.get();
    return f;
  }

  // Writes the files as a user's directory holds them and runs the start-up load.
  void start(const std::vector<CourseRecord>& data, const std::string& archive = {}) {
    dir.writeFile(kDataFileName, fileOf(data));
    dir.writeFile(kArchiveFileName, archive);
    loadRecordTable(state);
    rememberRecordFile(state, kArchiveFileName, 0);
    state.dataFileEmpty = state.records.recordCount() == 0;
    state.archiveFileEmpty = archive.empty();
    tp.speaker.tones.clear();
  }

  // The data file as an earlier change of this run left it: the program knows it so.
  void writeDataFileAsSeen(const std::string& content) {
    dir.writeFile(kDataFileName, content);
    rememberRecordFile(state, kDataFileName, 0);
  }

  std::vector<CourseRecord> table() const {
    std::vector<CourseRecord> out;
    for (const auto& e : state.records.entries) out.push_back(e.record);
    return out;
  }

  // Runs an operation that is expected to fail, and gives the location it failed at.
  int failureLocation(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const KorvanelError& e) {
      return e.location();
    }
    return 0;
  }

  std::string text(int row, int column, int length) const {
    return testing::textAt(tp.screen, row, column, length);
  }
  bool screenShows(std::string_view utf8) const {
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      if (testing::rowText(tp.screen, r).find(utf8) != std::string::npos) return true;
    }
    return false;
  }
  bool tonesContain(const std::vector<Tone>& tune) const {
    const auto& t = tp.speaker.tones;
    return std::search(t.begin(), t.end(), tune.begin(), tune.end()) != t.end();
  }

  testing::ScriptedKeyboard& keys() { return tp.keyboard; }

  testing::TempDirectory dir;
  WatchedFiles* files = nullptr;
  testing::TestPlatform tp{makeFiles()};
  WatchedKeyboard keyboard{tp.keyboard};
  Platform platform{tp.screen, keyboard, tp.speaker, tp.clock, *tp.files, tp.printer};
  ProgramState state{platform};
  std::vector<std::string> helpShown;
};

}  // namespace korvanel::recordtest
