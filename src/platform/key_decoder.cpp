#include "platform/key_decoder.hpp"

#include <array>
#include <charconv>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"

namespace korvanel {
namespace {

constexpr char kEsc = '\x1b';

constexpr std::array kRawSequences = std::to_array<RawKeySequence>({
    // Cursor keys in normal and application mode.
    {"\x1b[A", "KEY_UP"},
    {"\x1b[B", "KEY_DOWN"},
    {"\x1b[C", "KEY_RIGHT"},
    {"\x1b[D", "KEY_LEFT"},
    {"\x1bOA", "KEY_UP"},
    {"\x1bOB", "KEY_DOWN"},
    {"\x1bOC", "KEY_RIGHT"},
    {"\x1bOD", "KEY_LEFT"},
    // Home and End: xterm, application mode, vt220/screen/tmux/linux, rxvt.
    {"\x1b[H", "KEY_HOME"},
    {"\x1b[F", "KEY_END"},
    {"\x1bOH", "KEY_HOME"},
    {"\x1bOF", "KEY_END"},
    {"\x1b[1~", "KEY_HOME"},
    {"\x1b[4~", "KEY_END"},
    {"\x1b[7~", "KEY_HOME"},
    {"\x1b[8~", "KEY_END"},
    {"\x1b[2~", "KEY_IC"},
    {"\x1b[3~", "KEY_DC"},
    {"\x1b[5~", "KEY_PPAGE"},
    {"\x1b[6~", "KEY_NPAGE"},
    {"\x1b[E", "KEY_B2"},
    {"\x1bOE", "KEY_B2"},
    {"\x1b[G", "KEY_B2"},
    {"\x1bOM", "KEY_ENTER"},
    {"\x1b[Z", "KEY_BTAB"},
    // Function keys: vt100 style, vt220 style, linux console.
    {"\x1bOP", "KEY_F(1)"},
    {"\x1bOQ", "KEY_F(2)"},
    {"\x1bOR", "KEY_F(3)"},
    {"\x1bOS", "KEY_F(4)"},
    {"\x1b[11~", "KEY_F(1)"},
    {"\x1b[12~", "KEY_F(2)"},
    {"\x1b[13~", "KEY_F(3)"},
    {"\x1b[14~", "KEY_F(4)"},
    {"\x1b[15~", "KEY_F(5)"},
    {"\x1b[17~", "KEY_F(6)"},
    {"\x1b[18~", "KEY_F(7)"},
    {"\x1b[19~", "KEY_F(8)"},
    {"\x1b[20~", "KEY_F(9)"},
    {"\x1b[21~", "KEY_F(10)"},
    {"\x1b[23~", "KEY_F(11)"},
    {"\x1b[24~", "KEY_F(12)"},
    {"\x1b[[A", "KEY_F(1)"},
    {"\x1b[[B", "KEY_F(2)"},
    {"\x1b[[C", "KEY_F(3)"},
    {"\x1b[[D", "KEY_F(4)"},
    {"\x1b[[E", "KEY_F(5)"},
    // Ctrl with Home/End and the other editing keys: xterm style, old xterm, rxvt.
    {"\x1b[1;5H", "kHOM5"},
    {"\x1b[1;5F", "kEND5"},
    {"\x1bO5H", "kHOM5"},
    {"\x1bO5F", "kEND5"},
    {"\x1b[1;5~", "kHOM5"},
    {"\x1b[4;5~", "kEND5"},
    {"\x1b[7^", "kHOM5"},
    {"\x1b[8^", "kEND5"},
    {"\x1b[1;5A", "kUP5"},
    {"\x1b[1;5B", "kDN5"},
    {"\x1b[1;5C", "kRIT5"},
    {"\x1b[1;5D", "kLFT5"},
    {"\x1b[2;5~", "kIC5"},
    {"\x1b[3;5~", "kDC5"},
    {"\x1b[5;5~", "kPRV5"},
    {"\x1b[6;5~", "kNXT5"},
});

struct NamedKey {
  std::string_view name;
  int scanCode;
};

// Scan codes as a PC keyboard reports them. Shifted grey keys give the unshifted code
// there too; Ctrl and Alt variants have codes of their own, which screens refuse.
constexpr std::array kNamedKeys = std::to_array<NamedKey>({
    {"KEY_HOME", key::home},
    {"KEY_UP", key::up},
    {"KEY_PPAGE", key::pageUp},
    {"KEY_LEFT", key::left},
    {"KEY_B2", 76},
    {"KEY_RIGHT", key::right},
    {"KEY_END", key::end},
    {"KEY_DOWN", key::down},
    {"KEY_NPAGE", key::pageDown},
    {"KEY_IC", key::insert},
    {"KEY_DC", key::del},
    {"KEY_BTAB", key::shiftTab},
    {"KEY_A1", key::home},
    {"KEY_A3", key::pageUp},
    {"KEY_C1", key::end},
    {"KEY_C3", key::pageDown},
    {"KEY_FIND", key::home},
    {"KEY_SELECT", key::end},
    {"KEY_BEG", key::home},
    {"KEY_SHOME", key::home},
    {"KEY_SEND", key::end},
    {"KEY_SLEFT", key::left},
    {"KEY_SRIGHT", key::right},
    {"KEY_SR", key::up},
    {"KEY_SF", key::down},
    {"KEY_SPREVIOUS", key::pageUp},
    {"KEY_SNEXT", key::pageDown},
    {"KEY_SIC", key::insert},
    {"KEY_SDC", key::del},
    {"kHOM5", key::ctrlHome},
    {"kEND5", key::ctrlEnd},
    {"kLFT5", 115},
    {"kRIT5", 116},
    {"kPRV5", 132},
    {"kNXT5", 118},
    {"kUP5", 141},
    {"kDN5", 145},
    {"kIC5", 146},
    {"kDC5", 147},
    {"kHOM3", 151},
    {"kUP3", 152},
    {"kPRV3", 153},
    {"kLFT3", 155},
    {"kRIT3", 157},
    {"kEND3", 159},
    {"kDN3", 160},
    {"kNXT3", 161},
    {"kIC3", 162},
    {"kDC3", 163},
});

// Scan code of function key n as curses numbers them: 1-12 plain, 13-24 shifted,
// 25-36 with Ctrl, 49-60 with Alt (the xterm convention).
int functionKeyScanCode(int n) {
  auto pcCode = [](int k, int firstTen, int elevenTwelve) {
    return k <= 10 ? firstTen + k - 1 : elevenTwelve + k - 11;
  };
  if (n >= 1 && n <= 12) return pcCode(n, key::f1, key::f11);
  if (n >= 13 && n <= 24) return pcCode(n - 12, 84, 135);
  if (n >= 25 && n <= 36) return pcCode(n - 24, 94, 137);
  if (n >= 49 && n <= 60) return pcCode(n - 48, 104, 139);
  return key::unknown;
}

std::string unknownKey() {
  return key::extended(key::unknown);
}

}  // namespace

std::span<const RawKeySequence> rawKeySequences() {
  return kRawSequences;
}

std::string keyForCursesName(std::string_view name) {
  if (name == "KEY_ENTER") return key::plain(key::enter);
  if (name == "KEY_BACKSPACE") return key::plain(key::backspace);
  if (name.starts_with("KEY_F(") && name.ends_with(")")) {
    std::string_view digits = name.substr(6, name.size() - 7);
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec == std::errc{} && end == digits.data() + digits.size())
      return key::extended(functionKeyScanCode(n));
    return unknownKey();
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return key::extended(k.scanCode);
  return unknownKey();
}

std::string keyForCharacter(char32_t codePoint) {
  if (codePoint == 8 || codePoint == 127) return key::plain(key::backspace);
  if (codePoint == 10 || codePoint == 13) return key::plain(key::enter);
  if (codePoint >= 1 && codePoint <= 26) return key::plain(static_cast<int>(codePoint));
  if (codePoint >= 0x20 && codePoint < 0x7F) return key::plain(static_cast<int>(codePoint));
  if (codePoint >= 0xA0) {
    // A glyph that CP437 keeps below 0x20 (►, ↑) must not become a control key.
    std::uint8_t byte = cp437::fromUnicode(codePoint);
    if (byte >= 0x80) return key::plain(byte);
  }
  return unknownKey();  // NUL, ESC handled elsewhere, 28-31, C1 controls, no CP437 glyph
}

KeyDecoder::Progress KeyDecoder::progress(std::string_view s) {
  // s starts with ESC. An ESC ESC prefix (Alt with a sequence key) reads the rest.
  std::size_t i = 1;
  if (s.size() > i && s[i] == kEsc) ++i;
  if (s.size() == i) return Progress::incomplete;
  char intro = s[i];
  // After ESC ESC only a sequence key continues; anything else means ESC was pressed.
  if (i == 2 && intro != '[' && intro != 'O') return Progress::broken;
  auto ascii = [](char c) { return c >= 0x20 && c < 0x7F; };
  if (intro == '[') {
    std::size_t j = i + 1;
    if (j == s.size()) return Progress::incomplete;
    if (s[j] == '[') {  // linux console F1-F5: ESC [ [ letter
      if (j + 1 == s.size()) return Progress::incomplete;
      return ascii(s[j + 1]) ? Progress::complete : Progress::broken;
    }
    if (s[j] == 'M') {  // X10 mouse report: three bytes of any value follow
      return s.size() - (j + 1) >= 3 ? Progress::complete : Progress::incomplete;
    }
    for (; j < s.size(); ++j) {
      unsigned char c = static_cast<unsigned char>(s[j]);
      if (c >= 0x40 && c <= 0x7E) return j + 1 == s.size() ? Progress::complete : Progress::broken;
      if (c < 0x20 || c > 0x3F) return Progress::broken;
    }
    return Progress::incomplete;
  }
  if (intro == 'O') {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      unsigned char c = static_cast<unsigned char>(s[j]);
      if (c >= '0' && c <= '9') continue;
      return ascii(static_cast<char>(c)) && j + 1 == s.size() ? Progress::complete
                                                              : Progress::broken;
    }
    return Progress::incomplete;
  }
  // Alt with an ordinary key (a letter, DEL, a control character).
  return i + 1 == s.size() ? Progress::complete : Progress::broken;
}

