#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace korvanel {

// A key is a key string: one character for an ordinary key (control keys as their codes
// 1-26, ENTER 13, ESC 27), or a NUL followed by the scan code of an extended key.
namespace key {
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int ctrlC = 3;
inline constexpr int ctrlD = 4;
inline constexpr int ctrlP = 16;

// Scan codes of extended keys.
inline constexpr int shiftTab = 15;
inline constexpr int f1 = 59;
inline constexpr int f2 = 60;
inline constexpr int f3 = 61;
inline constexpr int f4 = 62;
inline constexpr int f5 = 63;
inline constexpr int f6 = 64;
inline constexpr int f7 = 65;
inline constexpr int f8 = 66;
inline constexpr int f9 = 67;
inline constexpr int f10 = 68;
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pageUp = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pageDown = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
inline constexpr int ctrlEnd = 117;
inline constexpr int ctrlHome = 119;
inline constexpr int f11 = 133;
inline constexpr int f12 = 134;
// A sequence the decoder did not recognise (Alt-letter, a mouse report): refused by
// every screen, never seen as ESC followed by letters.
inline constexpr int unknown = 255;

inline std::string extended(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}
inline std::string plain(int code) {
  return std::string(1, static_cast<char>(code));
}
inline bool isExtended(const std::string& k) {
  return k.size() == 2 && k[0] == '\0';
}
inline int scanCode(const std::string& k) {
  return isExtended(k) ? static_cast<unsigned char>(k[1]) : -1;
}
}  // namespace key

// Thrown by a key wait or poll when the user leaves where the program cannot show its
// screen (the window is too small): the run ends there, the terminal is given back and
// nothing is written, as no file is written across a key wait.
struct LeaveRequested {};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Blocks until a key arrives; with a timeout, returns an empty string when it passes.
  // The screen is presented before blocking.
  virtual std::string waitKey(std::optional<std::chrono::milliseconds> timeout = std::nullopt) = 0;

  // Returns a waiting key, or an empty string at once when none is waiting. Long passes
  // call it once per step; it also presents the screen now and then.
  virtual std::string pollKey() = 0;

  // Presents the screen now without reading a key, for a screen shown before a call that
  // may block elsewhere.
  virtual void present() {}

  // Takes ESC when it is the next key waiting and says so; any other key stays waiting
  // for the next read. Never waits; presents the screen now and then, as pollKey does.
  // For passes that must stop on ESC without losing the keys typed ahead.
  virtual bool takeWaitingEscape() = 0;

  // Presents the screen when the last frame is old enough, without reading keys: for
  // passes that show a running number but do not look at the keyboard.
  virtual void presentIfDue() = 0;
};

}  // namespace korvanel
