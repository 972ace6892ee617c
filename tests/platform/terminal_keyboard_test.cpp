/*
 * Types raw bytes into a pseudo-terminal and checks which key strings the terminal keyboard makes
 * of them. A rig joins the pty, a screen model, a curses terminal, a presenter and the keyboard;
 * bytes enter at the master side and `waitKey` or `pollKey` hands them out as keys. Waiting also
 * presents the model, so several tests read back what was sent to the terminal. The pty is not the
 * test process's controlling terminal, so a resize brings no SIGWINCH by itself and the tests send
 * it by hand.
 */
#include "platform/terminal/terminal_keyboard.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <ctime>
#include <string>
#include <thread>

#include "platform/keyboard.hpp"
#include "platform/screen_model.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/terminal/presenter.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "pseudo_terminal.hpp"

namespace korvanel {
namespace {

using namespace std::chrono_literals;
using testing::PseudoTerminal;

// Members are built in the order declared: the terminal needs the pty's slave side, the presenter
// needs terminal and model, the keyboard needs both terminal and presenter. Destruction runs
// backwards, so the curses terminal goes while its pty is still open.
struct KeyboardRig {
  explicit KeyboardRig(const char* terminalType)
      : terminal(pty.slave(), pty.slave(), terminalType),
        presenter(terminal, model),
        keyboard(terminal, presenter) {}

