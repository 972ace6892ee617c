#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/options_file.hpp"
#include "core/program_state.hpp"
#include "platform/error.hpp"
#include "platform/testing/faulty_files.hpp"
#include "platform/testing/test_platform.hpp"
#include "ui/colours.hpp"

namespace korvanel::shelltest {

using testing::textAt;

// Real files in the test directory whose reads of chosen names fail on cue, besides the
// write faults of FaultyFiles.
class StartupFiles : public testing::FaultyFiles {
 public:
  using FaultyFiles::FaultyFiles;

  // The next `times` reads of `name` throw `number`.
  void failReads(const std::string& name, int times, int number) {
    readFaults_[name] = {times, number};
  }

  std::string read(std::string_view name, int location) override {
    check(name, location);
    return FaultyFiles::read(name, location);
  }
  std::string readAt(std::string_view name, long long offset, std::size_t length,
                     int location) override {
    check(name, location);
    return FaultyFiles::readAt(name, offset, length, location);
  }
  std::unique_ptr<FileStream> openStream(std::string_view name, int location) override {
    check(name, location);
    return FaultyFiles::openStream(name, location);
  }

  // The process dies at the `nth` call of the kind from now on: Crash is thrown from the
  // system call, which no handler of the program catches, so everything stops where it
  // stands (a temporary file may be left behind, as after a real crash).
  struct Crash {};
  void crashAt(Call call, int nth) {
    crashCall_ = call;
    crashNth_ = nth;
    crashCount_ = 0;
  }

 protected:
  long sysWrite(int fd, const char* data, std::size_t size) override {
    crashIfDue(Call::write);
    return FaultyFiles::sysWrite(fd, data, size);
  }
  int sysFsync(int fd) override {
    crashIfDue(Call::fsync);
    return FaultyFiles::sysFsync(fd);
  }
  int sysRename(const char* from, const char* to) override {
    crashIfDue(Call::rename);
    return FaultyFiles::sysRename(from, to);
  }

 private:
  void crashIfDue(Call call) {
    if (crashNth_ > 0 && call == crashCall_ && ++crashCount_ == crashNth_) {
      crashNth_ = 0;
      throw Crash{};
    }
  }
  Call crashCall_ = Call::write;
  int crashNth_ = 0;
  int crashCount_ = 0;

  struct Fault {
    int times;
    int number;
  };
  void check(std::string_view name, int location) {
    auto it = readFaults_.find(std::string(name));
    if (it == readFaults_.end() || it->second.times == 0) return;
    --it->second.times;
    throw KorvanelError(it->second.number, location, "injected");
  }
  std::map<std::string, Fault> readFaults_;
};

inline std::filesystem::path builtCompanionDir() {
  return std::filesystem::path(KORVANEL_BINARY_DIR) / "share" / "korvanel";
}

// One more start on a platform and directory of its own, for tests that loop over cases:
// its files can fail on cue and the companion files the build makes are in place.
struct FreshStart {
  FreshStart() {
    for (const char* name : {"korvanel.err", "korvanel.hlp", "korvanel.idx"}) {
      std::filesystem::copy_file(builtCompanionDir() / name, tp.dir / name);
    }
  }
  // A complete options file for a user called Ann, so the start needs no set-up.
  void writeOptionsFile() const {
    ProgramOptions o;
    applyColourScheme(o, SchemeChoice::Default);
    o.fullName = "Ann";
    tp.dir.writeFile("korvanel.cfg", formatOptionsFile(o));
  }
  testing::TestPlatform tp;
  StartupFiles files{tp.dir.path().string()};
  Platform platform{tp.screen, tp.keyboard, tp.speaker, tp.clock, files, tp.printer};
  ProgramState state{platform};
};

// A fresh program state on the test platform, with the companion files the build makes
// at hand.
class ShellTest : public ::testing::Test {
 protected:
  ShellTest() { applyColourScheme(state.options, SchemeChoice::Default); }

  testing::ScriptedKeyboard& keys() { return tp.keyboard; }

  // Copies the three companion files in, except the one named.
  void copyCompanionFiles(std::string_view except = {}) {
    for (const char* name : {"korvanel.err", "korvanel.hlp", "korvanel.idx"}) {
      if (name == except) continue;
      const auto from = builtCompanionDir() / name;
      ASSERT_TRUE(std::filesystem::exists(from)) << from << " is built by companion_files";
      std::filesystem::copy_file(from, tp.dir / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  // A complete options file for a user called Ann Smith.
  void writeOptionsFile() {
    ProgramOptions o;
    applyColourScheme(o, SchemeChoice::Default);
    o.fullName = "Ann Smith";
    tp.dir.writeFile("korvanel.cfg", formatOptionsFile(o));
  }

  static std::string recordLine(int n) {
    return "\"01\",\"02\",\"1994\",\"Course " + std::to_string(n) +
           "\",\"1.5\",\"2\",\"10\",\"AB\",\"\"\r\n";
  }
  static std::string records(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += recordLine(i);
    return out;
  }

  // Every file of the directory with its bytes, to prove nothing was touched.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : tp.dir.fileNames()) files[name] = tp.dir.readFile(name);
    return files;
  }

  std::string screenDump() const { return tp.screen.dump(); }
  bool screenShows(std::string_view utf8) const {
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      if (testing::rowText(tp.screen, row).find(utf8) != std::string::npos) return true;
    }
    return false;
  }
  // The screen was left cleared to light grey on black, as the program's end leaves it.
  bool screenClearedGreyOnBlack() const {
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      for (int column = 1; column <= ScreenModel::kColumns; ++column) {
        const Cell& c = tp.screen.cell(row, column);
        if (c.glyph != ' ' || c.foreground != 7 || c.background != 0) return false;
      }
    }
    return true;
  }

  testing::TestPlatform tp;
  StartupFiles files{tp.dir.path().string()};
  Platform platform{tp.screen, tp.keyboard, tp.speaker, tp.clock, files, tp.printer};
  ProgramState state{platform};
};

}  // namespace korvanel::shelltest
