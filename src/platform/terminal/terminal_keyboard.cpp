#include "platform/terminal/terminal_keyboard.hpp"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/terminal/terminal_session.hpp"

namespace korvanel::terminal {
namespace {

// Codes for the sequences we bind ourselves, far above the codes curses hands out.
constexpr int kFirstBoundCode = 0x4000;

using Clock = std::chrono::steady_clock;

}  // namespace

TerminalKeyboard::TerminalKeyboard(CursesTerminal& terminal, Presenter& presenter)
    : terminal_(terminal), presenter_(presenter) {
  terminal_.releaseKeysForRawInput();
  bindRawSequences();
}

void TerminalKeyboard::bindRawSequences() {
  int code = kFirstBoundCode;
  for (const RawKeySequence& raw : rawKeySequences()) {
    std::string bytes(raw.bytes);
    // Only sequences the terminal's entry does not know already (0 = unbound, no clash).
    if (::key_defined(bytes.c_str()) == 0 && ::define_key(bytes.c_str(), code) == OK)
      boundNames_.emplace(code, raw.keyName);
    ++code;
  }
}

bool TerminalKeyboard::readAvailable() {
  ::wtimeout(stdscr, 0);
  wint_t ch = 0;
  int kind = ::wget_wch(stdscr, &ch);
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    int code = static_cast<int>(ch);
    if (code == KEY_RESIZE) {
      presenter_.resize();
      return true;
    }
    if (auto bound = boundNames_.find(code); bound != boundNames_.end()) {
      decoder_.feedCursesKey(bound->second);
      return true;
    }
    const char* name = ::keyname(code);
    if (name != nullptr && keyForCursesName(name) != key::extended(key::unknown)) {
      decoder_.feedCursesKey(name);
      return true;
    }
    // A code curses has no name for (an extra capability of the entry, such as a second
    // back-tab): decode the bytes it stands for instead.
    if (char* bytes = ::keybound(code, 0)) {
      for (const char* p = bytes; *p != '\0'; ++p)
        decoder_.feedCharacter(static_cast<unsigned char>(*p));
      std::free(bytes);
      if (decoder_.awaitingMore()) decoder_.silence();
      return true;
    }
    decoder_.feedCursesKey(name != nullptr ? name : "");
    return true;
  }
  decoder_.feedCharacter(static_cast<char32_t>(ch));
  return true;
}

void TerminalKeyboard::handleSignals() {
  TerminalSignals::Pending pending = terminal_.signals().takePending();
  if (pending.suspend) {
    terminal_.suspend();
    TerminalSignals::stopProcess();
    pending.resumed = true;
    terminal_.signals().takePending();  // the SIGCONT that woke us is handled here
  }
  if (pending.resize) presenter_.resize();
  if (pending.resumed) {
    terminal_.resume();
    presenter_.redrawAll();
  }
}

std::optional<std::string> TerminalKeyboard::nextKey() {
  while (auto k = decoder_.takeKey()) {
    if (presenter_.fitsTerminal()) return k;
    // The notice says that these two leave: otherwise a window that cannot be enlarged
    // could only be closed.
    if (*k == key::plain(key::escape) || *k == key::plain(key::ctrlC)) throw LeaveRequested{};
  }
  return std::nullopt;
}

void TerminalKeyboard::lookWithoutWaiting() {
  const auto now = Clock::now();
  if (now < nextLook_) return;
  nextLook_ = now + kLookInterval;
  pollfd fds[2] = {{terminal_.inputFd(), POLLIN, 0}, {terminal_.signals().wakeFd(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, 0);
  if (ready > 0 && fds[1].revents != 0) handleSignals();
  presenter_.presentIfDue();
  // Curses holds nothing back once a read came out empty, so without input waiting on the
  // descriptor there is nothing to read.
  const bool input = ready > 0 && fds[0].revents != 0;
  if (!input && !decoder_.awaitingMore()) return;
  while (readAvailable()) {
  }
  // A lone ESC that curses already waited for is the ESC key; a longer sequence still
  // open gets its escape delay here (or in waitKey).
  if (decoder_.awaitingMore()) {
    pollfd fd{terminal_.inputFd(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(kEscapeDelay.count())) <= 0) decoder_.silence();
    while (readAvailable()) {
    }
  }
}

std::string TerminalKeyboard::pollKey() {
  if (heldKey_) return std::exchange(heldKey_, std::nullopt).value();
  if (auto k = nextKey()) return *k;
  lookWithoutWaiting();
  return nextKey().value_or(std::string{});
}

void TerminalKeyboard::present() {
  handleSignals();
  presenter_.present();
}

bool TerminalKeyboard::takeWaitingEscape() {
  if (!heldKey_) heldKey_ = pollKey();
  if (heldKey_->empty()) heldKey_.reset();
  if (heldKey_ != key::plain(key::escape)) return false;
  heldKey_.reset();
  return true;
}

void TerminalKeyboard::presentIfDue() {
  presenter_.presentIfDue();
}

std::string TerminalKeyboard::waitKey(std::optional<std::chrono::milliseconds> timeout) {
  const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  if (heldKey_) return std::exchange(heldKey_, std::nullopt).value();
  for (;;) {
    handleSignals();
    while (readAvailable()) {
    }
    if (auto k = nextKey()) return *k;
    presenter_.present();

    // Wait for input, a signal, the end of an escape sequence or the caller's timeout. A
    // timeout does not run out while the notice hides the screen: what the wait is for
    // (the title screen's few seconds) would pass unseen, and the start-up go on behind it.
    auto now = Clock::now();
    bool escapeOpen = decoder_.awaitingMore();
    auto until = presenter_.fitsTerminal() ? deadline : Clock::time_point::max();
    if (escapeOpen) until = std::min(until, now + kEscapeDelay);
    int waitMs = -1;
    if (until != Clock::time_point::max()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
      waitMs = static_cast<int>(std::max<long long>(left, 0));
    }
    pollfd fds[2] = {{terminal_.inputFd(), POLLIN, 0}, {terminal_.signals().wakeFd(), POLLIN, 0}};
    int ready = ::poll(fds, 2, waitMs);
    if (ready < 0 && errno != EINTR && errno != EAGAIN)
      throw TerminalUnavailable("the keyboard cannot be read");
    if (ready == 0) {
      if (escapeOpen) {
        decoder_.silence();
        if (auto k = nextKey()) return *k;
      }
      if (presenter_.fitsTerminal() && Clock::now() >= deadline) return {};
    }
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      while (readAvailable()) {
      }
      if (auto k = nextKey()) return *k;
      // The terminal went away: nobody can answer, and waiting again would spin.
      throw TerminalUnavailable("the terminal was closed");
    }
  }
}

}  // namespace korvanel::terminal
