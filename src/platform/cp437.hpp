#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Inside the program every text is a byte string in code page 437: one byte is one
// screen cell and one file byte. UTF-8 exists only at the terminal boundary and in
// source literals, which go through toCp437 once.
namespace korvanel::cp437 {

// The Unicode code point shown for a CP437 byte (0x00 maps to U+0000 and is drawn blank).
char32_t toUnicode(std::uint8_t byte);

// The CP437 byte for a code point, or '?' when the code page has no such glyph.
std::uint8_t fromUnicode(char32_t codePoint);

// The capital of a CP437 letter where the code page holds one (a-z, and the accented and
// Greek letters such as "é" 0x82 -> "É" 0x90); every other byte as it is.
std::uint8_t capitalOf(std::uint8_t byte);

// Converts a UTF-8 text (as written in source literals) to CP437 bytes.
std::string fromUtf8(std::string_view utf8);

// Where a UTF-8 text stops converting exactly: the byte offset of the first character
// that does not convert, and its code point (none when the bytes there are not UTF-8).
struct Utf8Problem {
  std::size_t offset = 0;
  std::optional<char32_t> codePoint;
};

// Converts UTF-8 from outside (an imported file, an argument) to CP437 only when every
// character has a place in the code page; otherwise nothing, with `problem` set. Unlike
// fromUtf8 nothing is ever replaced by '?', so no text is changed unseen.
std::optional<std::string> fromUtf8Exact(std::string_view utf8, Utf8Problem* problem = nullptr);

// Converts CP437 bytes to UTF-8 for the terminal.
std::string toUtf8(std::string_view cp437Text);

// Converts a CP437 document (a report, an export) to UTF-8 for other programs: bytes of
// 0x80 and above become their glyphs, everything below stays the byte it is, so line
// ends, form feeds and tabs keep their meaning instead of turning into glyphs.
std::string documentToUtf8(std::string_view cp437Text);

// Appends documentToUtf8(cp437Text) to out, for writers that map as they go.
void appendDocumentUtf8(std::string& out, std::string_view cp437Text);

// Appends the UTF-8 encoding of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace korvanel::cp437

namespace korvanel {

// "══►"_cp: a source literal in UTF-8, as CP437 bytes.
inline std::string operator""_cp(const char* text, std::size_t length) {
  return cp437::fromUtf8(std::string_view(text, length));
}

}  // namespace korvanel
