#pragma once

// Test helpers: a pseudo-terminal whose output is collected by a reader thread, and a
// real terminal emulator (libvterm) that shows what the program's output draws.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/cp437.hpp"

namespace korvanel::testing {

class PseudoTerminal {
 public:
  // Without `startReading`, call startReader() later: a test that forks must do so
  // before the reader thread exists, or the child may inherit a held allocator lock.
  explicit PseudoTerminal(int rows = 25, int columns = 80, bool startReading = true) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    if (startReading) startReader();
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  void startReader() {
    if (!reader_.joinable()) reader_ = std::thread([this] { readLoop(); });
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }

  // Bytes as if typed on the terminal's keyboard.
  void type(std::string_view bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("pty write failed");
  }

  // The terminal window closes: the program's side sees a hang-up.
  void hangUp() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    ::close(master_);
    master_ = -1;
  }

  void resize(int rows, int columns) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }

  // Everything the program wrote on the slave side so far, however busy the machine:
  // a mark is written after it and the output is taken up to the mark (which is dropped).
  std::string takeWritten(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    static constexpr std::string_view kMark = "\x1b_written\x1b\\";
    if (::write(slave_, kMark.data(), kMark.size()) != static_cast<ssize_t>(kMark.size()))
      throw std::runtime_error("pty write failed");
    std::unique_lock lock(mutex_);
    std::size_t at = std::string::npos;
    cv_.wait_for(lock, limit, [&] { return (at = output_.find(kMark)) != std::string::npos; });
    if (at == std::string::npos) throw std::runtime_error("the output never arrived");
    std::string out = output_.substr(0, at);
    output_.erase(0, at + kMark.size());
    return out;
  }

  // Everything the program wrote since the last call, once output has been quiet for a
  // moment.
  std::string takeOutput(std::chrono::milliseconds quiet = std::chrono::milliseconds(60)) {
    std::unique_lock lock(mutex_);
    std::size_t seen = output_.size();
    for (;;) {
      cv_.wait_for(lock, quiet);
      if (output_.size() == seen) break;
      seen = output_.size();
    }
    std::string out;
    out.swap(output_);
    return out;
  }

 private:
  void readLoop() {
    char buffer[4096];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 10) <= 0) continue;
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
      cv_.notify_all();
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::string output_;
};

// What a cell of the emulator shows.
struct EmulatedCell {
  char32_t glyph = 0;
  int foreground = -1;  // palette index, -1 = the terminal's default colour
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

class Emulator {
 public:
  explicit Emulator(int rows = 25, int columns = 80) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &Emulator::onTermProp;
    callbacks_.sb_pushline = &Emulator::onScroll;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  // 1-based, like the screen model.
  EmulatedCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    EmulatedCell out;
    out.glyph = c.chars[0];
    out.foreground =
        VTERM_COLOR_IS_DEFAULT_FG(&c.fg) || !VTERM_COLOR_IS_INDEXED(&c.fg) ? -1 : c.fg.indexed.idx;
    out.background =
        VTERM_COLOR_IS_DEFAULT_BG(&c.bg) || !VTERM_COLOR_IS_INDEXED(&c.bg) ? -1 : c.bg.indexed.idx;
    out.bold = c.attrs.bold;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    out.underline = c.attrs.underline != 0;
    return out;
  }

  // The row's text as UTF-8, blanks for empty cells.
  std::string rowText(int row, int columns = 80) const {
    std::string out;
    for (int c = 1; c <= columns; ++c) {
      char32_t g = cell(row, c).glyph;
      cp437::appendUtf8(out, g == 0 ? U' ' : g);
    }
    return out;
  }

  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool cursorVisible() const { return cursorVisible_; }
  // True when text written now would come out in the terminal's own colours, plain.
  bool penIsPlain() const {
    const VTermState* state = vterm_obtain_state(vt_);
    VTermValue v{};
    for (VTermAttr a : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
      vterm_state_get_penattr(state, a, &v);
      if (v.boolean != 0) return false;
    }
    vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
    if (v.number != 0) return false;
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&v.color)) return false;
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
    return VTERM_COLOR_IS_DEFAULT_BG(&v.color);
  }
  int cursorShape() const { return cursorShape_; }
  int scrolledLines() const { return scrolled_; }

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    return 1;
  }
  static int onScroll(int, const VTermScreenCell*, void* user) {
    ++static_cast<Emulator*>(user)->scrolled_;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  int scrolled_ = 0;
};

}  // namespace korvanel::testing