void KeyDecoder::finishSequence() {
  std::string found = unknownKey();
  for (const RawKeySequence& raw : kRawSequences)
    if (raw.bytes == sequence_) found = keyForCursesName(raw.keyName);
  keys_.push_back(std::move(found));
  sequence_.clear();
}

void KeyDecoder::feedCharacter(char32_t codePoint) {
  if (sequence_.empty()) {
    if (codePoint == static_cast<char32_t>(kEsc))
      sequence_.push_back(kEsc);
    else
      keys_.push_back(keyForCharacter(codePoint));
    return;
  }
  // Non-ASCII only belongs in a mouse report's payload; it stands in as one byte there.
  sequence_.push_back(codePoint < 0x80 ? static_cast<char>(codePoint) : '\x80');
  switch (progress(sequence_)) {
    case Progress::incomplete:
      return;
    case Progress::complete:
      finishSequence();
      return;
    case Progress::broken:
      sequence_.pop_back();
      if (sequence_.find_first_not_of(kEsc) == std::string::npos) {
        // ESC pressed, then another ESC started something: the first one is the ESC key.
        keys_.push_back(key::plain(key::escape));
        sequence_.pop_back();
      } else {
        // The sequence so far is swallowed; the character that broke it starts afresh.
        keys_.push_back(unknownKey());
        sequence_.clear();
      }
      feedCharacter(codePoint);
      return;
  }
}

void KeyDecoder::feedCursesKey(std::string_view name) {
  if (!sequence_.empty()) {
    bool onlyEscapes = sequence_.find_first_not_of(kEsc) == std::string::npos;
    sequence_.clear();
    keys_.push_back(unknownKey());
    if (onlyEscapes) return;  // ESC + a key is the Alt form of that key: one refused key
  }
  keys_.push_back(keyForCursesName(name));
}

void KeyDecoder::silence() {
  if (sequence_.empty()) return;
  if (sequence_.find_first_not_of(kEsc) == std::string::npos) {
    for (std::size_t i = 0; i < sequence_.size(); ++i) keys_.push_back(key::plain(key::escape));
  } else {
    keys_.push_back(unknownKey());
  }
  sequence_.clear();
}

std::optional<std::string> KeyDecoder::takeKey() {
  if (keys_.empty()) return std::nullopt;
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

}  // namespace korvanel
