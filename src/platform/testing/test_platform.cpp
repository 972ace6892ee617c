#include "platform/testing/test_platform.hpp"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/cp437.hpp"

namespace korvanel::testing {

// Splits by byte, so a multi-byte UTF-8 character would become several keys.
ScriptedKeyboard& ScriptedKeyboard::type(std::string_view text) {
  for (char c : text) keys_.emplace_back(1, c);
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::press(std::string keyString) {
  keys_.push_back(std::move(keyString));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::idle(int times) {
  for (int i = 0; i < times; ++i) keys_.emplace_back();
  return *this;
}

// The wait is counted before either throw, so waits() includes the one that failed.
std::string ScriptedKeyboard::next(bool mayBeIdle) {
  ++waits_;
  if (keys_.empty()) {
    throw ScriptExhausted("the scripted keys ran out; the screen was:\n" + screen_.dump());
  }
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  if (k.empty() && !mayBeIdle) {
    throw ScriptExhausted("an idle step met a wait without timeout; the screen was:\n" +
                          screen_.dump());
  }
  return k;
}

std::string ScriptedKeyboard::waitKey(std::optional<std::chrono::milliseconds> timeout) {
  // A blocking wait skips idle markers: nothing but a key can end it.
  if (!timeout) {
    while (!keys_.empty() && keys_.front().empty()) keys_.pop_front();
  }
  return next(timeout.has_value());
}

// This early return is not counted in waits().
std::string ScriptedKeyboard::pollKey() {
  // With no script left a long pass simply sees no key.
  if (keys_.empty()) return {};
  return next(true);
}

bool ScriptedKeyboard::takeWaitingEscape() {
  if (keys_.empty()) return false;
  if (keys_.front().empty()) {
    keys_.pop_front();
    return false;
  }
  if (keys_.front() != key::plain(key::escape)) return false;
  // The front is known to be ESC, so the idle check cannot throw; going through next counts this
  // as a wait.
  next(false);
  return true;
}

namespace {

// A failure set up for the next call is thrown by it, and only by it.
void throwOnce(std::optional<KorvanelError>& failure) {
  if (!failure) return;
  // Copied first, because the reset destroys the stored error.
  KorvanelError e = *failure;
  failure.reset();
  throw e;
}

}  // namespace

namespace {

class RecordingJob : public PrintJob {
 public:
  RecordingJob(RecordingPrinter& printer, PrinterWatch& watch) : printer_(printer), watch_(watch) {}
  // A job dropped without finish counts as cancelled; ended_ keeps one already cancelled by a
  // failure from counting twice.
  ~RecordingJob() override {
    if (!ended_) cancel();
  }

  void writePage(std::string_view bytes) override {
    try {
      throwOnce(printer_.writeFailure);
    } catch (const KorvanelError&) {
      cancel();
      throw;
    }
    parts_.emplace_back(bytes);
  }

  JobEnd finish() override {
    try {
      throwOnce(printer_.finishFailure);
    } catch (const KorvanelError&) {
      cancel();
      throw;
    }
    // Set before the watch is called, so a job left to the service, or a watch that throws, is
    // still recorded as finished and not cancelled.
    ended_ = true;
    std::string bytes;
    for (const std::string& part : parts_) bytes += part;
    printer_.jobs.push_back(bytes);
    printer_.jobParts.push_back(parts_);
    for (const std::string& activity : printer_.activities) {
      printer_.shown.push_back(activity);
      watch_.show(activity);
      if (!watch_.keepWaiting(activity, std::chrono::milliseconds{250}))
        return JobEnd::LeftToService;
    }
    return JobEnd::Completed;
  }

  void cancel() override {
    if (ended_) return;
    ended_ = true;
    ++printer_.cancelled;
  }

 private:
  RecordingPrinter& printer_;
  PrinterWatch& watch_;
  std::vector<std::string> parts_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<PrintJob> RecordingPrinter::beginJob(PrinterWatch& watch) {
  // Refused attempts count too. With no default printer, beginFailure stays set for a later call.
  ++begun;
  if (!defaultPrinter) throw printerError(PrinterFailure::NoDefaultPrinter, "no default");
  throwOnce(beginFailure);
  return std::make_unique<RecordingJob>(*this, watch);
}

TempDirectory::TempDirectory() {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate =
        base / ("korvanel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // False means the name already exists, so the next counter value is tried; other errors throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      break;
    }
  }
}

TempDirectory::~TempDirectory() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDirectory::writeFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
std::string TempDirectory::readFile(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDirectory::hasFile(std::string_view name) const {
  return std::filesystem::exists(path_ / name);
}

std::vector<std::string> TempDirectory::fileNames() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Relies on dir being declared before files, so the directory exists by then.
TestPlatform::TestPlatform() : files(std::make_unique<PosixFiles>(dir.path().string())) {}

TestPlatform::TestPlatform(std::unique_ptr<Files> f) : files(std::move(f)) {}

std::string rowText(const ScreenModel& screen, int row, int firstColumn, int lastColumn) {
  return cp437::toUtf8(screen.rowText(row, firstColumn, lastColumn));
}

std::string trimmedRow(const ScreenModel& screen, int row) {
  // Trimmed while each cell is still one byte, before the conversion to UTF-8.
  std::string t = screen.rowText(row);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return cp437::toUtf8(t);
}

std::string textAt(const ScreenModel& screen, int row, int column, int length) {
  // The last column is inclusive: column 5 with length 3 reads columns 5 to 7.
  return cp437::toUtf8(screen.rowText(row, column, column + length - 1));
}

int cellsOf(std::string_view utf8) {
  int cells = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and add nothing: C3 A9 counts as one cell.
  for (const char c : utf8) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return cells;
}

}  // namespace korvanel::testing
