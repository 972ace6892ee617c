/*
 * Checks the conversions between code page 437 and Unicode: single bytes, whole strings, capitals,
 * documents and the strict conversion that reports why it failed. The round trip and the capitals
 * run through all 256 byte values, while the other tests use chosen samples. The lenient
 * conversions put a question mark for a character the page lacks, and the capitals test relies on
 * that mark to tell which capitals exist.
 */
#include "platform/cp437.hpp"

#include <gtest/gtest.h>
#include <locale.h>  // newlocale, towupper_l: POSIX, not in <clocale>
#include <wctype.h>

#include <optional>
#include <set>
#include <string>

namespace korvanel {
namespace {

TEST(Cp437, EveryByteSurvivesTheTripThroughUnicode) {
  // Two bytes with one code point could not both be converted back, so a failed insert is an
  // error.
  std::set<char32_t> seen;
  std::string all;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    char32_t cp = cp437::toUnicode(byte);
    EXPECT_EQ(cp437::fromUnicode(cp), byte) << "byte " << b;
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its code point";
    all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(all)), all);
}

TEST(Cp437, CapitalsAreTheUnicodeCapitalsTheCodePageHolds) {
  // The C library's own case table in a UTF-8 locale decides, not ours.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  // Stops the test here, as towupper_l must not be given a null locale.
  ASSERT_NE(utf8, static_cast<locale_t>(nullptr));
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t glyph = cp437::toUnicode(byte);
    const auto capital = static_cast<char32_t>(towupper_l(static_cast<wint_t>(glyph), utf8));
    std::uint8_t expected = byte;
    // A '?' means the page lacks the capital, so the byte is its own capital: \x82 (é) gives \x90
    // (É), but \x85 (à) stays \x85 because À is missing.
    if (capital != glyph && cp437::fromUnicode(capital) != '?') {
      expected = cp437::fromUnicode(capital);
    }
    EXPECT_EQ(cp437::capitalOf(byte), expected) << "byte " << b;
  }
  freelocale(utf8);
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x10, "►"}, {0x11, "◄"}, {0x18, "↑"}, {0x19, "↓"}, {0xCD, "═"},
      {0xBA, "║"}, {0xC9, "╔"}, {0x9F, "ƒ"}, {0xDB, "█"}, {0xB1, "▒"},
      {0x82, "é"}, {0xB3, "│"}, {0x20, " "}, {0x41, "A"}, {0x7F, "⌂"},
  };
  for (const Case& c : cases) {
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(cp437::toUtf8(byte), c.utf8) << "byte " << int{c.byte};
    EXPECT_EQ(cp437::fromUtf8(c.utf8), byte) << c.utf8;
  }
  EXPECT_EQ("══►"_cp, "\xCD\xCD\x10");
}

TEST(Cp437, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(cp437::fromUnicode(U'€'), '?');
  // The three UTF-8 bytes of the euro sign become a single mark, not three.
  EXPECT_EQ(cp437::fromUtf8("a€b"), "a?b");
}

TEST(Cp437, DocumentsMapOnlyTheHighBytes) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  // Control bytes and \x7F pass unchanged so that line ends and form feeds keep working; toUtf8
  // would turn \x7F into ⌂.
  const Case cases[] = {
      {"Line\r\n\f\r\n", "Line\r\n\f\r\n"},
      {"\t\x1A\x7F", "\t\x1A\x7F"},
      {"\xCD\xCD Jos\x82 \xE1", "══ José ß"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437::documentToUtf8(c.cp437), c.utf8) << c.utf8;
  std::string appended = "x";
  cp437::appendDocumentUtf8(appended, "\x9C");
  EXPECT_EQ(appended, "x£");
}

TEST(Cp437Exact, ConvertsOnlyWhatTheCodePageHolds) {
  const struct Case {
    const char* what;
    std::string utf8;
    std::optional<std::string> cp437;
    std::size_t offset;
    // Set only when the text is valid UTF-8 but the page lacks the character: "ab€" fails at
    // offset 2 with U+20AC, while the cut "ab\xC3" fails at offset 2 with no code point.
    std::optional<char32_t> codePoint;
  } cases[] = {
      {"ASCII", "Abc 1,2", "Abc 1,2", 0, std::nullopt},
      {"accented letters", "Caf\xC3\xA9 \xC3\x9C\xC3\x9F", std::string("Caf\x82 \x9A\xE1"), 0,
       std::nullopt},
      {"box drawing", "\xE2\x95\x90", std::string("\xCD"), 0, std::nullopt},
      {"the euro sign", "ab\xE2\x82\xAC", std::nullopt, 2, U'\u20AC'},
      {"a Polish l", "\xC5\x82", std::nullopt, 0, U'\u0142'},
      {"a cut sequence", "ab\xC3", std::nullopt, 2, std::nullopt},
      {"a lone continuation byte", "\x80", std::nullopt, 0, std::nullopt},
      {"an overlong slash", "\xC0\xAF", std::nullopt, 0, std::nullopt},
      {"a surrogate", "\xED\xA0\x80", std::nullopt, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cp437::Utf8Problem problem;
    const std::optional<std::string> out = cp437::fromUtf8Exact(c.utf8, &problem);
    EXPECT_EQ(out, c.cp437);
    // The problem is looked at only after a failure, so the zero offsets in the successful cases
    // are never compared.
    if (!c.cp437) {
      EXPECT_EQ(problem.offset, c.offset);
      EXPECT_EQ(problem.codePoint, c.codePoint);
    }
  }
}

}  // namespace
}  // namespace korvanel
