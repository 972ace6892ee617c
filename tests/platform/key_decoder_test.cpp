/*
 * Checks how terminal input becomes key strings, each either one plain byte or an extended key
 * with a scan code. Typed characters go into a KeyDecoder one at a time, curses names go in whole,
 * and takeKey hands out finished keys in input order until it returns nothing. An escape character
 * leaves the decoder waiting until later input or a call to silence settles what it meant. Input
 * that forms no supported key gives kUnknown instead of disappearing.
 */
#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.hpp"

namespace korvanel {
namespace {

std::string ext(int code) {
  return key::extended(code);
}
std::string plain(int code) {
  return key::plain(code);
}
const std::string kUnknown = key::extended(key::unknown);

// Keys must not be empty, since a plain key is read through k[0]. The unsigned cast keeps high
// bytes positive: é, byte 0x82, prints as 130.
std::string show(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) {
    out += key::isExtended(k) ? "NUL+" + std::to_string(key::scanCode(k))
                              : std::to_string(static_cast<unsigned char>(k[0]));
    out += " ";
  }
  return out;
}

// Feeds UTF-8 text character by character, then silence, and collects the keys.
std::vector<std::string> decodeTyped(std::u32string_view typed, bool thenSilence = true) {
  KeyDecoder decoder;
  std::vector<std::string> keys;
  for (char32_t c : typed) decoder.feedCharacter(c);
  // Without this call a trailing lone escape stays undecided and yields no key, so callers passing
  // false prove that a sequence ended on its own last character.
  if (thenSilence) decoder.silence();
  while (auto k = decoder.takeKey()) keys.push_back(*k);
  return keys;
}

TEST(KeyDecoder, CursesKeyNames) {
  struct Case {
    const char* name;
    std::string key;
  };
  // Modified function keys are numbered on from the plain twelve: 13, 25 and 49 are F1 with Shift,
  // Ctrl and Alt, giving 84, 94 and 104. A number without a scan code, a malformed name and an
  // empty one all give kUnknown.
  const Case cases[] = {
      {"KEY_F(1)", ext(59)},       {"KEY_F(2)", ext(60)},
      {"KEY_F(3)", ext(61)},       {"KEY_F(4)", ext(62)},
      {"KEY_F(9)", ext(67)},       {"KEY_F(10)", ext(68)},
      {"KEY_F(11)", ext(133)},     {"KEY_F(12)", ext(134)},
      {"KEY_F(13)", ext(84)},      {"KEY_F(25)", ext(94)},
      {"KEY_F(49)", ext(104)},     {"KEY_F(40)", kUnknown},
      {"KEY_HOME", ext(71)},       {"KEY_UP", ext(72)},
      {"KEY_PPAGE", ext(73)},      {"KEY_LEFT", ext(75)},
      {"KEY_RIGHT", ext(77)},      {"KEY_END", ext(79)},
      {"KEY_DOWN", ext(80)},       {"KEY_NPAGE", ext(81)},
      {"KEY_IC", ext(82)},         {"KEY_DC", ext(83)},
      {"KEY_BTAB", ext(15)},       {"kEND5", ext(117)},
      {"kHOM5", ext(119)},         {"KEY_FIND", ext(71)},
      {"KEY_SELECT", ext(79)},     {"KEY_A1", ext(71)},
      {"KEY_C3", ext(81)},         {"KEY_ENTER", plain(13)},
      {"KEY_BACKSPACE", plain(8)}, {"KEY_MOUSE", kUnknown},
      {"KEY_F(x)", kUnknown},      {"", kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(keyForCursesName(c.name), c.key) << c.name;
}

TEST(KeyDecoder, TypedCharacters) {
  struct Case {
    char32_t typed;
    std::string key;
  };
  // Terminals differ in what Enter and Backspace send, so 10 and 13 both give 13, and 127 and 8
  // both give 8. A character can have a code page byte and still be unknown: ► is byte 0x10, which
  // would look the same as control character 16.
  const Case cases[] = {
      {U'a', "a"},      {U'Z', "Z"},      {U' ', " "},      {U'~', "~"},      {13, plain(13)},
      {10, plain(13)},  {8, plain(8)},    {127, plain(8)},  {3, plain(3)},    {4, plain(4)},
      {16, plain(16)},  {19, plain(19)},  {17, plain(17)},  {26, plain(26)},  {9, plain(9)},
      {U'é', "\x82"},   {U'ƒ', "\x9F"},   {U'£', "\x9C"},   {0, kUnknown},    {28, kUnknown},
      {31, kUnknown},   {0x85, kUnknown}, {U'€', kUnknown}, {U'►', kUnknown}, {U'↑', kUnknown},
      {U'⌂', kUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeTyped(std::u32string(1, c.typed)), std::vector<std::string>{c.key})
        << "U+" << std::hex << static_cast<unsigned>(c.typed);
}

TEST(KeyDecoder, RawSequencesOfCommonTerminals) {
  struct Case {
    std::u32string bytes;
    std::string key;
  };
  // Terminals also differ in their sequences for one key: Home comes as ESC [H, ESC [1~ or ESC
  // [7~, all giving 71, while ESC [1;5H and ESC [7^ are Ctrl-Home, 119.
  const Case cases[] = {
      {U"\x1b[A", ext(72)},    {U"\x1bOB", ext(80)},     {U"\x1b[C", ext(77)},
      {U"\x1bOD", ext(75)},    {U"\x1b[H", ext(71)},     {U"\x1bOF", ext(79)},
      {U"\x1b[1~", ext(71)},   {U"\x1b[4~", ext(79)},    {U"\x1b[7~", ext(71)},
      {U"\x1b[8~", ext(79)},   {U"\x1b[2~", ext(82)},    {U"\x1b[3~", ext(83)},
      {U"\x1b[5~", ext(73)},   {U"\x1b[6~", ext(81)},    {U"\x1b[Z", ext(15)},
      {U"\x1bOP", ext(59)},    {U"\x1bOS", ext(62)},     {U"\x1b[11~", ext(59)},
      {U"\x1b[15~", ext(63)},  {U"\x1b[17~", ext(64)},   {U"\x1b[21~", ext(68)},
      {U"\x1b[23~", ext(133)}, {U"\x1b[24~", ext(134)},  {U"\x1b[[A", ext(59)},
      {U"\x1b[[E", ext(63)},   {U"\x1b[1;5H", ext(119)}, {U"\x1b[1;5F", ext(117)},
      {U"\x1b[7^", ext(119)},  {U"\x1b[8^", ext(117)},   {U"\x1bOM", plain(13)},
  };
  for (const Case& c : cases) {
    // Complete sequences end by their own grammar, without waiting for silence.
    EXPECT_EQ(decodeTyped(c.bytes, false), std::vector<std::string>{c.key})
        << show(decodeTyped(c.bytes, false));
  }
}

TEST(KeyDecoder, EscapeAloneAndUnknownSequences) {
  struct Case {
    const char* what;
    std::u32string bytes;
    std::vector<std::string> keys;
  };
  // What follows a double escape decides its meaning: ESC ESC y gives 27 and then one unknown key,
  // but ESC ESC [A gives a single unknown key. An X10 mouse report takes exactly three characters
  // after its M, so in the case with high bytes only the x remains as typed text.
  const Case cases[] = {
      {"ESC then silence", U"\x1b", {plain(27)}},
      {"two ESC presses", U"\x1b\x1b", {plain(27), plain(27)}},
      {"Alt-y", U"\x1by", {kUnknown}},
      {"Alt-y then a letter", U"\x1byz", {kUnknown, "z"}},
      {"Alt-Backspace", U"\x1b\x7f", {kUnknown}},
      {"unknown CSI", U"\x1b[1;2P", {kUnknown}},
      {"SGR mouse report", U"\x1b[<0;10;5M", {kUnknown}},
      {"X10 mouse report", U"\x1b[M !!", {kUnknown}},
      {"X10 mouse with high bytes", U"\x1b[M\u00e0\u00a1\u00a1x", {kUnknown, "x"}},
      {"bracketed paste marker", U"\x1b[200~ab", {kUnknown, "a", "b"}},
      {"Alt with a sequence key", U"\x1b\x1b[A", {kUnknown}},
      {"ESC typed ahead of Alt-y", U"\x1b\x1by", {plain(27), kUnknown}},
      {"ESC typed ahead of ENTER", U"\x1b\x1b\r", {plain(27), kUnknown}},
      {"ESC typed ahead of F1", U"\x1b\x1bOP", {kUnknown}},
      {"sequence cut by silence", U"\x1b[1;5", {kUnknown}},
      {"sequence broken by ENTER", U"\x1b[1\r", {kUnknown, plain(13)}},
      {"sequence broken by ESC", U"\x1b[1\x1bOP", {kUnknown, ext(59)}},
      {"keys around a sequence", U"a\x1bOPb", {"a", ext(59), "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeTyped(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoder, WaitsForMoreOnlyWhileASequenceIsOpen) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.awaitingMore());
  decoder.feedCharacter(0x1b);
  EXPECT_TRUE(decoder.awaitingMore());
  EXPECT_EQ(decoder.takeKey(), std::nullopt);  // ESC is not decided before silence
  decoder.feedCharacter(U'[');
  decoder.feedCharacter(U'2');
  EXPECT_TRUE(decoder.awaitingMore());
  decoder.feedCharacter(U'~');
  EXPECT_FALSE(decoder.awaitingMore());
  EXPECT_EQ(decoder.takeKey(), ext(82));
  decoder.silence();  // silence with nothing open yields nothing
  EXPECT_EQ(decoder.takeKey(), std::nullopt);
}

TEST(KeyDecoder, CursesKeysAfterAnEscape) {
  struct Case {
    const char* what;
    std::u32string before;
    const char* name;
    std::vector<std::string> keys;
  };
  // No silence is sent here, so feedCursesKey itself has to settle what was open. A lone ESC
  // merges with the key into one kUnknown, while ESC [ gives its own kUnknown before the 59 of F1.
  const Case cases[] = {
      {"plain key", U"", "KEY_UP", {ext(72)}},
      {"ESC folds into Alt-Up", U"\x1b", "KEY_UP", {kUnknown}},
      {"open sequence is dropped first", U"\x1b[", "KEY_F(1)", {kUnknown, ext(59)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    for (char32_t ch : c.before) decoder.feedCharacter(ch);
    decoder.feedCursesKey(c.name);
    std::vector<std::string> keys;
    while (auto k = decoder.takeKey()) keys.push_back(*k);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

TEST(KeyDecoder, EveryRawSequenceDecodesToAKnownKey) {
  for (const RawKeySequence& raw : rawKeySequences()) {
    std::u32string typed(raw.bytes.begin(), raw.bytes.end());
    std::vector<std::string> keys = decodeTyped(typed, false);
    // Ends the test before keys[0] could be read from an empty vector. As no silence was sent, a
    // table entry that the decoder takes for an unfinished sequence shows up here as zero keys.
    ASSERT_EQ(keys.size(), 1u) << raw.keyName;
    EXPECT_NE(keys[0], kUnknown) << raw.keyName;
    EXPECT_EQ(keys[0], keyForCursesName(raw.keyName)) << raw.keyName;
  }
}

}  // namespace
}  // namespace korvanel
