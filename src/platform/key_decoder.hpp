#pragma once

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvanel {

// A raw byte sequence a terminal sends for a key, and the key string it stands for.
struct RawKeySequence {
  std::string_view bytes;
  std::string_view keyName;  // the curses-style name the sequence decodes as
};

// Sequences common terminals (xterm, screen, tmux, the linux console, rxvt, vt100-style
// F-keys) send for keys their terminfo entry may lack. The terminal binds the ones its
// entry does not know, and the decoder recognises all of them when they arrive raw.
std::span<const RawKeySequence> rawKeySequences();

// The key string for a curses key name as keyname() gives it ("KEY_F(1)", "KEY_HOME",
// "kHOM5", ...): NUL + scan code, a plain character for KEY_ENTER and KEY_BACKSPACE, or
// NUL + key::unknown for anything else.
std::string keyForCursesName(std::string_view name);

// The key string for one typed character (a Unicode code point): control keys as their
// codes 1-26 (ENTER 10 and 13 both as 13, backspace 8 and 127 both as 8), printable
// characters as their CP437 byte, and NUL + key::unknown for what has no CP437 form.
// ESC is not decoded here: KeyDecoder handles it.
std::string keyForCharacter(char32_t codePoint);

// Turns the stream a terminal delivers (characters, curses key names and moments of
// silence) into key strings. ESC starts a sequence; a sequence ends by its own grammar
// (CSI, SS3, Alt-key, mouse report) or when the input falls silent. A lone ESC followed
// by silence is the ESC key; a complete sequence is looked up in rawKeySequences() and
// otherwise swallowed whole as one unknown key, so its letters never reach a screen.
// Pure: the caller decides how long silence must last (the escape delay).
class KeyDecoder {
 public:
  void feedCharacter(char32_t codePoint);
  void feedCursesKey(std::string_view name);
  // No input arrived within the escape delay.
  void silence();

  // True while an escape sequence is open and more input or silence is needed.
  bool awaitingMore() const { return !sequence_.empty(); }

  // The next decoded key, if any.
  std::optional<std::string> takeKey();

 private:
  enum class Progress { incomplete, complete, broken };
  static Progress progress(std::string_view sequence);
  void finishSequence();

  std::string sequence_;  // bytes from the opening ESC, while a sequence is open
  std::deque<std::string> keys_;
};

}  // namespace korvanel
