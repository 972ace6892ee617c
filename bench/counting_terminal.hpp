#pragma once

// A pseudo-terminal for the benchmarks: a reader thread drains and counts what is sent.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

namespace korvanel::bench {

// A terminal nobody looks at: counts what the presenter sends.
class CountingTerminal {
 public:
  CountingTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    reader_ = std::thread([this] {
      char buffer[8192];
      while (!stop_) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 5) <= 0) continue;
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) bytes_ += static_cast<std::uint64_t>(n);
      }
    });
  }
  ~CountingTerminal() {
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }
  // Waits until the reader has taken everything written so far.
  std::uint64_t settledBytes() {
    std::uint64_t last = bytes_;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (bytes_ == last) return last;
      last = bytes_;
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> bytes_{0};
  std::thread reader_;
};

}  // namespace korvanel::bench
