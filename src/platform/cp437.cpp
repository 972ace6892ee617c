/*
 * Translates text between CP437 bytes and Unicode in both directions. Two glyph tables behind
 * toUnicode are the only source of the mapping; the reverse lookup is sorted out of them on first
 * use, so the directions cannot disagree. UTF-8 comes in by a lenient path that puts '?' for what
 * it cannot map, or by an exact one that stops at the first problem and reports it. It goes out
 * either as screen glyphs, control bytes included, or as document text, where bytes below 0x80
 * pass unchanged.
 */
#include "platform/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace korvanel::cp437 {
namespace {

// Glyphs of 0x00-0x1F, 0x7F and 0x80-0xFF; 0x20-0x7E are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The lower-case letters of 0x80-0xFF whose capitals the code page also holds. The others
// (à, ê, ß, ÿ, µ and so on) have no capital here and stay as they are.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 10> kCapitals = {{
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
    {0xE5, 0xE4},  // σ Σ
    {0xED, 0xE8},  // φ Φ
}};

struct ReverseTable {
  std::array<std::pair<char32_t, std::uint8_t>, 256> entries{};
  ReverseTable() {
    for (int b = 0; b < 256; ++b)
      entries[b] = {toUnicode(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b)};
    // Pairs sort by code point first, which the binary search in fromUnicode depends on.
    std::sort(entries.begin(), entries.end());
  }
};

// Built at the first call and shared by all later ones; the language makes that first
// initialisation thread-safe.
const ReverseTable& reverseTable() {
  static const ReverseTable table;
  return table;
}

}  // namespace

// Control bytes become their glyphs here, so 0x0D gives U+266A and not a carriage return. 0x7F has
// to be tested before the ASCII range, which would otherwise return it as DEL.
char32_t toUnicode(std::uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

// Works on the byte value alone, independent of the locale; a byte with no capital in the code
// page comes back unchanged.
std::uint8_t capitalOf(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 'a' + 'A');
  for (const auto& [small, capital] : kCapitals)
    if (byte == small) return capital;
  return byte;
}

// The search key carries byte 0, the lowest, so lower_bound cannot step past a matching code
// point. Control codes other than 0, and 0x7F, are not in the table and give '?', which is why the
// callers pass everything below 0x80 through themselves.
std::uint8_t fromUnicode(char32_t codePoint) {
  const auto& e = reverseTable().entries;
  auto it = std::lower_bound(e.begin(), e.end(), std::pair<char32_t, std::uint8_t>{codePoint, 0});
  if (it != e.end() && it->first == codePoint) return it->second;
  return '?';
}

// For example E2 95 90 collects 0x02, 0x95, then 0x2550, which is stored as the single byte 0xCD.
std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      // A byte that cannot start a sequence costs one '?' and decoding resumes at the very next
      // byte.
      out.push_back('?');
      ++i;
      continue;
    }
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    // ASCII control characters stay the bytes they are (ENTER, ESC, NUL).
    out.push_back(cp < 0x80 ? static_cast<char>(cp) : static_cast<char>(fromUnicode(cp)));
  }
  return out;
}

namespace {

// The code point of the well-formed UTF-8 sequence at `i` (advancing past it), or nothing
// for a malformed, overlong or surrogate sequence.
std::optional<char32_t> decodeUtf8(std::string_view utf8, std::size_t& i) {
  // The caller guarantees that i is inside the text; i moves only on success.
  const auto c = static_cast<unsigned char>(utf8[i]);
  int extra = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t lowest = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    extra = 1;
    lowest = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    extra = 2;
    lowest = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    extra = 3;
    lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  // The lead byte counts too: with two bytes left and extra = 2 the sequence is cut short. Testing
  // this first keeps the loop inside the text.
  if (utf8.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

// All or nothing: no partial text is returned, and problem is written only on failure.
std::optional<std::string> fromUtf8Exact(std::string_view utf8, Utf8Problem* problem) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // Kept because i has already moved on when a well-formed character has no place in CP437. The
    // reported offset counts bytes of the UTF-8 text, and the code point is empty when the
    // sequence itself was malformed.
    const std::size_t start = i;
    const std::optional<char32_t> cp = decodeUtf8(utf8, i);
    // '?' itself is ASCII, so a character above it that maps to '?' has no place.
    const bool fits = cp && (*cp < 0x80 || fromUnicode(*cp) != '?');
    if (!fits) {
      if (problem != nullptr) *problem = Utf8Problem{start, cp};
      return std::nullopt;
    }
    out.push_back(*cp < 0x80 ? static_cast<char>(*cp) : static_cast<char>(fromUnicode(*cp)));
  }
  return out;
}

std::string documentToUtf8(std::string_view text) {
  std::string out;
  appendDocumentUtf8(out, text);
  return out;
}

// Adds to what out already holds. Line ends and other control bytes stay themselves, unlike in
// toUtf8.
void appendDocumentUtf8(std::string& out, std::string_view text) {
  // Runs of bytes below 0x80 go over whole: a long export is mostly such runs.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x80) continue;
    out.append(text.substr(start, i - start));
    appendUtf8(out, toUnicode(byte));
    start = i + 1;
  }
  // The run after the last high byte, or the whole text when there was none.
  out.append(text.substr(start));
}

// U+00E9 takes the two-byte form: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29 give A9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string toUtf8(std::string_view text) {
  std::string out;
  // The tables hold nothing above U+FFFF, so three bytes for each input byte is the upper bound
  // and out does not grow again.
  out.reserve(text.size() * 3);
  for (char ch : text) appendUtf8(out, toUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

}  // namespace korvanel::cp437
