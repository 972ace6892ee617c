#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "platform/posix_files.hpp"

namespace korvanel::testing {

// Thrown when a test's scripted keys run out: the test fails at once with the screen
// instead of hanging. Not a KorvanelError, so no error trap swallows it.
class ScriptExhausted : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Keys fed to the program one by one. waitKey with a timeout returns empty (the time
// passing) only where the script holds a `timeoutMarker`.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(const ScreenModel& screen) : screen_(screen) {}

  // Ordinary characters of a text, each as one key ("abc" gives three keys).
  ScriptedKeyboard& type(std::string_view text);
  ScriptedKeyboard& press(std::string keyString);  // one key string
  ScriptedKeyboard& pressExtended(int scanCode) { return press(key::extended(scanCode)); }
  ScriptedKeyboard& pressPlain(int code) { return press(key::plain(code)); }
  // One empty result of waitKey(timeout) or pollKey(): time passes without a key.
  ScriptedKeyboard& idle(int times = 1);

  std::string waitKey(std::optional<std::chrono::milliseconds> timeout) override;
  std::string pollKey() override;
  // ESC at the front of the script is taken; an idle step there is used up; any other key
  // stays for the next read.
  bool takeWaitingEscape() override;
  void presentIfDue() override {}

  std::size_t pending() const { return keys_.size(); }
  int waits() const { return waits_; }

 private:
  std::string next(bool mayBeIdle);

  const ScreenModel& screen_;
  std::deque<std::string> keys_;  // "" marks an idle step
  int waits_ = 0;
};

// A clock that moves only when told to.
class FakeClock : public Clock {
 public:
  std::string today = "03-05-1994";
  int second = 0;
  // Seconds advanced after each call of seconds() (lets a timed wait make progress).
  int tickPerRead = 0;

  std::string date() override { return today; }
  int seconds() override {
    int s = second;
    second = (second + tickPerRead) % 60;
    return s;
  }
};

struct Tone {
  int frequency;
  int ticks;
  friend bool operator==(const Tone&, const Tone&) = default;
};

class RecordingSpeaker : public Speaker {
 public:
  std::vector<Tone> tones;
  void tone(int frequencyHz, int ticks) override { tones.push_back({frequencyHz, ticks}); }
};

// A printer that keeps the bytes of each job it finished, part by part as they were
// written. It fails on cue: `beginFailure` is thrown by the next beginJob (as is error 68
// while `defaultPrinter` is false), `writeFailure` by the next writePage, `finishFailure`
// by the next finish, each once; a job that fails is cancelled. While a job is finished,
// each of `activities` is shown through the watch in turn, then looked at for a key; a
// watch that stops the wait leaves the job to the service.
class RecordingPrinter : public Printer {
 public:
  bool defaultPrinter = true;
  std::vector<std::string> jobs;
  std::vector<std::vector<std::string>> jobParts;  // each finished job's writes
  std::optional<KorvanelError> beginFailure;
  std::optional<KorvanelError> writeFailure;
  std::optional<KorvanelError> finishFailure;
  std::vector<std::string> activities;
  std::vector<std::string> shown;  // the activities the watch was given
  int begun = 0;
  int cancelled = 0;

  std::unique_ptr<PrintJob> beginJob(PrinterWatch& watch) override;
};

// A fresh directory under the system temp dir, removed with the object.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Writes or reads a file directly, bypassing the program's Files service.
  void writeFile(std::string_view name, std::string_view bytes) const;
  std::string readFile(std::string_view name) const;
  bool hasFile(std::string_view name) const;
  // The names in the directory, sorted.
  std::vector<std::string> fileNames() const;

 private:
  std::filesystem::path path_;
};

// The whole test platform: screen model, scripted keyboard, fake clock, recording speaker,
// recording printer and real files in a temporary directory.
struct TestPlatform {
  TestPlatform();
  explicit TestPlatform(std::unique_ptr<Files> files);

  ScreenModel screen;
  ScriptedKeyboard keyboard{screen};
  FakeClock clock;
  RecordingSpeaker speaker;
  RecordingPrinter printer;
  TempDirectory dir;
  std::unique_ptr<Files> files;
  Platform platform{screen, keyboard, speaker, clock, *files, printer};
};

// Screen reading helpers; texts come back as UTF-8 so tests can compare with literals.
std::string rowText(const ScreenModel& screen, int row, int firstColumn = 1,
                    int lastColumn = ScreenModel::kColumns);
// The row with trailing blanks removed.
std::string trimmedRow(const ScreenModel& screen, int row);
// The UTF-8 text at (row, column) of the given length in cells.
std::string textAt(const ScreenModel& screen, int row, int column, int length);
// The number of screen cells a UTF-8 literal takes.
int cellsOf(std::string_view utf8);

}  // namespace korvanel::testing