  PseudoTerminal pty;
  ScreenModel model;
  terminal::CursesTerminal terminal;
  terminal::Presenter presenter;
  terminal::TerminalKeyboard keyboard;
};

// Makes a key readable in failure messages: `ext(59)` gives "NUL+59", Enter gives "13". For a key
// that is not extended only the first byte is shown.
std::string describe(const std::string& k) {
  if (k.empty()) return "(none)";
  if (key::isExtended(k)) return "NUL+" + std::to_string(key::scanCode(k));
  return std::to_string(static_cast<unsigned char>(k[0]));
}

std::string ext(int code) {
  return key::extended(code);
}
std::string plain(int code) {
  return key::plain(code);
}

// Counts the calling thread alone, so the pty's reader thread, which wakes every 10 ms, does not
// spoil the measurement.
double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// What users type on the common terminal types, and the key the program must see:
// raw mode lets Ctrl-C/S/Q/Z through, each sequence is one key whatever the terminfo
// entry knows, and an unknown sequence is one refused key with nothing left over.
TEST(TerminalKeyboard, KeysArriveAsKeyStringsOnCommonTerminals) {
  struct Case {
    const char* typed;
    std::string key;
  };
  // Several spellings lead to one key: F1 comes as ESC O P, ESC [11~ or ESC [[A, and Backspace as
  // 127 or 8. The two UTF-8 bytes of é become the single code page 437 byte 0x82. The last four
  // are Alt-y, two forms of mouse report and a sequence with no key.
  const Case cases[] = {
      {"a", "a"},
      {"\r", plain(13)},
      {"\n", plain(13)},
      {"\x7f", plain(8)},
      {"\x08", plain(8)},
      {"\x03", plain(3)},
      {"\x04", plain(4)},
      {"\x10", plain(16)},
      {"\x13", plain(19)},
      {"\x11", plain(17)},
      {"\x1a", plain(26)},
      {"\t", plain(9)},
      {"\xc3\xa9", "\x82"},  // é typed in UTF-8
      {"\x1bOP", ext(59)},
      {"\x1b[11~", ext(59)},
      {"\x1b[[A", ext(59)},
      {"\x1bOQ", ext(60)},
      {"\x1bOR", ext(61)},
      {"\x1b[15~", ext(63)},
      {"\x1b[21~", ext(68)},
      {"\x1b[23~", ext(133)},
      {"\x1b[24~", ext(134)},
      {"\x1b[H", ext(71)},
      {"\x1bOH", ext(71)},
      {"\x1b[1~", ext(71)},
      {"\x1b[F", ext(79)},
      {"\x1b[4~", ext(79)},
      {"\x1b[A", ext(72)},
      {"\x1bOA", ext(72)},
      {"\x1b[B", ext(80)},
      {"\x1b[D", ext(75)},
      {"\x1b[C", ext(77)},
      {"\x1b[5~", ext(73)},
      {"\x1b[6~", ext(81)},
      {"\x1b[2~", ext(82)},
      {"\x1b[3~", ext(83)},
      {"\x1b[Z", ext(15)},
      {"\x1b[1;5H", ext(119)},
      {"\x1b[1;5F", ext(117)},
      {"\x1by", ext(key::unknown)},
      {"\x1b[<0;10;5M", ext(key::unknown)},
      {"\x1b[M !!", ext(key::unknown)},
      {"\x1b[9;9~", ext(key::unknown)},
  };
  for (const char* type : {"xterm-256color", "xterm", "screen", "tmux", "linux", "vt100"}) {
    KeyboardRig rig(type);
    for (const Case& c : cases) {
      rig.pty.type(c.typed);
      // The 1000 ms is only an upper limit for a slow machine; the wait ends when the key is
      // there.
      std::string got = rig.keyboard.waitKey(1000ms);
      EXPECT_EQ(got, c.key) << type << ": typed " << ::testing::PrintToString(c.typed) << " gave "
                            << describe(got);
      // Bytes left from a half-read sequence would show up here as keys of their own, such as a
      // stray "~" from ESC [9;9~.
      std::string extra = rig.keyboard.waitKey(30ms);
      EXPECT_EQ(extra, "") << type << ": typed " << ::testing::PrintToString(c.typed) << " left "
                           << describe(extra);
    }
  }
}

// ESC also begins the longer sequences, so the keyboard has to decide that nothing follows. The
// 150 ms limit is far below the 1000 ms timeout: the key must not come only when the wait runs
// out.
TEST(TerminalKeyboard, EscapeAloneActsAtOnce) {
  KeyboardRig rig("xterm-256color");
  rig.pty.type("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rig.keyboard.waitKey(1000ms), plain(27));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 150ms);
}

TEST(TerminalKeyboard, PollKeyNeverWaits) {
  KeyboardRig rig("xterm-256color");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rig.keyboard.pollKey(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
  rig.pty.type("x");
  std::string got;
  // A typed byte needs a moment to cross the pty, so an empty answer is tried again, for about 200
  // ms in all.
  for (int i = 0; i < 100 && got.empty(); ++i) {
    got = rig.keyboard.pollKey();
    if (got.empty()) std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(got, "x");
  rig.pty.type("\x1b");
  // The loop below polls without pausing, so this sleep is what gives the ESC time to arrive.
  std::this_thread::sleep_for(20ms);
  got.clear();
  for (int i = 0; i < 100 && got.empty(); ++i) got = rig.keyboard.pollKey();
  EXPECT_EQ(got, plain(27));
}

// A pass that stops on ESC looks at the next key without losing any other.
TEST(TerminalKeyboard, TakingAWaitingEscLeavesOtherKeysWaiting) {
  KeyboardRig rig("xterm-256color");
  EXPECT_FALSE(rig.keyboard.takeWaitingEscape());
  rig.pty.type("x");
  std::this_thread::sleep_for(20ms);
  // Asked twice with "x" at the head: a look that consumed the key would make the `waitKey` below
  // come back empty.
  EXPECT_FALSE(rig.keyboard.takeWaitingEscape());
  EXPECT_FALSE(rig.keyboard.takeWaitingEscape());
  EXPECT_EQ(rig.keyboard.waitKey(100ms), "x");
  rig.pty.type("\x1b");
  bool taken = false;
  for (int i = 0; i < 100 && !taken; ++i) {
    taken = rig.keyboard.takeWaitingEscape();
    if (!taken) std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(taken);
  EXPECT_EQ(rig.keyboard.waitKey(30ms), "") << "the ESC was taken";
}

TEST(TerminalKeyboard, WaitingWithATimeoutBlocksWithoutUsingTheProcessor) {
  KeyboardRig rig("xterm-256color");
  auto start = std::chrono::steady_clock::now();
  double cpuBefore = threadCpuMilliseconds();
  EXPECT_EQ(rig.keyboard.waitKey(300ms), "");
  double cpuUsed = threadCpuMilliseconds() - cpuBefore;
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 600ms);
  // A loop that spun for the whole 300 ms would use close to 300 ms of processor time; 20 ms
  // leaves room for a few wake-ups.
  EXPECT_LT(cpuUsed, 20.0) << "a 300 ms wait used " << cpuUsed << " ms of processor time";
}

TEST(TerminalKeyboard, WaitingPresentsTheScreenFirst) {
  KeyboardRig rig("xterm-256color");
  // Drops what setting up the terminal sent. The text then goes into the model only and nothing
  // here calls `present`, so finding it in the output proves that the wait presented it.
  rig.pty.takeOutput();
  rig.model.write(3, 3, "SHOWN BEFORE THE WAIT");
  EXPECT_EQ(rig.keyboard.waitKey(10ms), "");
  EXPECT_NE(rig.pty.takeOutput().find("SHOWN BEFORE THE WAIT"), std::string::npos);
}

TEST(TerminalKeyboard, KeysWaitedForSendNothingOnceTheScreenIsShown) {
  // Curses only reads the keys: it must never repaint or reset anything of its own,
  // also not after a resize, or the presenter's idea of the terminal goes wrong.
  KeyboardRig rig("xterm-256color");
  rig.model.write(3, 3, "SHOWN");
  rig.presenter.present();
  // Throws away the drawing itself, so that from here on an empty result means nothing more was
  // sent.
  rig.pty.takeWritten();
  EXPECT_EQ(rig.keyboard.waitKey(10ms), "");
  EXPECT_EQ(rig.pty.takeWritten(), "") << "the first key wait sent something";
  for (const char* k : {"a", "\x1bOB", "b"}) {
    rig.pty.type(k);
    EXPECT_FALSE(rig.keyboard.waitKey(500ms).empty()) << k;
    EXPECT_EQ(rig.keyboard.waitKey(10ms), "");
    EXPECT_EQ(rig.pty.takeWritten(), "") << "after " << ::testing::PrintToString(std::string(k));
  }
  ::raise(SIGWINCH);  // the same size
  EXPECT_EQ(rig.keyboard.waitKey(50ms), "");
  // The resize may rightly cause a redraw, which is dropped here. What must stay silent is the key
  // read after it.
  rig.pty.takeWritten();
  rig.pty.type("c");
  EXPECT_EQ(rig.keyboard.waitKey(500ms), "c");
  EXPECT_EQ(rig.pty.takeWritten(), "") << "curses repainted after the resize";
}

// While the notice hides the screen, keys are dropped and a timed wait does not run out:
// it ends only once the window is large enough.
TEST(TerminalKeyboard, KeysAreDroppedWhileTheTerminalIsTooSmall) {
  KeyboardRig rig("xterm-256color");
  rig.pty.resize(20, 70);
  ::raise(SIGWINCH);
  // Three keys, "a", Enter and F1, typed while the window is below 80 x 25.
  rig.pty.type("a\r\x1bOP");
  EXPECT_EQ(rig.keyboard.pollKey(), "");
  EXPECT_FALSE(rig.presenter.fitsTerminal());
  EXPECT_NE(rig.pty.takeOutput().find("this one is 70 x 20."), std::string::npos);

  const auto start = std::chrono::steady_clock::now();
  // The signal goes to the whole process with `kill`, because `raise` would direct it at this
  // helper thread instead of the one that waits.
  std::thread enlarge([&rig] {
    std::this_thread::sleep_for(400ms);
    rig.pty.resize(25, 80);
    ::kill(::getpid(), SIGWINCH);
  });
  // The timeout is 50 ms but the window grows only after 400 ms, so the time check below fails if
  // the hidden period counts towards the timeout.
  EXPECT_EQ(rig.keyboard.waitKey(50ms), "");
  enlarge.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms) << "the wait ran out unseen";
  EXPECT_TRUE(rig.presenter.fitsTerminal());
  rig.pty.type("b");
  // "b" has to be the first key delivered; any of the three earlier ones turning up here was not
  // dropped.
  EXPECT_EQ(rig.keyboard.waitKey(500ms), "b");
}

// At the notice, ESC and Ctrl-C leave, whether the program waits for a key or polls
// during a pass; once the window fits they are keys like any other.
TEST(TerminalKeyboard, EscapeAndCtrlCLeaveWhileTheTerminalIsTooSmall) {
  struct Case {
    const char* typed;
    bool polled;
  };
  // In "x" followed by ESC the first key is dropped and the second one leaves, so an ordinary key
  // ahead of ESC must not block it.
  const Case cases[] = {{"\x1b", false}, {"\x03", false}, {"x\x1b", true}, {"\x03", true}};
  for (const Case& c : cases) {
    KeyboardRig rig("xterm-256color");
    // One row short is enough to bring up the notice.
    rig.pty.resize(24, 80);
    ::raise(SIGWINCH);
    rig.pty.type(c.typed);
    if (c.polled) {
      EXPECT_THROW(
          {
            for (int i = 0; i < 100; ++i) {
              rig.keyboard.pollKey();
              std::this_thread::sleep_for(5ms);
            }
          },
          LeaveRequested)
          << describe(c.typed);
    } else {
      EXPECT_THROW(rig.keyboard.waitKey(2s), LeaveRequested) << describe(c.typed);
    }
    // The same rig goes on after the exception: keyboard and presenter must still work once
    // `LeaveRequested` has been thrown.
    rig.pty.resize(25, 80);
    ::raise(SIGWINCH);
    rig.pty.type(c.typed);
    // Compares with the first typed byte, so the "x" and ESC case expects "x" and leaves its ESC
    // unread.
    EXPECT_EQ(rig.keyboard.waitKey(2s), std::string(1, c.typed[0])) << describe(c.typed);
  }
}

TEST(TerminalKeyboard, AClosedTerminalEndsTheWaitInsteadOfSpinning) {
  KeyboardRig rig("xterm-256color");
  rig.pty.hangUp();
  double cpuBefore = threadCpuMilliseconds();
  // With no timeout given, only noticing the hang-up can end this wait.
  EXPECT_THROW(rig.keyboard.waitKey(), TerminalUnavailable);
  EXPECT_LT(threadCpuMilliseconds() - cpuBefore, 100.0);
}

}  // namespace
}  // namespace korvanel
